#include "app/Bot.h"

#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantData.h"
#include "platform/Runtime.h"
#include "platform/EventLog.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Gui.h"
#include "platform/gfx/Widgets.h"
#include "platform/physics/Physics.h"
#include "platform/services/LocalAdService.h"
#include "player/PlayerCharacter.h"
#include "run/InitScene.h"
#include "run/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quarn::App {

using namespace Engine;

namespace {

/// Whether any of `found` (what overlaps a probe) is solid terrain the runner could stand on or bump into.
bool solid(const std::vector<Collider*>& found, const SceneObject& self) {
    for (Collider* c : found) {
        if (c->isTrigger) continue;
        const SceneObject& o = c->object();
        if (&o == &self || o.isDescendantOf(&self)) continue;
        if (o.compareTag("Shot") || o.compareTag("EnemyShot") || o.compareTag("Player")) continue;
        if (!Physics2D::layersCollide(self.layer(), o.layer())) continue;
        // Scenery on the pass-through layers does not stop the runner.
        if (o.layer() == 9 || o.layer() == 10) continue;
        return true;
    }
    return false;
}

/// A hostile thing (something that can be hurt) ahead of the runner within `range`, from `targets`.
bool threatAhead(const std::vector<Seen>& targets, Vec3 from, float range, float height) {
    for (const Seen& t : targets) {
        const Vec3 p = t.position;
        float dx = p.x - from.x, dy = p.y - from.y;
        if (dx < 0.3f || dx > range || std::fabs(dy) > height) continue;
        return true;
    }
    return false;
}

/// Whether a scene name is one of the levels (not the menu or the tutorial).
bool isLevel(const std::string& name) { return name == "Jungle" || name == "Desert" || name == "Ocean"; }

/// Whether pressing the button calls that operation of that class.
bool callsOp(const UIButton& b, const char* component, const char* op) {
    for (const OpBinding& binding : b.onClick)
        if (binding.component == component && binding.op == op) return true;
    return false;
}

/// The touch position (from the bottom-left) of the centre of a widget's screen rectangle.
Vec2 touchAtCentre(const RectInt& r) {
    return {static_cast<float>(r.x + r.w / 2), static_cast<float>(Screen::height() - (r.y + r.h / 2))};
}

/// Whether a touch there (pixels from the bottom-left) would land on the GUI (a button) rather
/// than on the controls.
bool onButton(Vec2 touch) {
    GuiModule* gui = GuiModule::current();
    return gui && gui->takesPressAt(touchToGui(touch));
}

/// A play tap meant for `want` moved off the buttons on screen (on a small screen the pause
/// button covers part of a control zone): the nearest point of the zone [x0, x1] x [y0, y1]
/// (touch pixels) that is on no button, or `want` where it is clear already or nothing is.
Vec2 offButtons(Vec2 want, float x0, float x1, float y0, float y1) {
    if (!onButton(want)) return want;
    Vec2 best = want;
    float bestDistance = -1;
    constexpr int kSteps = 8;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            const Vec2 p{x0 + (x1 - x0) * (static_cast<float>(i) + 0.5f) / kSteps, y0 + (y1 - y0) * (static_cast<float>(j) + 0.5f) / kSteps};
            const float d = (p - want).length();
            if ((bestDistance < 0 || d < bestDistance) && !onButton(p)) {
                best = p;
                bestDistance = d;
            }
        }
    return best;
}

/// What a hazard ahead asks of the runner: nothing, a jump over it or a slide under it.
enum class Dodge { None, Jump, Slide };

/// Looks for things that hurt on contact (hazards, enemy shots, charging enemies)
/// coming up within `reach` in front of the runner, and says how to get past.
Dodge hazardAhead(const std::vector<Seen>& carriers, Vec3 p, float foot, float reach) {
    for (const Seen& o : carriers) {
        if (o.shot || o.healthDrop || o.powerup) continue;
        if (o.damage <= 0 || o.spent || o.sparesRunner) continue;
        const Vec3 h = o.position;
        if (h.x - p.x < 0.2f || h.x - p.x > reach) continue;
        if (!o.extent) continue;
        if (o.top < foot - 0.1f || o.bottom > foot + 3.0f) continue; // above the jump or below the feet
        // High enough to pass under while sliding: slide; otherwise jump over it.
        return o.bottom > foot + 0.85f ? Dodge::Slide : Dodge::Jump;
    }
    return Dodge::None;
}

} // namespace

