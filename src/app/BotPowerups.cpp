/*
 * Turns one frame's view of the runner into at most one tap: on the powerup button, the jump spot
 * or the fire spot. decide() reads the current choice off the button's picture and the number
 * beside it, then branches on the type of the chosen powerup. selector() supplies the button and
 * searches the scene again only when its handle is empty and the contents have changed. Frame
 * numbers space out the other taps, while the air jump is held to one until sawGround() sees the
 * runner land.
 */
#include "app/BotPowerups.h"

#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/gfx/Widgets.h"
#include "powerups/Bullettime.h"
#include "powerups/DoubleJump.h"
#include "powerups/PowerUpSelector.h"
#include "powerups/PowerupCount.h"
#include "powerups/Shield.h"
#include "powerups/ShieldObject.h"

#include <cctype>
#include <cmath>

namespace Quarn::App {

using namespace Engine;

namespace {

/// The number a count widget shows, or -1 if it shows none.
int shownNumber(const UIText& t) {
    int n = -1;
    for (char ch : t.text) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) continue;
        // The -1 start gives way to 0 at the first digit, so "x12" goes -1, 1, 12. A text without
        // digits keeps -1, which decide() tells apart from a real 0.
        n = (n < 0 ? 0 : n * 10) + (ch - '0');
        if (n > 1000000) break;
    }
    return n;
}

/// Things of interest ahead of the runner: within `range` to the right and `height` up or down
/// (with `enemyShots`, only enemy shots).
int countAhead(const std::vector<Seen>& list, Vec3 p, float range, float height, bool enemyShots = false) {
    int n = 0;
    for (const Seen& o : list) {
        if (enemyShots && !o.enemyShot) continue;
        const Vec3 q = o.position;
        const float dx = q.x - p.x;
        // dx is signed, so things behind the runner drop out along with those closer than 0.3.
        // With a range of 6, dx 5 counts and dx 7 does not.
        if (dx < 0.3f || dx > range || std::fabs(q.y - p.y) > height) continue;
        ++n;
    }
    return n;
}

bool shieldRaised(const SceneObject& self) {
    // A shield already marked for destruction does not count, so a new one can be raised while the
    // old one is still attached.
    for (const ShieldObject* s : self.getComponentsInChildren<ShieldObject>())
        if (!s->object().destroyPending()) return true;
    return false;
}

} // namespace

PowerUpSelector* BotPowerups::selector() {
    if (PowerUpSelector* s = selector_.get()) return s;
    // A search that found nothing is not repeated until the stamp changes, so a scene without a
    // selector is not scanned every frame.
    if (stamp_ == Scene::contentsStamp()) return nullptr;
    stamp_ = Scene::contentsStamp();
    for (const auto& o : SceneManager::activeScene().objects())
        if (auto* s = o->getComponent<PowerUpSelector>()) {
            selector_ = s;
            return s;
        }
    return nullptr;
}

bool BotPowerups::watching() {
    const PowerUpSelector* sel = selector();
    const UIButton* b = sel ? sel->object().getComponent<UIButton>() : nullptr;
    return b && b->shown();
}

std::optional<BotPowerups::Tap> BotPowerups::decide(long long frame, const View& v) {
    // This stands before the early returns so that a landing gives the air jump back even while no
    // button is shown.
    sawGround(v.grounded);
    PowerUpSelector* sel = selector();
    if (!sel || !v.self) return std::nullopt;
    // What is on the screen: the button (if shown), its picture, and the count beside it.
    const UIButton* button = sel->object().getComponent<UIButton>();
    const UIImage* image = sel->object().getComponent<UIImage>();
    if (!button || !button->shown() || !image) return std::nullopt;
    int count = -1;
    if (const PowerupCount* c = sel->object().getComponentInChildren<PowerupCount>())
        if (const UIText* t = c->text.get(); t && t->shown()) count = shownNumber(*t);
    // Only a shown 0 stops here; -1, no readable number, lets the choice go ahead.
    if (count == 0) return std::nullopt;

    // The picture tells the choice, as the keys of the button say.
    const Powerup* chosen = nullptr;
    // Tells a key that has no powerup (nothing chosen, so press the button) from a picture that
    // matches no key (do nothing).
    bool known = false;
    for (const PowerUpSpriteKey& k : sel->Sprites)
        if (k.PowerupSprite == image->picture) {
            chosen = k.powerup;
            known = true;
            break;
        }
    if (!known) return std::nullopt;

    if (!chosen) {
        if (frame < nextPress_) return std::nullopt;
        nextPress_ = frame + 30;
        const RectInt r = button->screenRect();
        // The rectangle is measured from the top and a touch from the bottom: on a screen 720
        // high, y 20 and h 100 put the middle at 70 and the tap at 650.
        return Tap{{static_cast<float>(r.x + r.w / 2), static_cast<float>(Screen::height() - (r.y + r.h / 2))}, "select powerup"};
    }

    const SceneObject& self = *v.self;
    if (dynamic_cast<const DoubleJump*>(chosen)) {
        // In the air, falling, with nothing to land on below and ahead: jump again.
        if (v.grounded || airJumped_ || v.velocity.y > -1.0f || !v.solidAt) return std::nullopt;
        // Tries circles from 0.4 down to about 6 below the feet, just ahead and a little further
        // on; a single hit means there is ground to land on.
        for (float down = 0.4f; down <= 6.0f; down += 0.8f)
            for (float ahead : {0.3f, 1.2f})
                if (v.solidAt({v.position.x + ahead, v.foot - down}, 0.3f)) return std::nullopt;
        airJumped_ = true;
        return Tap{v.jumpAt, "air jump"};
    }

    // Shield and slow time share this wait, so using one also delays the other.
    if (frame < nextFire_ || !v.targets || !v.hazards) return std::nullopt;
    if (dynamic_cast<const Shield*>(chosen)) {
        if (shieldRaised(self)) return std::nullopt;
        const bool shotComing = countAhead(*v.hazards, v.position, 9.0f, 3.0f, true) > 0;
        const bool enemyNear = countAhead(*v.targets, v.position, 6.0f, 2.5f) > 0;
        if (!shotComing && !enemyNear) return std::nullopt;
        nextFire_ = frame + 60;
        return Tap{v.powerupAt, "raise shield"};
    }
    if (dynamic_cast<const Bullettime*>(chosen)) {
        if (Time::timeScale() < 1) return std::nullopt; // already slowed
        // Enemies and their shots are added up: two enemies and one shot make 3, which is enough.
        const int coming = countAhead(*v.targets, v.position, 11.0f, 3.0f) +
                           countAhead(*v.hazards, v.position, 9.0f, 3.0f, true);
        if (coming < 3) return std::nullopt;
        nextFire_ = frame + 120;
        return Tap{v.powerupAt, "slow time"};
    }
    return std::nullopt;
}

} // namespace Quarn::App
