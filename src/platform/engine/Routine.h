#pragma once
// Routine: a cooperative routine written as a C++20 coroutine. A component
// starts one with StartCoroutine; it runs at once up to its first co_await and
// is then resumed by the engine after every Update of the frames that follow,
// when what it waits for has come:
//
//   co_await WaitForSeconds(1.5f);          // seconds of game time (scaled)
//   co_await WaitForSecondsRealtime(0.5f);  // real seconds, ignoring timeScale
//   co_await NextFrame();                   // resumes on the next frame
//   co_await WaitUntil([&] { return ready; });
//   co_await OtherRoutine();                // runs a nested routine to its end
//
// A routine belongs to the component that started it and is stopped (its
// frame destroyed, nothing after the await runs) when that component is
// disabled, its object deactivated or destroyed, or StopCoroutine is called.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace meadow {

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct RoutineWait {
    enum class Kind : uint8_t { None, Frame, GameTime, RealTime, Until };
    Kind kind = Kind::None;
    double until = 0;
    int64_t frame = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        promise_type* child = nullptr;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = nullptr;
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(_h); }
    bool done() const { return !_h || _h.done(); }
    Handle handle() const { return _h; }

    // Awaiting a routine inside another runs it nested until it ends.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        _h.promise().parent = parent;
        parent.promise().child = &_h.promise();
        return _h;
    }
    void await_resume() const noexcept {}

private:
    Handle _h;
};

// Awaitables. They may only be awaited inside a Routine.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace meadow
