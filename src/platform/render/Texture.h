#pragma once
// Texture: an RGBA8 image kept on the CPU (so headless runs and tests can read
// and write pixels) and uploaded to GL lazily, the first time a draw needs it
// after a change. Rows are stored top row first, as images are decoded, and
// uploaded in that order: texture coordinate (0,0) is the top-left pixel and
// v grows downwards (the 2D draw list and the primitives follow this).
//
// A painted texture (CreatePainted) has its size at once and its pixels made
// off the caller's path: with a GL context, by a background painter as soon as
// one is free; the first read or draw of the pixels waits for them (or paints
// them itself when no painter has started). Without GL they are painted only
// when read. A picture costs the frame loop nothing until it is used. Once the
// GPU holds a painted texture its CPU copy is given back, and painted again
// only when something reads the pixels or a new context needs them uploaded;
// an edit of the pixels makes it an ordinary texture that keeps them.
//
// A coverage texture (CreateAlpha) keeps one byte per pixel, the alpha, and
// reads and draws as white with that alpha: a quarter of the bytes of RGBA8,
// on the CPU and in the driver, for masks such as glyphs.
//
// Share textures with std::shared_ptr (materials hold one); raw Texture*
// pointers in a DrawList2D only need to live until the frame is drawn.
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

enum class TextureFilter : uint8_t { Linear, Nearest };
enum class TextureWrap : uint8_t { Clamp, Repeat };
// Rgba8: 4 bytes a pixel. Alpha8: 1 byte a pixel, the alpha of a white pixel.
enum class TextureFormat : uint8_t { Rgba8, Alpha8 };

class Texture {
public:
    // An empty (0x0) texture; a width x height one filled with `fill`.
    Texture() = default;
    Texture(int width, int height, Color fill = Color::Clear());
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
    // A width x height texture whose bytes (top row first, all zero when
    // `paint` starts; RGBA8, or the alpha alone for Alpha8) are painted as
    // described above. `paint` may run on another thread: it must only write
    // the bytes it is given.
    using Painter = std::function<void(std::vector<uint8_t>& bytes)>;
    static std::shared_ptr<Texture> CreatePainted(int width, int height, Painter paint,
                                                  TextureFormat format = TextureFormat::Rgba8);
    // Starts the painter threads now rather than with the first painted texture.
    static void StartPainters();
    // Decodes PNG/JPEG/BMP/TGA bytes; null (and a logged error) when they do not decode.
    static std::shared_ptr<Texture> FromImage(const uint8_t* bytes, size_t size);
    // A width x height coverage texture (TextureFormat::Alpha8), all clear.
    static std::shared_ptr<Texture> CreateAlpha(int width, int height);
    // A shared 1x1 opaque white texture (what "no texture" samples as).
    static Texture* White();

    int width() const { return _width; }
    int height() const { return _height; }
    TextureFormat format() const { return _format; }
    int bytesPerPixel() const { return _format == TextureFormat::Alpha8 ? 1 : 4; }
    std::string name;

    // Replaces size and pixels with the decoded image; false (pixels kept) when the bytes do not decode.
    bool LoadImage(const uint8_t* bytes, size_t size);
    bool LoadImage(const std::vector<uint8_t>& bytes) { return LoadImage(bytes.data(), bytes.size()); }
    // The pixels as a PNG file's bytes (empty for an empty texture).
    std::vector<uint8_t> EncodePNG() const;
    // Writes EncodePNG() to a file; false and a logged error when it cannot.
    bool SavePNG(const std::string& path) const;

    // Pixels as colours, row by row from the top row (x + y * width). (x, y) with y from the top.
    std::vector<Color> GetPixels() const;
    Color GetPixel(int x, int y) const;  // clamped to the edges; clear for an empty texture
    void SetPixel(int x, int y, Color c);  // ignored outside
    void SetPixels(const std::vector<Color>& pixels);  // must hold width*height colours
    // Raw bytes, bytesPerPixel() per pixel (RGBA8, or the alpha alone), top row first.
    const std::vector<uint8_t>& data() const {
        Realize();
        return _pixels;
    }
    // Replaces size and bytes (rgba holds width*height*4 bytes, top row first); the format becomes Rgba8.
    void SetData(int width, int height, const uint8_t* rgba);
    // New size and pixels, all `fill` (its alpha alone for Alpha8); the format stays.
    void Resize(int width, int height, Color fill = Color::Clear());
    // Writable bytes; the texture is re-uploaded before its next draw.
    std::vector<uint8_t>& EditData() {
        BeginEdit();
        ++_version;
        _dirtyTop = 0;
        _dirtyBottom = _height;
        return _pixels;
    }
    // Writable bytes of which only rows top..bottom-1 are changed: while the GPU
    // holds the texture at this size, only those rows are uploaded again.
    std::vector<uint8_t>& EditRows(int top, int bottom);
    // Makes the texture `height` rows tall, keeping its rows; the new ones are
    // clear. Never shrinks.
    void GrowRows(int height);
    // Texture coordinates address a texture `rows` tall (at least height()),
    // whose rows past height() are not stored and never drawn: a texture that
    // grows into them keeps the coordinates of what it holds. uvHeight() is
    // that height; a draw scales v by uvHeight() / height().
    void ReserveRows(int rows) { _uvHeight = rows; }
    int uvHeight() const { return _uvHeight > _height ? _uvHeight : _height; }
    // Bytes of pixels held on the CPU side right now.
    std::size_t cpuBytes() const { return _pixels.size(); }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;

    // Bumped on every change of the pixels (the GL copy follows it).
    uint32_t version() const { return _version; }

    // GL side, used by the renderer only: binds to `unit` after uploading when
    // stale. Returns false without a GL context.
    bool Bind(int unit) const;

private:
    void Realize() const {
        if (_painting.load(std::memory_order_acquire)) AwaitPaint();
        else if (_givenBack) Repaint();
    }
    // Pixels about to be edited: there, and no longer what a painter makes.
    void BeginEdit() {
        Realize();
        _repaint = nullptr;
    }
    // The pixels as `paint` makes them, on a cleared buffer of this size and format.
    void PaintWith(const Painter& paint) const;
    void AwaitPaint() const;
    void Repaint() const;
    void DropPaint() const;
    friend class TexturePainters;

    void MarkAllDirty() {
        _dirtyTop = 0;
        _dirtyBottom = _height;
    }

    int _width = 0, _height = 0;
    TextureFormat _format = TextureFormat::Rgba8;
    int _uvHeight = 0;
    mutable std::vector<uint8_t> _pixels;
    mutable Painter _paint;                     // set until a painter takes it
    mutable std::atomic<bool> _painting{false};  // the pixels are not painted yet
    mutable Painter _repaint;                    // what painted the pixels, while they are its
    mutable bool _givenBack = false;             // the GPU holds the pixels, the CPU copy is gone
    uint32_t _version = 1;
    mutable uint32_t _glId = 0;
    mutable uint32_t _glVersion = 0;
    mutable int _glWidth = 0, _glHeight = 0;
    mutable int _dirtyTop = 0, _dirtyBottom = 0;  // rows changed since the last upload
    mutable uint32_t _glContext = 0;  // context generation the GL id belongs to
};

}  // namespace meadow
