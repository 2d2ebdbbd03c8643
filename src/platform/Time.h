#pragma once
// Game time (scaled), the last frame's duration, the time scale, unscaled time,
// the fixed physics step and the target frame rate.
namespace Quarn::Engine {

class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 0.333f;

    /// Game time in seconds since the engine started (stretched by the time scale).
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    /// The last frame's game-time duration; inside a physics step, the step (0.02 s).
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float timeScale() { return timeScale_; }
    /// 0 freezes game time and physics; negative values count as 0.
    static void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static long long frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    friend class Runtime;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1;
    static inline long long frameCount_ = 0;
    static inline int targetFrameRate_ = 60;
    static inline bool inFixedStep_ = false;
};

} // namespace Quarn::Engine
