#pragma once
// Window: the program's portrait window with its GL ES 3.0 context, the event
// pump and frame capture. Three modes: a real window (desktop), the offscreen
// backend (SDL_VIDEODRIVER=offscreen, or WindowOptions::offscreen: real GL
// rendering with no display, for tests and screenshots), and headless (no SDL
// video and no GL at all; everything draws to nowhere).
//
// Window pixels (event and camera coordinates) have the origin at the top-left
// with y down; the drawable may be larger on high-density screens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace meadow {

class Texture;

struct WindowOptions {
    std::string title = "Meadow";
    bool headless = false;   // no window, no GL
    bool offscreen = false;  // force SDL's offscreen video driver
    // Window size in window pixels; 0 = fit the display (85% of its height, 9:16).
    int width = 0;
    int height = 0;
    bool resizable = true;
    bool vsync = true;
    // Samples of the multisampled scene target resolved at EndFrame: 0 = off,
    // AutoSamples = chosen by the drawable's size (SamplesFor), again on every resize.
    int msaaSamples = AutoSamples;
    static constexpr int AutoSamples = -1;
    // Makes the native window and its GL context on a thread of their own while the
    // caller goes on (loading the driver takes most of a window's opening): the
    // window counts as open with GL at once, and the first call that needs the
    // context or the native window (BeginFrame, SwapBuffers, Finish, Capture,
    // SetSize, Close) waits for it on the calling thread, which then owns the context.
    // Where native windows must be made on the main thread, it opens in place.
    bool openInBackground = false;
};

// The samples the game draws with at a drawable size: 4x up to 1.5 million pixels
// (720x1280, 720x1560, 1080x1350), none above. A screen with more pixels than that
// is a dense one (1080x1920 and up on a phone), where a stair step is two thirds
// the size of one on a 720-pixel-wide screen and hard to see at arm's length, while
// a 4x colour and depth target would cost eight times the frame (66 MB at 1080x1920;
// a software driver that only has 4x allocates that for a request of 2x as well).
constexpr int SamplesFor(int drawableWidth, int drawableHeight) {
    return int64_t(drawableWidth) * int64_t(drawableHeight) <= 1'500'000 ? 4 : 0;
}

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The open window, or null.
    static Window* Current();

    // Times every GL call and buffer swap of windows opened from now on (off by
    // default; costs two clock reads a call). DriverSeconds is the wall time the
    // calling thread has spent inside them so far.
    static void MeasureDriverTime(bool on);
    static double DriverSeconds();

    // Opens the window and its context; false (and a logged line) when it cannot. A
    // window that cannot open on the display falls back to the offscreen driver.
    bool Open(const WindowOptions& options = {});
    void Close();

    bool isOpen() const { return _open; }
    bool isHeadless() const { return _headless; }
    // True when a GL context is loaded (not headless, and creation succeeded), or is
    // being made in the background.
    bool hasGL() const { return _opening != nullptr || _context != nullptr; }
    // Window pixels (headless: the requested size, 720x1280 by default).
    int width() const { return _width; }
    int height() const { return _height; }
    // Pixels of the GL drawable.
    int drawableWidth() const { return _drawableWidth; }
    int drawableHeight() const { return _drawableHeight; }
    // Samples of the scene target (0 = no MSAA).
    int msaaSamples() const { return _samples; }
    // Driver names, for logs ("offscreen", "x11"; GL renderer string).
    const std::string& videoDriver() const { return _driver; }
    const std::string& glRenderer() const { return _glRenderer; }
    // Resizes the window (window pixels); the drawable follows.
    void SetSize(int width, int height);

    // Reads every pending event: pointer and keys go to Input, the rest to the callbacks below.
    void PumpEvents();
    // While false, pointer and key events are read and dropped (a replay shows the
    // recorded input, not the live one).
    bool acceptInput = true;
    // True while PumpEvents runs (input arriving now comes from the window).
    bool isPumping() const { return _pumping; }
    std::function<void()> onQuit;                   // close button / quit request
    std::function<void(bool paused)> onPause;       // minimised (true) / restored (false)
    std::function<void(bool focused)> onFocus;      // keyboard focus gained / lost
    std::function<void(int width, int height)> onResize;  // new window pixel size

    // Frame: BeginFrame binds the scene target at drawable size; EndFrame resolves
    // it into the window's framebuffer (done by Capture and SwapBuffers when missed).
    void BeginFrame();
    void EndFrame();
    void SwapBuffers();
    // Waits until the GPU has finished every command sent so far (benchmarks, captures).
    void Finish();
    // Sleeps so frames come at most `targetFrameRate` per second (<= 0: no wait);
    // returns the real seconds since the previous call.
    double WaitForNextFrame(int targetFrameRate);

    // The current frame (before the swap) as a texture, top row first; null without GL.
    std::shared_ptr<Texture> Capture();
    // Capture() written as a PNG file; false and a logged line when it cannot.
    bool Screenshot(const std::string& path);

private:
    struct Opening;

    bool OpenVideo(const WindowOptions& options);
    // Makes the native window and the context current on the calling thread.
    bool CreateSurfaces(const WindowOptions& options, bool background);
    // Waits for a background opening and takes its context to this thread; a failed
    // one falls back as Open would (offscreen, then headless).
    void AwaitOpen();
    void UpdateSizes();
    void EnsureSceneTarget();
    void DestroySceneTarget();
    void CommitBuffers(unsigned framebuffer);

    std::unique_ptr<Opening> _opening;  // the background opening under way
    void* _window = nullptr;   // SDL_Window*
    void* _context = nullptr;  // SDL_GLContext
    bool _open = false;
    bool _headless = false;
    bool _videoInit = false;
    bool _minimised = false;
    bool _frameOpen = false;
    bool _pumping = false;
    int _width = 0, _height = 0;
    int _drawableWidth = 0, _drawableHeight = 0;
    int _samples = 0;
    int _wantSamples = 0;
    int _loggedSamples = -1;  // the sample count last written to the log
    bool _useTarget = false;  // MSAA through our own framebuffer
    uint32_t _fbo = 0, _colorRb = 0, _depthRb = 0;
    uint32_t _resolveFbo = 0, _resolveRb = 0;  // single-sample RGBA8 copy of the MSAA target
    int _fboWidth = 0, _fboHeight = 0;
    int _openedWidth = 0, _openedHeight = 0;  // the drawable when the window opened
    uint64_t _lastFrameTicks = 0;
    std::string _driver;
    std::string _glRenderer;
};

}  // namespace meadow
