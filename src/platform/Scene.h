#pragma once
// Scenes and templates. A scene owns its objects; a template is a
// dormant object tree read from a data file, cloned into the running scene.
#include "platform/Data.h"
#include "platform/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Engine {

class Template {
public:
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    SceneObject* root() const { return objects_.empty() ? nullptr : objects_.front().get(); }
    /// True while the template's own file is being read (it may name itself in fields then,
    /// but not contain itself).
    bool building() const { return building_; }

private:
    friend class SceneBuilder;
    friend class Templates;
    std::string name_, file_;
    bool building_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_; // root first
};

/// The templates in assets/templates/, read on first use and kept for the app's life.
class Templates {
public:
    /// The template of that name; throws DataError naming the file and place if it cannot be read.
    static Template* get(const std::string& name);
    /// Whether a template of that name is defined or has a file.
    static bool exists(const std::string& name);
    /// Reads a template from a data value (tests); replaces any template of that name.
    static Template* define(const std::string& name, const Data& desc, const std::string& file = "<test>");
};

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    /// The scene file's "settings" object (camera height, colours...), or null.
    const Data& settings() const { return settings_; }

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    std::size_t objectCount() const { return objects_.size(); }
    /// First active object with this name / tag (inactive ones too with includeInactive).
    SceneObject* find(const std::string& name, bool includeInactive = false) const;
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;

    /// Makes an empty object in this scene (optionally under a parent).
    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);

    /// Changes whenever an object joins or leaves a scene, a component is added to or removed
    /// from an object, or a scene goes: a list picked from the objects by the components they
    /// carry stays right for as long as this stays the same.
    static std::uint64_t contentsStamp() { return contentsStamp_; }

private:
    friend class Runtime;
    friend class SceneBuilder;
    friend class SceneObject;
    static void contentsChanged() { ++contentsStamp_; }
    static inline std::uint64_t contentsStamp_ = 1;
    SceneObject* adopt(std::unique_ptr<SceneObject> o);
    std::string name_;
    int buildIndex_ = -1;
    Data settings_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

/// Reads scene and template files.
class SceneBuilder {
public:
    /// Reads a scene from its data; throws DataError naming file and place.
    static void build(Scene& scene, const Data& desc, const std::string& file);
    /// Reads a template's object tree.
    static void buildTemplate(Template& tmpl, const Data& desc, const std::string& file);
    /// Copies an object tree (a template's, or a live one) into a scene; no hooks are called.
    static SceneObject* cloneTree(const SceneObject& src, Scene& scene, std::vector<Component*>& created);
    struct Reader;
};

} // namespace Quarn::Engine
