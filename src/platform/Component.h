#pragma once
// The base of every behaviour attached to a scene object, with the hooks the
// frame loop calls. Override only the hooks a component needs: the loop calls a
// per-frame hook only for classes that override it (worked out from the class's
// type when it is registered or added), so an override may call the base's.
#include "platform/Live.h"
#include "platform/Math.h"
#include "platform/Routine.h"

#include <string>
#include <type_traits>

namespace Quarn::Engine {

class SceneObject;
class Collider;
class ClassInfoBase;

class Component : public Live {
public:
    Component() = default;
    ~Component() override;

    /// The scene object this component is attached to.
    SceneObject& object() const { return *object_; }
    SceneObject* objectPtr() const { return object_; }
    /// Name of the registered class ("PlayerCharacter"), or "" if not registered.
    const std::string& className() const;
    const ClassInfoBase* classInfo() const { return info_; }

    bool enabled = true;
    bool destroyPending() const { return destroyPending_; }
    bool started() const { return started_; }

    // --- hooks ---
    virtual void awake();                        ///< on creation (also when cloned), active or not
    virtual void start();                        ///< once, before the first frame of this component
    virtual void update();                       ///< every frame
    virtual void fixedUpdate();                  ///< every physics step, before the world step
    virtual void lateUpdate();                   ///< every frame after all updates
    virtual void onGUI();                        ///< every GUI pass
    virtual void onTriggerEnter(Collider& other);///< a collider entered a trigger area of this object
    virtual void onTriggerExit(Collider& other); ///< a collider left it
    virtual void onDestroy();                    ///< just before the component goes away
    virtual void onAppPause();                   ///< the window lost focus or was minimised
    virtual void onAppQuit();                    ///< the app quits

    // --- conveniences ---
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInParent() const;
    template <class T> T* getComponentInChildren() const;

    /// Starts a timed routine owned by this component; runs it to its first wait now.
    void startRoutine(Routine r);
    /// Calls the operation `op` (declared in describe()) after `delay` seconds of game time.
    void invoke(const std::string& op, float delay);
    /// Calls an operation declared in describe() by name, now; false if there is none.
    bool callOperation(const std::string& op);

    // Hook bits, for the loop's bookkeeping.
    enum Hook : unsigned {
        HookUpdate = 1, HookFixed = 2, HookLate = 4, HookGui = 8, HookPause = 16, HookQuit = 32,
        HookAll = 63
    };
    /// The hooks the loop calls for this component (those its class overrides; all of
    /// them for a component of a class the engine has not seen).
    unsigned hooks() const { return hooks_; }

    /// The hooks class T overrides, from the types of its members: a hook T inherits
    /// unchanged is still a member of Component, one that T or a base between them
    /// overrides is a member of that class.
    template <class T> static constexpr unsigned hooksOf() {
        static_assert(std::is_base_of_v<Component, T>);
        unsigned m = 0;
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= HookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= HookFixed;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= HookLate;
        if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>) m |= HookGui;
        if constexpr (!std::is_same_v<decltype(&T::onAppPause), void (Component::*)()>) m |= HookPause;
        if constexpr (!std::is_same_v<decltype(&T::onAppQuit), void (Component::*)()>) m |= HookQuit;
        return m;
    }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Scene;
    friend class ClassInfoBase;
    friend class SceneBuilder;
    friend class Registry;
    SceneObject* object_ = nullptr;
    const ClassInfoBase* info_ = nullptr;
    unsigned hooks_ = HookAll;
    bool started_ = false;
    bool awoken_ = false;
    bool destroyPending_ = false;
};

} // namespace Quarn::Engine

#include "platform/Object.h"

namespace Quarn::Engine {
template <class T> T* Component::getComponent() const { return object_->getComponent<T>(); }
template <class T> T* Component::getComponentInParent() const { return object_->getComponentInParent<T>(); }
template <class T> T* Component::getComponentInChildren() const { return object_->getComponentInChildren<T>(); }
} // namespace Quarn::Engine
