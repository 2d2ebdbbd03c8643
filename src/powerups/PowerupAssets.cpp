/*
 * Builds powerup objects from JSON files on demand. install() hands makeFromFile to the asset
 * registry; given a name, it loads the file and picks makeShield or makeBullettime by "type". Both
 * fill a new object through readInto and then check the values its effect depends on. A name with
 * no file yields null, while a file with bad content ends in DataPath::fail, which the code relies
 * on never to return.
 */
#include "powerups/PowerupAssets.h"

#include "platform/Asset.h"
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "powerups/Bullettime.h"
#include "powerups/Shield.h"
#include "powerups/ShieldObject.h"

#include <cctype>
#include <memory>

namespace Quarn {

using namespace Engine;

namespace {

/// Powerup files name templates (the shield's) but no scene objects.
class PowerupFileContext : public NoRefsContext {
public:
    PowerupFileContext() : NoRefsContext("a powerup") {}
    Template* resolveTemplate(const std::string& name, const DataPath& where) override {
        if (!Templates::exists(name)) where.fail("unknown template \"" + name + "\"");
        return Templates::get(name);
    }
};

template <class T>
void readInto(T& powerup, const Data& d, const DataPath& p) {
    PowerupFileContext ctx;
    const auto& fields = RecordInfo<T>::get().list;
    for (const auto& [key, value] : d.members()) {
        // "type" has already chosen the class and is no field of it, so the lookup below would
        // reject it as unknown.
        if (key == "type") continue;
        const FieldInfo* f = nullptr;
        for (const auto& fi : fields)
            if (fi.name == key) f = &fi;
        // A misspelt key stops the load here instead of leaving a default in place unnoticed.
        // Reading "type" needs no null check because makeFromFile has already found it to be a
        // string.
        if (!f) p.member(key).fail("unknown field of " + d.find("type")->asString());
        f->read(&powerup, value, ctx, p.member(key));
    }
}

std::unique_ptr<Asset> makeShield(const Data& d, const DataPath& p) {
    auto s = std::make_unique<Shield>();
    readInto(*s, d, p);
    // Checked after the read because a file may leave the key out altogether, and readInto only
    // looks at keys that are present.
    const Template* t = s->shieldTemplate().target;
    if (!t) p.member("TheShieldPrefab").fail("expected the shield's template");
    if (!t->root() || !t->root()->getComponent<ShieldObject>())
        p.member("TheShieldPrefab").fail("the root of template \"" + t->name() + "\" has no ShieldObject");
    return s;
}

std::unique_ptr<Asset> makeBullettime(const Data& d, const DataPath& p) {
    auto b = std::make_unique<Bullettime>();
    readInto(*b, d, p);
    // A warp of 0 would stop game time, and with it the end of the effect, for good.
    if (!(b->effectwarp > 0)) p.member("effectwarp").fail("the time scale of the effect must be above 0");
    // Written as a negated comparison so that NaN is refused along with 0 and negative values.
    if (!(b->effectduration > 0)) p.member("effectduration").fail("the effect must last more than 0 seconds");
    return b;
}

bool plainName(const std::string& name) {
    if (name.empty()) return false;
    // The name becomes part of a path, so dots and slashes are refused: "Shield-2" passes, "a/b"
    // does not. The cast matters because isalnum is undefined for negative char values.
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')) return false;
    return true;
}

std::unique_ptr<Asset> makeFromFile(const std::string& name) {
    if (!plainName(name)) return nullptr;
    const std::string path = PowerupAssets::file(name);
    if (!Files::exists(path)) return nullptr;
    const Data d = Data::loadJsonFile(path);
    const DataPath p(Files::displayPath(path));
    if (!d.isObject()) p.fail("expected an object with \"type\"");
    const Data* type = d.find("type");
    if (!type || !type->isString()) p.member("type").fail("expected a powerup class (Shield or Bullettime)");
    if (type->asString() == "Shield") return makeShield(d, p);
    if (type->asString() == "Bullettime") return makeBullettime(d, p);
    p.member("type").fail("unknown powerup class " + type->asString() + " (Shield or Bullettime)");
}

} // namespace

std::string PowerupAssets::file(const std::string& name) { return Files::assetDir() + "/powerups/" + name + ".json"; }

void PowerupAssets::install() { Assets::addMaker(&makeFromFile); }

} // namespace Quarn
