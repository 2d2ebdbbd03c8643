#pragma once
// Timed routines: C++20 coroutines that wait seconds of game time or one frame.
// A routine belongs to the component that started it and ends with it.
//
//   Routine Dying() {
//       particle->play();
//       co_await WaitSeconds{1.0f};
//       ...
//   }
//   startRoutine(Dying());
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The C++ library of Emscripten 3.1.6 (the page's build) has coroutines only in their
// experimental namespace; its compiler takes them from there.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
#include <exception>
#include <utility>

namespace Quarn::Engine {

class Routine {
public:
    struct promise_type {
        double resumeAt = 0;        ///< game time at which a seconds-wait ends
        long long resumeFrame = -1; ///< frame number after which a frame-wait ends
        bool waitingSeconds = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_{};
};

/// Waits this many seconds of game time (stretched by the time scale; frozen at 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until the next frame (also while the time scale is 0).
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace Quarn::Engine
