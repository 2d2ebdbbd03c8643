/*
 * Keeps one map of assets by name, filled either directly through add() or on demand by find(),
 * which turns to the makers when the map has no entry.
 */
#include "platform/Asset.h"

#include <vector>

namespace Quarn::Engine {
namespace {
struct Store {
    std::map<std::string, std::unique_ptr<Asset>> byName;
    std::vector<Assets::Maker> makers;
};
Store& store() {
    static Store* s = new Store(); // app lifetime: never destroyed
    return *s;
}
} // namespace

bool Assets::add(const std::string& name, std::unique_ptr<Asset> asset) {
    auto& s = store();
    // A refused asset is destroyed on return, since the call already took ownership of it.
    if (!asset || s.byName.count(name)) return false;
    asset->assetName_ = name;
    s.byName.emplace(name, std::move(asset));
    return true;
}

Asset* Assets::find(const std::string& name) {
    auto& s = store();
    auto it = s.byName.find(name);
    if (it != s.byName.end()) return it->second.get();
    // Makers are asked in the order they were added and the first result wins. It is registered,
    // so the next lookup stops at the map; a miss is not remembered.
    for (auto maker : s.makers) {
        if (auto a = maker(name)) {
            Asset* raw = a.get();
            add(name, std::move(a));
            return raw;
        }
    }
    return nullptr;
}

void Assets::addMaker(Maker maker) { store().makers.push_back(maker); }

} // namespace Quarn::Engine
