#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/render/GLApi.h"
#include "platform/render/Texture.h"

namespace meadow {

using namespace glapi;

namespace {
Window* gCurrent = nullptr;

KeyCode MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_F12: return KeyCode::F12;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::None;
    }
}

void SetContextAttributes(int samples, bool es) {
    SDL_GL_ResetAttributes();
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}
}  // namespace

Window::Window() = default;

Window::~Window() { Close(); }

Window* Window::Current() { return gCurrent; }

void Window::MeasureDriverTime(bool on) { glapi::SetTiming(on); }

double Window::DriverSeconds() { return glapi::DriverSeconds(); }

bool Window::Open(const WindowOptions& options) {
    Close();
    _wantSamples = options.msaaSamples < 0 ? WindowOptions::AutoSamples : options.msaaSamples;
    if (options.headless) {
        _headless = true;
        _open = true;
        _width = options.width > 0 ? options.width : 720;
        _height = options.height > 0 ? options.height : 1280;
        _drawableWidth = _width;
        _drawableHeight = _height;
        _driver = "headless";
        gCurrent = this;
        return true;
    }
    if (OpenVideo(options)) return true;
    if (options.offscreen) return false;
    // No display (a terminal, CI): the offscreen driver still renders for real.
    Log::Warning("render: no window on the display; drawing offscreen instead");
    WindowOptions offscreen = options;
    offscreen.offscreen = true;
    return OpenVideo(offscreen);
}

// SDL makes a window and its context on any thread on Linux (X11, Wayland and the
// offscreen driver), as long as one thread at a time uses them; elsewhere native
// windows belong to the main thread.
constexpr bool BackgroundWindows() {
#if defined(__linux__) && !defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

struct Window::Opening {
    std::thread thread;
    WindowOptions options;
    bool ok = false;  // written by the thread, read once it has been joined
    std::atomic<bool> done{false};
};

bool Window::OpenVideo(const WindowOptions& options) {
    if (options.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // back to SDL_VIDEODRIVER or the platform's default
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("render: SDL video does not start: ") + SDL_GetError());
        return false;
    }
    _videoInit = true;
    _driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

    int w = options.width, h = options.height;
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 720, 1280};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) usable = {0, 0, 720, 1280};
        h = int(usable.h * 0.85f);
        w = h * 9 / 16;
        if (w > usable.w * 95 / 100) {
            w = usable.w * 95 / 100;
            h = w * 16 / 9;
        }
        w = std::max(w, 90);
        h = std::max(h, 160);
    }
    // Until the window says otherwise, it and its drawable have the size asked for.
    _width = _drawableWidth = w;
    _height = _drawableHeight = h;
    if (options.openInBackground && BackgroundWindows()) {
        // Threads are started before the driver loads: while it does, a new thread
        // waits for the loader's lock.
        Texture::StartPainters();
        _open = true;
        gCurrent = this;
        _opening = std::make_unique<Opening>();
        Opening* opening = _opening.get();
        opening->options = options;
        opening->thread = std::thread([this, opening] {
            opening->ok = CreateSurfaces(opening->options, true);
            if (opening->ok) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), nullptr);
            opening->done.store(true, std::memory_order_release);
        });
        return true;
    }
    if (!CreateSurfaces(options, false)) {
        Close();
        return false;
    }
    _open = true;
    gCurrent = this;
    return true;
}

bool Window::CreateSurfaces(const WindowOptions& options, bool background) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);

    // ES 3.0, else whatever the driver gives. MSAA comes from our own multisampled
    // target rather than the window's config: on Mesa a multisampled window costs
    // about 50 ms more to open, the target under 1 ms.
    struct Attempt {
        int samples;
        bool es;
    };
    const Attempt attempts[] = {{0, true}, {0, false}};
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    for (const Attempt& a : attempts) {
        SetContextAttributes(a.samples, a.es);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _width,
                                  _height, flags);
        if (!window) continue;
        context = SDL_GL_CreateContext(window);
        if (context) break;
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window || !context) {
        Log::Error(std::string("render: no window with a GL context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    if (!glapi::Load(&SDL_GL_GetProcAddress)) {
        Log::Error("render: GL functions do not load; closing the window");
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        glapi::Unload();
        return false;
    }
    _window = window;
    _context = context;
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _glRenderer = renderer ? renderer : "";
    GLint windowSamples = 0;
    glGetIntegerv(GL_SAMPLES, &windowSamples);
    _samples = windowSamples;
    _useTarget = _wantSamples != 0 && windowSamples == 0;
    // The sizes the rest of the program reads are set by the thread that waits for a
    // background opening; until then the target is made at the size asked for.
    if (background) {
        SDL_GL_GetDrawableSize(window, &_openedWidth, &_openedHeight);
    } else {
        UpdateSizes();
        _openedWidth = _drawableWidth;
        _openedHeight = _drawableHeight;
    }
    EnsureSceneTarget();
    CommitBuffers(0);
    Log::Info("render: window " + std::to_string(_width) + "x" + std::to_string(_height) + " on " + _driver + ", " +
              _glRenderer);
    return true;
}

void Window::AwaitOpen() {
    if (!_opening) return;
    _opening->thread.join();
    const bool ok = _opening->ok;
    WindowOptions options = _opening->options;
    _opening.reset();
    if (ok) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
        UpdateSizes();
        return;
    }
    // As Open falls back: the offscreen driver, then no window at all.
    Close();
    options.openInBackground = false;
    if (Open(options)) return;
    Log::Error("render: no window could be opened; running headless");
    options.headless = true;
    Open(options);
}

