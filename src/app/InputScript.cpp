/*
 * Turns a JSON list of timed touches and keys into input events, frame by frame. Loading checks
 * each entry and converts its times to frame numbers. Applying a frame then sends the presses due
 * in it and remembers them as held until their release frame. Frames have to be applied one by one
 * in rising order, because a press is matched on its exact frame and a skipped frame loses it.
 */
#include "app/InputScript.h"

#include "platform/Data.h"

#include <algorithm>
#include <cmath>

namespace Quarn::App {

// Rounds to the nearest frame: 0 s is frame 1 and 0.5 s is frame 31.
long long frameAt(double seconds) { return static_cast<long long>(std::llround(seconds * 60.0)) + 1; }

void InputScript::load(const std::string& path, int screenW, int screenH) {
    using namespace Engine;
    Data d = Data::loadJsonFile(path, Files::kInputFile);
    DataPath root(path);
    if (!d.isArray()) root.fail("expected a list of timed inputs");
    for (std::size_t i = 0; i < d.size(); ++i) {
        const Data& e = d[i];
        DataPath p = root.index(i);
        if (!e.isObject()) p.fail("expected an object such as {\"t\": 0.5, \"touch\": [640, 360]}");
        for (auto& [k, v] : e.members())
            if (k != "t" && k != "frame" && k != "touch" && k != "key" && k != "hold") p.member(k).fail("unknown key");
        ScriptedInput in;
        // "t" wins if an entry has both; "frame" is then not even checked.
        if (auto* t = e.find("t")) {
            if (!t->isNumber() || t->asNumber() < 0 || t->asNumber() > 1e7) p.member("t").fail("expected seconds (a number from 0)");
            in.frame = frameAt(t->asNumber());
        } else if (auto* f = e.find("frame")) {
            // The last frame a run can reach (--seconds is at most 1e7), so later sums cannot overflow.
            constexpr long long kLastFrame = 600000001;
            if (!f->isInt() || f->asInt() < 1 || f->asInt() > kLastFrame)
                p.member("frame").fail("expected a frame number from 1 to " + std::to_string(kLastFrame));
            in.frame = f->asInt();
        } else {
            p.fail("expected \"t\" or \"frame\"");
        }
        double hold = 0;
        if (auto* h = e.find("hold")) {
            if (!h->isNumber() || h->asNumber() < 0 || h->asNumber() > 1e6) p.member("hold").fail("expected seconds");
            hold = h->asNumber();
        }
        // At least one frame, so a press is seen before its release: pressed in frame 31, a hold
        // of 0.5 s ends in frame 61, no hold in frame 32.
        in.releaseFrame = in.frame + std::max<long long>(1, std::llround(hold * 60.0));
        const Data* touch = e.find("touch");
        const Data* key = e.find("key");
        // Equal results mean both or neither were given.
        if ((touch != nullptr) == (key != nullptr)) p.fail("expected exactly one of \"touch\" and \"key\"");
        if (touch) {
            if (!touch->isArray() || touch->size() != 2 || !(*touch)[0].isNumber() || !(*touch)[1].isNumber())
                p.member("touch").fail("expected [x, y] in pixels");
            double x = (*touch)[0].asNumber(), y = (*touch)[1].asNumber();
            if (x < 0 || y < 0 || x > screenW || y > screenH)
                p.member("touch").fail("position outside the " + std::to_string(screenW) + " x " + std::to_string(screenH) + " screen");
            in.isTouch = true;
            in.pos = {static_cast<float>(x), static_cast<float>(y)};
        } else {
            if (!key->isString() || !keyFromName(key->asString(), in.key))
                p.member("key").fail("unknown key (Space, S, E, Escape, Return, F1, F2, F3, F11, P, D, Left, Right, Up, Down, Q)");
        }
        items_.push_back(in);
    }
    // Stable, so entries of the same frame keep their order in the file.
    std::stable_sort(items_.begin(), items_.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
}

void InputScript::apply(long long frame) {
    using namespace Engine;
    // Releases go before presses, so a key whose hold ends in this frame can go down again in it.
    for (auto it = held_.begin(); it != held_.end();) {
        if (frame >= it->releaseFrame) {
            if (it->isKey) Input::keyUp(it->key);
            else Input::touchUp(it->finger, it->pos);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& in : items_) {
        if (in.frame != frame) continue;
        if (in.isTouch) {
            // A fresh number for each touch keeps overlapping touches apart.
            int f = nextFinger_++;
            Input::touchDown(f, in.pos);
            held_.push_back({f, in.releaseFrame, in.pos, false, in.key});
        } else {
            Input::keyDown(in.key);
            held_.push_back({0, in.releaseFrame, {}, true, in.key});
        }
    }
}

} // namespace Quarn::App
