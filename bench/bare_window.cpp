// The bare program the game's start-up is measured against: SDL2 opens a
// window with a GL ES 3.0 context (and, as the game does, a multisampled target
// resolved for the window, with the samples the game takes at that size unless
// --msaa says otherwise), clears one frame, shows it and quits.
//   bare_window [--size WxH] [--msaa N]
#include <SDL.h>
#include <SDL_opengles2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/render/Window.h"

namespace {

// The few GL ES 3.0 entry points used here, looked up through SDL.
using GenFn = void (*)(GLsizei, GLuint*);
using BindFn = void (*)(GLenum, GLuint);
using StorageMsFn = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
using AttachFn = void (*)(GLenum, GLenum, GLenum, GLuint);
using BlitFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
using ClearColorFn = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
using ClearFn = void (*)(GLbitfield);
using FinishFn = void (*)();
using GetErrorFn = GLenum (*)();

template <class F>
F Get(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// With MEADOW_LAUNCH_NS set (the wall clock in nanoseconds when the process was
// started), the milliseconds since then; negative without it. The game prints
// the same "first frame: N ms" line at the end of its first frame's swap.
double SinceLaunchMs() {
    const char* launch = std::getenv("MEADOW_LAUNCH_NS");
    if (!launch || !*launch) return -1;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return double(now - std::atoll(launch)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 720, height = 1280, samples = -1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (std::strcmp(argv[i], "--msaa") == 0) samples = std::atoi(argv[++i]);
    }
    if (samples < 0) samples = meadow::SamplesFor(width, height);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    auto genFramebuffers = Get<GenFn>("glGenFramebuffers");
    auto genRenderbuffers = Get<GenFn>("glGenRenderbuffers");
    auto bindFramebuffer = Get<BindFn>("glBindFramebuffer");
    auto bindRenderbuffer = Get<BindFn>("glBindRenderbuffer");
    auto storage = Get<StorageMsFn>("glRenderbufferStorageMultisample");
    auto attach = Get<AttachFn>("glFramebufferRenderbuffer");
    auto blit = Get<BlitFn>("glBlitFramebuffer");
    auto clearColor = Get<ClearColorFn>("glClearColor");
    auto clear = Get<ClearFn>("glClear");
    auto finish = Get<FinishFn>("glFinish");
    auto getError = Get<GetErrorFn>("glGetError");

    // As the game: the multisampled target is resolved into a single-sampled RGBA8
    // buffer (a resolve needs the same format on both sides, which the window's
    // own buffer need not have: there the blit is refused and resolves nothing),
    // copied on to the window except on the offscreen driver, whose buffer nobody sees.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    GLuint fbo = 0, color = 0, depth = 0, resolveFbo = 0, resolved = 0;
    if (samples > 0) {
        genFramebuffers(1, &resolveFbo);
        bindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        genRenderbuffers(1, &resolved);
        bindRenderbuffer(GL_RENDERBUFFER, resolved);
        storage(GL_RENDERBUFFER, 0, 0x8058 /* GL_RGBA8 */, width, height);
        attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
        genFramebuffers(1, &fbo);
        bindFramebuffer(GL_FRAMEBUFFER, fbo);
        genRenderbuffers(1, &color);
        bindRenderbuffer(GL_RENDERBUFFER, color);
        storage(GL_RENDERBUFFER, samples, 0x8058 /* GL_RGBA8 */, width, height);
        attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        genRenderbuffers(1, &depth);
        bindRenderbuffer(GL_RENDERBUFFER, depth);
        storage(GL_RENDERBUFFER, samples, 0x81A6 /* GL_DEPTH_COMPONENT24 */, width, height);
        attach(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    clearColor(0.45f, 0.75f, 0.4f, 1);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (samples > 0) {
        bindFramebuffer(0x8CA8 /* GL_READ_FRAMEBUFFER */, fbo);
        bindFramebuffer(0x8CA9 /* GL_DRAW_FRAMEBUFFER */, resolveFbo);
        blit(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (const GLenum error = getError(); error != 0)
            std::fprintf(stderr, "bare_window: the resolve failed (GL error 0x%x)\n", error);
        if (!offscreen) {
            bindFramebuffer(0x8CA8 /* GL_READ_FRAMEBUFFER */, resolveFbo);
            bindFramebuffer(0x8CA9 /* GL_DRAW_FRAMEBUFFER */, 0);
            blit(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        bindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(window);
    finish();
    if (const double ms = SinceLaunchMs(); ms >= 0) {
        std::printf("first frame: %.1f ms\n", ms);
        std::fflush(stdout);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