void Window::Close() {
    if (_opening) {
        _opening->thread.join();
        if (_opening->ok)
            SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
        _opening.reset();
    }
    DestroySceneTarget();
    if (_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        _context = nullptr;
        glapi::Unload();
    }
    if (_window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
        _window = nullptr;
    }
    if (_videoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _videoInit = false;
    }
    if (gCurrent == this) gCurrent = nullptr;
    _open = false;
    _headless = false;
    _minimised = false;
    _frameOpen = false;
    _samples = 0;
    _loggedSamples = -1;
    _useTarget = false;
}

void Window::UpdateSizes() {
    if (!_window || _opening) return;
    auto* window = static_cast<SDL_Window*>(_window);
    SDL_GetWindowSize(window, &_width, &_height);
    SDL_GL_GetDrawableSize(window, &_drawableWidth, &_drawableHeight);
    if (_drawableWidth <= 0 || _drawableHeight <= 0) {
        _drawableWidth = _width;
        _drawableHeight = _height;
    }
}

void Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    AwaitOpen();
    if (!_window) {
        _width = _drawableWidth = width;
        _height = _drawableHeight = height;
        return;
    }
    SDL_SetWindowSize(static_cast<SDL_Window*>(_window), width, height);
    UpdateSizes();
}

void Window::PumpEvents() {
    // Nothing to read from a window still being made; it is taken over once it is there.
    if (_opening && !_opening->done.load(std::memory_order_acquire)) return;
    AwaitOpen();
    if (!_videoInit) return;
    SDL_Event e;
    _pumping = true;
    while (SDL_PollEvent(&e)) {
        if (!acceptInput && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                             e.type == SDL_MOUSEMOTION || e.type == SDL_KEYDOWN || e.type == SDL_KEYUP))
            continue;
        switch (e.type) {
            case SDL_QUIT:
                if (onQuit) onQuit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    Input::InjectPointerDown({float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Input::InjectPointerUp({float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                Input::InjectPointerMove({float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) {
                    KeyCode k = MapKey(e.key.keysym.sym);
                    if (k != KeyCode::None) Input::InjectKeyDown(k);
                }
                break;
            case SDL_KEYUP: {
                KeyCode k = MapKey(e.key.keysym.sym);
                if (k != KeyCode::None) Input::InjectKeyUp(k);
                break;
            }
            case SDL_APP_WILLENTERBACKGROUND:
                if (!_minimised) {
                    _minimised = true;
                    if (onPause) onPause(true);
                }
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (_minimised) {
                    _minimised = false;
                    if (onPause) onPause(false);
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        if (onQuit) onQuit();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!_minimised) {
                            _minimised = true;
                            if (onPause) onPause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (_minimised) {
                            _minimised = false;
                            if (onPause) onPause(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (onFocus) onFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (onFocus) onFocus(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSizes();
                        if (onResize) onResize(_width, _height);
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    _pumping = false;
}

void Window::DestroySceneTarget() {
    if (Loaded()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_colorRb) glDeleteRenderbuffers(1, &_colorRb);
        if (_depthRb) glDeleteRenderbuffers(1, &_depthRb);
        if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
        if (_resolveRb) glDeleteRenderbuffers(1, &_resolveRb);
    }
    _fbo = _colorRb = _depthRb = 0;
    _resolveFbo = _resolveRb = 0;
    _fboWidth = _fboHeight = 0;
}

void Window::EnsureSceneTarget() {
    // MSAA through a multisampled framebuffer when the window itself has none.
    if (!_useTarget) return;
    const int wanted =
        _wantSamples == WindowOptions::AutoSamples ? SamplesFor(_drawableWidth, _drawableHeight) : _wantSamples;
    // Without MSAA a window's frames go straight into it. An offscreen window's
    // buffer keeps the size it was opened at, so at another size it draws into a
    // plain target of its own.
    const bool plain = wanted == 0;
    const bool ownSize = _drawableWidth == _openedWidth && _drawableHeight == _openedHeight;
    if (plain && (_driver != "offscreen" || ownSize)) {
        if (_fbo) DestroySceneTarget();
        if (_samples != 0 || _loggedSamples != 0)
            Log::Info("render: no MSAA at " + std::to_string(_drawableWidth) + "x" + std::to_string(_drawableHeight));
        _samples = _loggedSamples = 0;
        return;
    }
    if (_fbo && _fboWidth == _drawableWidth && _fboHeight == _drawableHeight) return;
    DestroySceneTarget();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = std::min(wanted, int(maxSamples));
    if (samples <= 0 && !plain) {
        _useTarget = false;
        return;
    }
    samples = std::max(samples, 0);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, _drawableWidth, _drawableHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRb);
    glGenRenderbuffers(1, &_depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, _drawableWidth, _drawableHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRb);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 0) {
        // Resolving needs identical formats, which the window's may not be: resolve into
        // our own RGBA8 buffer, then copy that to the window (a plain copy may convert).
        glGenFramebuffers(1, &_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
        glGenRenderbuffers(1, &_resolveRb);
        glBindRenderbuffer(GL_RENDERBUFFER, _resolveRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, _drawableWidth, _drawableHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveRb);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    if (!complete) {
        Log::Warning("render: no multisampled target; drawing without MSAA");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        DestroySceneTarget();
        _useTarget = false;
        _samples = 0;
        return;
    }
    _fboWidth = _drawableWidth;
    _fboHeight = _drawableHeight;
    _samples = samples;
    CommitBuffers(_fbo);
    if (_resolveFbo) CommitBuffers(_resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    if (_loggedSamples != samples)
        Log::Info(samples > 0
                      ? "render: " + std::to_string(samples) + "x MSAA target"
                      : "render: no MSAA at " + std::to_string(_drawableWidth) + "x" + std::to_string(_drawableHeight));
    _loggedSamples = samples;
}

// A new buffer's memory is committed by the driver when it is first written. Left
// to the first frame, a software driver's rasterizer threads all fault in the same
// pages at once and wait on each other (over 100 ms at 1080x1920); cleared and
// flushed here, that happens while the scene is still being built. The first
// frame clears the buffer again, so what is cleared to does not matter.
void Window::CommitBuffers(unsigned framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFlush();
}

void Window::BeginFrame() {
    AwaitOpen();
    if (!hasGL()) return;
    UpdateSizes();
    EnsureSceneTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _drawableWidth, _drawableHeight);
    _frameOpen = true;
}

void Window::EndFrame() {
    AwaitOpen();
    if (!hasGL() || !_frameOpen) return;
    _frameOpen = false;
    const bool offscreen = _driver == "offscreen";
    if (_fbo == 0 || _resolveFbo == 0) {
        // An offscreen window's swap shows nothing and flushes nothing: frames drawn
        // without a resolve would pile up in the driver (hundreds of MB within
        // seconds at 1080x1920). Each frame is finished instead, as a resolve would.
        if (offscreen) glFinish();
        if (_fbo == 0 || offscreen) return;
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
        glBlitFramebuffer(0, 0, _fboWidth, _fboHeight, 0, 0, _fboWidth, _fboHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Nobody sees an offscreen window's own buffer (Capture reads the target): skip the copy.
    if (!offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo ? _resolveFbo : _fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _fboWidth, _fboHeight, 0, 0, _drawableWidth, _drawableHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Window::SwapBuffers() {
    AwaitOpen();
    if (!hasGL()) return;
    EndFrame();
    if (!glapi::Timing()) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
        return;
    }
    uint64_t start = SDL_GetPerformanceCounter();
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
    glapi::AddDriverSeconds(double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency()));
}

void Window::Finish() {
    AwaitOpen();
    if (hasGL()) glFinish();
}

double Window::WaitForNextFrame(int targetFrameRate) {
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (_lastFrameTicks == 0) _lastFrameTicks = now;
    if (targetFrameRate > 0) {
        uint64_t due = _lastFrameTicks + freq / uint64_t(targetFrameRate);
        while (now < due) {
            double left = double(due - now) / double(freq);
            if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));
            now = SDL_GetPerformanceCounter();
        }
    }
    double elapsed = double(now - _lastFrameTicks) / double(freq);
    _lastFrameTicks = now;
    return elapsed;
}

std::shared_ptr<Texture> Window::Capture() {
    AwaitOpen();
    if (!hasGL()) {
        Log::Error("render: no frame to capture without a GL context");
        return nullptr;
    }
    EndFrame();
    int w = _drawableWidth, h = _drawableHeight;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    // The resolved target holds exactly what was drawn; else the window's own buffer.
    const uint32_t target = _resolveFbo ? _resolveFbo : _fbo;  // a plain target is read as it is
    bool fromTarget = target != 0 && _fboWidth == w && _fboHeight == h;
    glBindFramebuffer(GL_FRAMEBUFFER, fromTarget ? target : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom-up: flip into top-first order.
    auto tex = std::make_shared<Texture>();
    tex->Resize(w, h);
    std::vector<uint8_t>& out = tex->EditData();
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&out[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the window is opaque
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return tex;
}

bool Window::Screenshot(const std::string& path) {
    auto frame = Capture();
    if (!frame) return false;
    return frame->SavePNG(path);
}

}  // namespace meadow
