/*
 * Holds the GL function pointers and fills them from a lookup function given by the caller. Load
 * resolves the whole table, optionally puts timing thunks in front of it, and publishes a new
 * generation last. Unload nulls the pointers and sets the generation to 0.
 */
#include "platform/render/GLApi.h"

#include <atomic>
#include <chrono>
#include <string>

#include "platform/engine/Log.h"

namespace meadow::glapi {

#define MEADOW_GL_DEFINE(type, name) type name = nullptr;
MEADOW_GL_FUNCTIONS(MEADOW_GL_DEFINE)
#undef MEADOW_GL_DEFINE
PFNGLRELEASESHADERCOMPILERPROC glReleaseShaderCompiler = nullptr;

namespace {
// Atomic: a window opened in the background loads GL on its own thread while the
// main thread may ask whether GL is there (it is not, until the window is waited for).
std::atomic<uint32_t> gGeneration{0};
// Unload does not reset this, so a reloaded context gets a new number: 1, then 2.
uint32_t gNextGeneration = 1;
bool gTiming = false;
thread_local double tDriverSeconds = 0;

// The driver's own entry points while the timed thunks stand in their place.
namespace real {
#define MEADOW_GL_REAL(type, name) type name = nullptr;
MEADOW_GL_FUNCTIONS(MEADOW_GL_REAL)
#undef MEADOW_GL_REAL
}  // namespace real

// Adds its own lifetime to the thread's counter, so the time counts however the scope is left.
struct Span {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~Span() { tDriverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

template <auto Slot>
struct Timed;
// Takes the signature from the slot's type, giving each entry point a thunk that its own pointer
// type can hold.
template <class R, class... A, R (**Slot)(A...)>
struct Timed<Slot> {
    static R Call(A... a) {
        Span span;
        return (*Slot)(a...);
    }
};
}  // namespace

void SetTiming(bool on) { gTiming = on; }
bool Timing() { return gTiming; }
double DriverSeconds() { return tDriverSeconds; }
void AddDriverSeconds(double seconds) { tDriverSeconds += seconds; }

bool Load(void* (*getProc)(const char*)) {
    bool ok = true;
#define MEADOW_GL_LOAD(type, name)                                                 \
    name = reinterpret_cast<type>(getProc(#name));                                 \
    if (!name && ok) {                                                             \
        Log::Error(std::string("render: GL entry point missing: ") + #name);      \
        ok = false;                                                                \
    }
    MEADOW_GL_FUNCTIONS(MEADOW_GL_LOAD)
#undef MEADOW_GL_LOAD
    if (!ok) {
        // Clears the pointers that were found, so a failed load leaves no partly filled table.
        Unload();
        return false;
    }
    glReleaseShaderCompiler = reinterpret_cast<PFNGLRELEASESHADERCOMPILERPROC>(getProc("glReleaseShaderCompiler"));
    // The names were just fetched afresh, so real:: receives driver pointers and not the thunks of
    // an earlier load.
    if (gTiming) {
#define MEADOW_GL_TIME(type, name) \
    real::name = name;             \
    name = &Timed<&real::name>::Call;
        MEADOW_GL_FUNCTIONS(MEADOW_GL_TIME)
#undef MEADOW_GL_TIME
    }
    gGeneration = gNextGeneration++;
    return true;
}

void Unload() {
#define MEADOW_GL_CLEAR(type, name) name = nullptr;
    MEADOW_GL_FUNCTIONS(MEADOW_GL_CLEAR)
#undef MEADOW_GL_CLEAR
    glReleaseShaderCompiler = nullptr;
    gGeneration = 0;
}

// Relaxed order covers the number alone; it does not make the pointers visible to another thread.
bool Loaded() { return gGeneration.load(std::memory_order_relaxed) != 0; }
uint32_t Generation() { return gGeneration.load(std::memory_order_relaxed); }

}  // namespace meadow::glapi
