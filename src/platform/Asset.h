#pragma once
// Named objects that live as long as the app and belong to no scene
// (powerups, mixer groups and snapshots...). Scene fields refer to them by name.
#include <map>
#include <memory>
#include <string>

namespace Quarn::Engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetName() const { return assetName_; }

private:
    friend class Assets;
    std::string assetName_;
};

class Assets {
public:
    /// Registers an asset under a name (replacing nothing: a second one with the
    /// same name is refused with false). The registry owns it for the app's life.
    static bool add(const std::string& name, std::unique_ptr<Asset> asset);
    static Asset* find(const std::string& name);
    template <class T> static T* find(const std::string& name) { return dynamic_cast<T*>(find(name)); }
    /// A factory that makes assets on first request (e.g. from data files).
    using Maker = std::unique_ptr<Asset> (*)(const std::string& name);
    static void addMaker(Maker maker);
};

} // namespace Quarn::Engine