Bot::Bot(std::optional<std::uint64_t> humanSeed) : sight_(humanSeed.has_value()), random_(humanSeed.value_or(0)) {
    if (humanSeed) drawSlip();
}

bool Bot::earlyGap(const SceneObject& self, Vec3 p, float foot) const {
    // The ground under the feet ahead, every quarter unit: where it ends and where it goes on.
    constexpr float kStep = 0.25f, kLook = 9.0f;
    std::vector<Physics2D::Circle> probes;
    for (float dx = 0.25f; dx <= kLook; dx += kStep) probes.push_back({{p.x + dx, foot - 0.15f}, 0.12f});
    const auto found = Physics2D::overlapCirclesAll(probes, LayerMask{0xffffffffu});
    std::size_t i = 0;
    while (i < found.size() && solid(found[i], self)) ++i;
    if (i == 0 || i == found.size()) return false; // no ground just ahead, or no gap in sight
    std::size_t j = i;
    while (j < found.size() && !solid(found[j], self)) ++j;
    if (j == found.size()) return false; // the far side out of sight: no early jump
    const float edge = 0.25f + kStep * static_cast<float>(i), width = kStep * static_cast<float>(j - i);
    // A jump carries the runner about 7.9 units on level ground; it should land a unit past the far edge.
    const float takeoff = std::min(kEarlyJump, 7.0f - width);
    return takeoff >= 1.3f && edge <= takeoff;
}

void Bot::drawSlip() {
    // Within four standard deviations: a person's worst slips, not a stray draw's.
    slip_ = static_cast<float>(std::clamp(random_.normal(0.0, kSlip), -4 * kSlip, 4 * kSlip));
}

bool Bot::releaseDue(long long frame) {
    if (releaseFrame_ >= 0 && frame >= releaseFrame_) {
        if (touching_) Input::touchUp(finger_, touchAt_);
        touching_ = false;
        releaseFrame_ = -1;
        return true;
    }
    return false;
}

void Bot::tap(Vec2 pos, long long frame, const char* why) {
    if (releaseFrame_ >= 0) return; // one finger at a time, as a person taps
    ++finger_;
    // A person's finger: now and then the tap does not register (the finger is busy all the same).
    const bool missed = sight_.human() && random_.value() < kMissRate;
    if (sight_.human()) drawSlip();
    if (!missed) Input::touchDown(finger_, pos);
    else missedAt_ = frame;
    touching_ = !missed;
    touchAt_ = pos;
    releaseFrame_ = frame + 2;
    last_ = why;
    if (missed) EventLog::record("bot", {{"action", std::string(why)}, {"missed", true}});
    else EventLog::record("bot", {{"action", std::string(why)}});
}

bool Bot::pressWidgetOf(const std::string& objectName, long long frame, const char* why) {
    SceneObject* o = SceneManager::activeScene().find(objectName);
    if (!o) return false;
    auto* w = o->getComponentInChildren<UIButton>();
    if (!w || !w->shown()) return false;
    tap(touchAtCentre(w->screenRect()), frame, why);
    return true;
}

UIButton* Bot::promptButton() const {
    // The tutorial's dismiss button first; on the prompt that ends the tutorial, the way on to the menu.
    UIButton* onward = nullptr;
    for (auto& up : SceneManager::activeScene().objects()) {
        SceneObject& o = *up;
        if (!o.activeInHierarchy() || o.destroyPending()) continue;
        auto* b = o.getComponent<UIButton>();
        if (!b || !b->shown() || !b->interactable) continue;
        if (callsOp(*b, "TutorialManager", "OnClick")) return b;
        if (auto* to = o.getComponent<InitScene>(); to && !onward && to->level == "Level_Select" && callsOp(*b, "InitScene", "onClick"))
            onward = b;
    }
    return onward;
}

