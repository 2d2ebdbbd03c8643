#pragma once
// Liveness of engine things (scene objects, components) and weak handles to them.
// Every live thing holds a slot in one table; destroying it bumps the slot's
// generation, so every handle taken before tests as not live from then on.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Quarn::Engine {

class Live {
public:
    Live();
    Live(const Live&) : Live() {}
    Live& operator=(const Live&) { return *this; }
    virtual ~Live();
    std::uint32_t liveSlot() const { return slot_; }
    std::uint32_t liveGeneration() const { return gen_; }
    static bool isAlive(std::uint32_t slot, std::uint32_t gen);

private:
    std::uint32_t slot_;
    std::uint32_t gen_;
};

/// A weak reference to a Live thing of type T: get() gives nullptr once it is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) {
        reset(o.get());
    }
    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            const Live& l = *p;
            slot_ = l.liveSlot();
            gen_ = l.liveGeneration();
        } else {
            slot_ = gen_ = 0;
        }
    }
    T* get() const { return ptr_ && Live::isAlive(slot_, gen_) ? ptr_ : nullptr; }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    /// The pointer without the liveness test (for identity comparisons only).
    T* raw() const { return ptr_; }
    bool operator==(const Handle& o) const { return ptr_ == o.ptr_ && slot_ == o.slot_ && gen_ == o.gen_; }
    bool refersTo(const T* p) const { return p && ptr_ == p && get() == p; }

private:
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0, gen_ = 0;
};

} // namespace Quarn::Engine