void Bot::actOnMenu(long long frame) {
    // The level buttons shown, in scene order: a button of an open mode panel first, else the
    // card of the first level in the build list whose boss is not beaten yet, else the first card.
    UIButton* panel = nullptr;
    UIButton* first = nullptr;
    UIButton* unbeaten = nullptr;
    std::size_t unbeatenAt = 0;
    Component* mark = nullptr;
    const auto& build = Runtime::instance().buildList();
    for (auto& up : SceneManager::activeScene().objects()) {
        SceneObject& o = *up;
        auto* to = o.getComponent<InitScene>();
        if (!to || !isLevel(to->level) || o.destroyPending()) continue;
        if (!mark) mark = to;
        auto* b = o.getComponent<UIButton>();
        if (!b || !b->shown() || !b->interactable) continue;
        if (to->inPanel) {
            if (!panel) panel = b;
            continue;
        }
        if (!first) first = b;
        if (!PersistantData::isBossDefeated(to->level)) {
            const std::size_t at = static_cast<std::size_t>(std::find(build.begin(), build.end(), to->level) - build.begin());
            if (!unbeaten || at < unbeatenAt) unbeaten = b, unbeatenAt = at;
        }
    }
    UIButton* pick = panel ? panel : unbeaten ? unbeaten : first;
    if (!mark) return; // no menu here
    if (menuSeen_.get() != mark) {
        // A menu just came up: look at it for a second, as a person would.
        menuSeen_.reset(mark);
        nextUi_ = frame + 60;
        return;
    }
    if (!pick || frame < nextUi_) return;
    nextUi_ = frame + 45;
    tap(touchAtCentre(pick->screenRect()), frame, "menu level");
}

void Bot::act(long long frame) {
    // A person keeps looking whatever the finger does.
    if (PlayerCharacter* runner = PlayerCharacter::player.get()) sight_.observe(frame, &runner->object());
    else sight_.observe(frame, nullptr);
    // A tap that did not take is seen for what it was a reaction time later: it may be tried again.
    if (missedAt_ >= 0 && frame >= missedAt_ + BotSight::kReaction) {
        nextJump_ = std::min(nextJump_, frame);
        nextSlide_ = std::min(nextSlide_, frame);
        nextShot_ = std::min(nextShot_, frame);
        missedAt_ = -1;
    }
    // A finger lifted this frame still heads the touch list, so a new tap now
    // would not be the frame's first touch: wait a frame.
    if (releaseDue(frame) || releaseFrame_ >= 0) return;
    // While the video plays, hands off (a stray tap could hit its Skip button).
    if (LocalAdService::instance().showing()) return;
    const int W = Screen::width(), H = Screen::height();
    LevelManager* lm = LevelManager::instance.get();
    PlayerCharacter* pc = PlayerCharacter::player.get();
    if (!lm) {
        actOnMenu(frame);
        return;
    }
    if (!pc) return;

    // The screen's buttons first: start, the respawn offer, resume.
    if (frame >= nextUi_) {
        if (!lm->tapped() && !lm->PausedState) {
            nextUi_ = frame + 30;
            tap({static_cast<float>(W / 2), static_cast<float>(H / 2)}, frame, "start");
            return;
        }
        if (SceneObject* offer = lm->retrybutton.get(); offer && offer->activeInHierarchy()) {
            nextUi_ = frame + 30;
            if (auto* b = offer->getComponentInChildren<UIButton>(); b && b->shown()) {
                tap(touchAtCentre(b->screenRect()), frame, "respawn offer");
                return;
            }
        }
        // The run is over, with no respawn left: a look at the death panel, then the level again
        // from its start (its Restart button), as a player after the boss would.
        if (SceneObject* panel = lm->DeathPanel.get();
            panel && panel->activeInHierarchy() && !PlayerCharacter::isAlive && !lm->PausedState &&
            !(lm->retrybutton.get() && lm->retrybutton.get()->activeInHierarchy())) {
            if (overSince_ < 0) overSince_ = frame;
            if (frame - overSince_ >= 90) {
                for (auto* b : panel->getComponentsInChildren<UIButton>()) {
                    auto* to = b->object().getComponent<InitScene>();
                    if (!b->shown() || !to || to->level != lm->LevelID) continue;
                    overSince_ = -1;
                    nextUi_ = frame + 30;
                    tap(touchAtCentre(b->screenRect()), frame, "run again");
                    return;
                }
            }
            return;
        }
        overSince_ = -1;
        if (lm->PausedState) {
            nextUi_ = frame + 30;
            if (SceneObject* panel = lm->PausePanel.get()) {
                for (auto* b : panel->getComponentsInChildren<UIButton>())
                    if (b->shown()) {
                        tap(touchAtCentre(b->screenRect()), frame, "resume");
                        return;
                    }
            }
            return;
        }
        if (Time::timeScale() == 0 && lm->tapped()) {
            // A tutorial prompt stopped the game: read it, then tap its button.
            if (UIButton* b = promptButton()) {
                if (promptSince_ < 0) promptSince_ = frame;
                if (frame - promptSince_ >= 45) {
                    promptSince_ = -1;
                    nextUi_ = frame + 30;
                    tap(touchAtCentre(b->screenRect()), frame, "dismiss prompt");
                }
                return;
            }
        }
    }
    if (Time::timeScale() != 0) promptSince_ = -1; // no prompt stands: the next one is read afresh
    if (Time::timeScale() == 0 || !PlayerCharacter::isAlive) return;

    const bool left = LeftHandedToggle::lefthanded;
    const float moveX = left ? W * 0.75f : W * 0.25f;
    const float actX = left ? W * 0.25f : W * 0.75f;
    const Vec2 jumpAt{moveX, H * 0.75f}, slideAt{moveX, H * 0.25f}, shootAt{actX, H * 0.25f};
    // The zones the controls read (the middle column is the left half's), kept clear of buttons.
    const float half = static_cast<float>(W / 2), moveX0 = left ? half + 1 : 0, moveX1 = left ? W : half;
    const float actX0 = left ? 0 : half + 1, actX1 = left ? half : W, midY = static_cast<float>(H / 2);
    auto jumpTap = [&] { return offButtons(jumpAt, moveX0, moveX1, midY + 1, static_cast<float>(H)); };
    auto slideTap = [&] { return offButtons(slideAt, moveX0, moveX1, 0, midY); };
    auto shootTap = [&] { return offButtons(shootAt, actX0, actX1, 0, midY - 1); };

    SceneObject& self = pc->object();
    Vec3 p = self.position();
    Vec2 v{5, 0};
    if (auto* rb = self.getComponent<Rigidbody2D>()) v = rb->velocity();
    // The human mode acts as if it were a moment later (a tap early) or earlier (late).
    const float early = sight_.human() ? slip_ : 0.0f;
    if (early != 0) {
        p.x += v.x * early * Time::timeScale();
        p.y += v.y * early * Time::timeScale();
    }
    sight_.look(self, early);
    const float speed = std::max(v.x, 3.0f);
    const bool grounded = pc->grounded();
    powerups_.sawGround(grounded);

    // Where the feet are: just below the runner's lowest collider.
    float foot = p.y - 0.5f;
    for (Collider* c : self.getComponentsInChildren<Collider>()) {
        if (c->isTrigger) continue;
        if (auto* b = componentCast<BoxCollider2D>(c)) foot = std::min(foot, p.y + b->offset.y - b->size.y * 0.5f * std::fabs(self.lossyScale().y));
        if (auto* cc = componentCast<CircleCollider2D>(c)) foot = std::min(foot, p.y + cc->offset.y - cc->radius);
    }

    // A boss on screen: its fight has rules of its own for what hurts and for shooting.
    float slideLeft = 0;
    if (auto* anim = self.getComponent<Animator>(); anim && anim->stateName() == "Sliding")
        slideLeft = std::max(0.0f, BotBoss::kSlideTime - anim->stateTime() - early);
    const BotBoss::Plan fight = boss_.plan(sight_, self, p, v, foot, grounded, slideLeft);

    if (BotDesert::here()) {
        if (auto t = desert_.decide(frame, BotDesert::View{pc, grounded, jumpAt})) {
            nextJump_ = frame + 20;
            tap(t->at, frame, t->why);
            return;
        }
    }

    if (grounded && frame >= nextJump_) {
        // The probes, asked all at once: under the feet a little ahead (a gap where none is solid),
        // at foot or knee height ahead (a wall or step), at head height beyond (something to slide under).
        const float lead = 0.25f * speed;
        const float ahead = 0.7f + 0.12f * speed;
        std::vector<Physics2D::Circle> probes;
        for (float dx = lead; dx <= lead + 0.6f; dx += 0.2f) probes.push_back({{p.x + dx, foot - 0.15f}, 0.12f});
        const std::size_t groundProbes = probes.size();
        probes.push_back({{p.x + ahead, foot + 0.35f}, 0.15f});
        probes.push_back({{p.x + ahead + 0.4f, foot + 1.5f}, 0.2f});
        const auto found = Physics2D::overlapCirclesAll(probes, LayerMask{0xffffffffu});
        bool gap = true;
        for (std::size_t i = 0; i < groundProbes; ++i)
            if (solid(found[i], self)) gap = false;
        bool step = solid(found[groundProbes], self);
        bool head = solid(found[groundProbes + 1], self);
        // A person does not leave a gap's jump to the last moment: where the far side is near
        // enough, the jump comes with room for a second try should the tap not take.
        const bool earlyJump = !gap && !step && sight_.human() && earlyGap(self, p, foot);
        if (gap || step || earlyJump) {
            nextJump_ = frame + 20;
            tap(jumpTap(), frame, earlyJump ? "jump gap early" : gap ? "jump gap" : "jump obstacle");
            return;
        }
        if (head && frame >= nextSlide_) {
            nextSlide_ = frame + 30;
            tap(slideTap(), frame, "slide");
            return;
        }
        if (fight.move == BotBoss::Move::Jump) {
            nextJump_ = frame + 20;
            tap(jumpTap(), frame, "jump boss attack");
            return;
        }
        if (fight.move == BotBoss::Move::Slide) {
            nextSlide_ = frame + 20;
            tap(slideTap(), frame, "slide boss attack");
            return;
        }
        // Something that hurts coming up: over it or under it.
        switch (fight.engaged ? Dodge::None : hazardAhead(sight_.carriers(), p, foot, 1.2f + 0.3f * speed)) {
        case Dodge::Jump:
            nextJump_ = frame + 20;
            tap(jumpTap(), frame, "jump hazard");
            return;
        case Dodge::Slide:
            if (frame >= nextSlide_) {
                nextSlide_ = frame + 30;
                tap(slideTap(), frame, "slide hazard");
                return;
            }
            break;
        case Dodge::None: break;
        }
    }
    // A dodge of the boss's attacks due within a tap's time keeps the finger free.
    if (fight.engaged && fight.holdFire) return;
    if (powerups_.watching()) {
        BotPowerups::View view{&self, p, v, foot, grounded, jumpAt, {actX, H * 0.75f}, &sight_.targets(), &sight_.carriers(),
                               [&self](Vec2 c, float r) { return solid(Physics2D::overlapCircleAll(c, r, LayerMask{0xffffffffu}), self); }};
        if (auto t = powerups_.decide(frame, view)) {
            tap(t->at, frame, t->why);
            return;
        }
    }
    if (fight.engaged && fight.shoot) {
        if (frame >= nextShot_) {
            nextShot_ = frame + 9;
            tap(shootTap(), frame, "shoot boss");
        }
        return;
    }
    if (frame >= nextShot_ && threatAhead(sight_.targets(), p, 11.0f, 2.5f)) {
        nextShot_ = frame + 12;
        tap(shootTap(), frame, "shoot");
    }
}

} // namespace Quarn::App
