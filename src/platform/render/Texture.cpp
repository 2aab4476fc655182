/*
 * Keeps an image's pixels on the CPU and copies them to GL when a bind finds its copy stale. Edits
 * raise a version number and widen a range of dirty rows; Bind compares the version with the one
 * last uploaded and sends either those rows or the whole image. Painted textures add a second
 * path: a painter fills the pixels on a worker thread, or on the reader's thread if none has
 * begun, and Bind may later free them. Code that reads the pixels must therefore go through
 * Realize first, code that edits them through BeginEdit, and code that replaces them through
 * DropPaint.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/render/GLApi.h"
#include "platform/render/Window.h"

namespace meadow {

using namespace glapi;

namespace {
// Rounds to the nearest byte instead of cutting off: 0.5 becomes 127.5 + 0.5 = 128. Values outside
// 0..1 are clamped first, so the cast cannot wrap.
uint8_t ToByte(float v) { return uint8_t(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// Write callback for stb_image_write; it appends, so output arriving in several pieces still ends
// up in order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

Texture::Texture(int width, int height, Color fill) { Resize(width, height, fill); }

Texture::~Texture() {
    // Must come first: the queue and a working painter hold a plain pointer to this texture.
    DropPaint();
    // An id from an earlier context is left alone, since the same number may name another texture
    // in the present one.
    if (_glId != 0 && Loaded() && _glContext == Generation()) {
        GLuint id = _glId;
        glDeleteTextures(1, &id);
    }
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    return std::make_shared<Texture>(width, height, fill);
}

// The background painters of painted textures: a queue, oldest first, and a
// couple of threads started with the first picture that has a GL context to
// go to. They own no texture: a texture leaves the queue when it is destroyed
// (after a painter at work on it has finished), so it is always destroyed by
// its owners, on their thread.
class TexturePainters {
public:
    static TexturePainters& Get() {
        static auto* painters = new TexturePainters;  // kept to the end: textures outlive every static
        return *painters;
    }

    void Queue(Texture* t) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _queue.push_back(t);
            StartLocked();
        }
        _wake.notify_one();
    }

    void Start() {
        std::lock_guard<std::mutex> lock(_mutex);
        StartLocked();
    }

    // The caller holds _mutex, so the threads are started once. 4 cores give 1 thread and 16 give
    // 2; a core count reported as 0 still gives 1. They are detached and loop forever, which works
    // because the painters object is never destroyed.
    void StartLocked() {
        if (_threads != 0) return;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        _threads = std::clamp(cores / 4, 1u, 2u);
        for (unsigned i = 0; i < _threads; ++i) std::thread([this] { Work(); }).detach();
    }

    // The texture's pixels: painted here when no painter has taken them yet, else waited for.
    void Await(const Texture& t) {
        std::unique_lock<std::mutex> lock(_mutex);
        // A painter still set, seen under the lock, means no thread has taken this one, so the
        // caller can do the work at once instead of waiting behind older pictures.
        if (t._paint) {
            Texture::Painter paint = Take(t);
            // Run locks _mutex again at its end, so holding it here would deadlock; it would also
            // stall the other painters for the whole painting.
            lock.unlock();
            Run(t, paint);
            return;
        }
        _done.wait(lock, [&] { return !t._painting.load(std::memory_order_acquire); });
    }

    // The texture's painting given up (its pixels are replaced, or it is destroyed);
    // a painter already at work on it finishes first.
    void Drop(const Texture& t) {
        std::unique_lock<std::mutex> lock(_mutex);
        if (t._paint) {
            // The painter handed back is discarded unrun; clearing the flag then tells later reads
            // that there is nothing to wait for.
            Take(t);
            t._painting.store(false, std::memory_order_release);
            return;
        }
        _done.wait(lock, [&] { return !t._painting.load(std::memory_order_acquire); });
    }

private:
    // Under the lock: the painter handed over and the texture out of the queue.
    Texture::Painter Take(const Texture& t) {
        Texture::Painter paint = std::move(t._paint);
        // A moved-from std::function may still test as set, so it is emptied explicitly; Await and
        // Drop rely on that test.
        t._paint = nullptr;
        auto it = std::find(_queue.begin(), _queue.end(), &t);
        // A texture made without GL was never queued, so not finding it is normal.
        if (it != _queue.end()) _queue.erase(it);
        return paint;
    }

    // Runs without the lock, on whichever thread took the painter. Pixels and _repaint are written
    // before _painting is released as false, so a thread that reads false with acquire sees both
    // complete.
    void Run(const Texture& t, Texture::Painter& paint) {
        t.PaintWith(paint);
        t._repaint = std::move(paint);  // kept to paint them again once given back
        {
            // The flag changes under the lock so that a waiter cannot test it, miss the
            // notification and then sleep for good.
            std::lock_guard<std::mutex> lock(_mutex);
            t._painting.store(false, std::memory_order_release);
        }
        _done.notify_all();  // `t` may be gone from here on
    }

    void Work() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return !_queue.empty(); });
            const Texture* t = _queue.front();
            // Taken under the same lock that found it in the queue, so no two threads get the same
            // painter.
            Texture::Painter paint = Take(*t);
            lock.unlock();
            Run(*t, paint);
            lock.lock();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake, _done;
    std::deque<const Texture*> _queue;
    unsigned _threads = 0;
};

std::shared_ptr<Texture> Texture::CreatePainted(int width, int height, Painter paint, TextureFormat format) {
    auto t = std::make_shared<Texture>();
    t->_width = std::max(0, width);
    t->_height = std::max(0, height);
    t->_format = format;
    // Without a painter or an area there is nothing to wait for: the texture is ready at once,
    // with zeroed bytes.
    if (!paint || t->_width == 0 || t->_height == 0) {
        t->_pixels.assign(size_t(t->_width) * size_t(t->_height) * size_t(t->bytesPerPixel()), 0);
        return t;
    }
    t->_paint = std::move(paint);
    // Set before queueing. Set afterwards, it could overwrite the false of a painter that had
    // already finished, and readers would wait forever.
    t->_painting.store(true, std::memory_order_release);
    // Without GL nothing is drawn: the pixels wait until something reads them. A
    // window still being opened counts as having GL.
    const Window* window = Window::Current();
    if ((window && window->hasGL()) || Loaded()) TexturePainters::Get().Queue(t.get());
    return t;
}

void Texture::AwaitPaint() const { TexturePainters::Get().Await(*this); }

void Texture::StartPainters() { TexturePainters::Get().Start(); }

// Cuts the texture loose from its painter before the pixels are replaced or destroyed. _repaint is
// cleared only after Drop returns, because a painter that was already at work sets it as it
// finishes.
void Texture::DropPaint() const {
    if (_painting.load(std::memory_order_acquire)) TexturePainters::Get().Drop(*this);
    _repaint = nullptr;
    _givenBack = false;
}

void Texture::PaintWith(const Painter& paint) const {
    const size_t bytes = size_t(_width) * size_t(_height) * size_t(bytesPerPixel());
    _pixels.assign(bytes, 0);
    paint(_pixels);
    // The painter gets the vector itself and could change its length; the upload and the pixel
    // reads count on exactly this many bytes.
    _pixels.resize(bytes);
}

// Makes freed pixels again on the calling thread. The version stays as it is, since the GPU's copy
// still matches and needs no upload.
void Texture::Repaint() const {
    _givenBack = false;
    PaintWith(_repaint);
}

std::shared_ptr<Texture> Texture::FromImage(const uint8_t* bytes, size_t size) {
    auto t = std::make_shared<Texture>();
    if (!t->LoadImage(bytes, size)) return nullptr;
    return t;
}

std::shared_ptr<Texture> Texture::CreateAlpha(int width, int height) {
    auto t = std::make_shared<Texture>();
    // Set before Resize, which picks one or four bytes per pixel from the format.
    t->_format = TextureFormat::Alpha8;
    t->Resize(width, height, Color::Clear());
    return t;
}

Texture* Texture::White() {
    static Texture white(1, 1, Color::White());
    return &white;
}

bool Texture::LoadImage(const uint8_t* bytes, size_t size) {
    // stb_image takes the length as an int, so larger sizes are refused before the cast.
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
        Log::Error("render: LoadImage got no image bytes");
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which is the layout SetData expects;
    // `channels` only receives the file's own count.
    stbi_uc* decoded = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (!decoded) {
        Log::Error(std::string("render: image does not decode: ") + stbi_failure_reason());
        return false;
    }
    // SetData copies the bytes, so the decoder's buffer can be freed right after.
    SetData(w, h, decoded);
    stbi_image_free(decoded);
    return true;
}

std::vector<uint8_t> Texture::EncodePNG() const {
    Realize();
    std::vector<uint8_t> out;
    if (_width <= 0 || _height <= 0) return out;
    const uint8_t* rgba = _pixels.data();
    std::vector<uint8_t> expanded;
    if (_format == TextureFormat::Alpha8) {
        // Everything starts at 255, then only each fourth byte is replaced: mask byte 2 lands in
        // byte 2 * 4 + 3 = 11, the alpha of the third white pixel.
        expanded.assign(_pixels.size() * 4, 255);
        for (size_t i = 0; i < _pixels.size(); ++i) expanded[i * 4 + 3] = _pixels[i];
        rgba = expanded.data();
    }
    if (!stbi_write_png_to_func(AppendBytes, &out, _width, _height, 4, rgba, _width * 4)) {
        Log::Error("render: PNG encoding failed");
        out.clear();
    }
    return out;
}

bool Texture::SavePNG(const std::string& path) const {
    std::vector<uint8_t> png = EncodePNG();
    if (png.empty()) {
        Log::Error("render: nothing to save as PNG: " + path);
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Error("render: cannot write " + path);
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose stands first so the file is closed even after a short write; its result counts too,
    // as buffered bytes may fail only then.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) Log::Error("render: short write to " + path);
    return ok;
}

std::vector<Color> Texture::GetPixels() const {
    Realize();
    std::vector<Color> out(size_t(_width) * size_t(_height));
    if (_format == TextureFormat::Alpha8) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = Color::Bytes(255, 255, 255, _pixels[i]);
        return out;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = &_pixels[i * 4];
        out[i] = Color::Bytes(p[0], p[1], p[2], p[3]);
    }
    return out;
}

Color Texture::GetPixel(int x, int y) const {
    Realize();
    if (_width <= 0 || _height <= 0) return Color::Clear();
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    // In a texture 4 wide, (1, 2) is pixel 2 * 4 + 1 = 9, which starts at byte 36 in RGBA8.
    const size_t at = size_t(y) * size_t(_width) + size_t(x);
    if (_format == TextureFormat::Alpha8) return Color::Bytes(255, 255, 255, _pixels[at]);
    const uint8_t* p = &_pixels[at * 4];
    return Color::Bytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color c) {
    BeginEdit();
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const size_t at = size_t(y) * size_t(_width) + size_t(x);
    if (_format == TextureFormat::Alpha8) {
        _pixels[at] = ToByte(c.a);
    } else {
        uint8_t* p = &_pixels[at * 4];
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        p[3] = ToByte(c.a);
    }
    ++_version;
    // The range is half-open and only widens until the next upload: edits in rows 3 and 7 give
    // 3..8, so the rows between go up as well.
    _dirtyTop = std::min(_dirtyTop, y);
    _dirtyBottom = std::max(_dirtyBottom, y + 1);
}

void Texture::SetPixels(const std::vector<Color>& pixels) {
    BeginEdit();
    size_t n = size_t(_width) * size_t(_height);
    if (pixels.size() != n) {
        Log::Error("render: SetPixels got " + std::to_string(pixels.size()) + " colours for " + std::to_string(n) +
                   " pixels");
        return;
    }
    if (_format == TextureFormat::Alpha8) {
        for (size_t i = 0; i < n; ++i) _pixels[i] = ToByte(pixels[i].a);
    } else {
        for (size_t i = 0; i < n; ++i) {
            uint8_t* p = &_pixels[i * 4];
            p[0] = ToByte(pixels[i].r);
            p[1] = ToByte(pixels[i].g);
            p[2] = ToByte(pixels[i].b);
            p[3] = ToByte(pixels[i].a);
        }
    }
    ++_version;
    MarkAllDirty();
}

void Texture::SetData(int width, int height, const uint8_t* rgba) {
    // Comes before any field changes, because a painter at work reads the size and writes _pixels.
    DropPaint();  // replaced, not painted
    if (width < 0 || height < 0) width = height = 0;
    _width = width;
    _height = height;
    _format = TextureFormat::Rgba8;
    size_t n = size_t(width) * size_t(height) * 4;
    _pixels.resize(n);
    // `rgba` must not point into this texture's own pixels, which the resize above may have moved.
    if (rgba && n) std::memcpy(_pixels.data(), rgba, n);
    ++_version;
    MarkAllDirty();
}

void Texture::Resize(int width, int height, Color fill) {
    DropPaint();  // replaced, not painted
    if (width < 0 || height < 0) {
        Log::Error("render: texture size cannot be negative");
        width = height = 0;
    }
    _width = width;
    _height = height;
    if (_format == TextureFormat::Alpha8) {
        _pixels.assign(size_t(width) * size_t(height), ToByte(fill.a));
    } else {
        _pixels.resize(size_t(width) * size_t(height) * 4);
        uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
        for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], c, 4);
    }
    ++_version;
    MarkAllDirty();
}

std::vector<uint8_t>& Texture::EditRows(int top, int bottom) {
    BeginEdit();
    ++_version;
    top = std::clamp(top, 0, _height);
    // The lower bound is the clamped `top`, so a reversed range becomes empty. At height 64, rows
    // 60..70 become 60..64.
    bottom = std::clamp(bottom, top, _height);
    _dirtyTop = std::min(_dirtyTop, top);
    _dirtyBottom = std::max(_dirtyBottom, bottom);
    return _pixels;
}

void Texture::GrowRows(int height) {
    if (height <= _height) return;
    BeginEdit();
    // Rows are stored top first and the width stays, so old pixels keep their offsets and the new
    // rows are zeros added at the end.
    _pixels.resize(size_t(_width) * size_t(height) * size_t(bytesPerPixel()), 0);
    _height = height;
    ++_version;
    MarkAllDirty();
}

// Changes only mutable GL bookkeeping and, for painted textures, the CPU copy, which is why it can
// be const. It needs the context current on the calling thread.
bool Texture::Bind(int unit) const {
    if (!Loaded()) return false;
    if (_glContext != Generation()) {  // made in an earlier context (or never): start over
        // Version 0 means nothing uploaded, as _version starts at 1. The old id is dropped without
        // a delete because it belongs to the earlier context.
        _glId = 0;
        _glVersion = 0;
    }
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    if (_glId == 0) {
        GLuint id = 0;
        glGenTextures(1, &id);
        _glId = id;
        _glContext = Generation();
        _glVersion = 0;
    }
    glBindTexture(GL_TEXTURE_2D, _glId);
    if (_glVersion != _version) {
        // Done only when an upload is due, so a painted texture whose CPU copy was freed can be
        // bound frame after frame without being painted again.
        Realize();
        const bool alpha = _format == TextureFormat::Alpha8;
        const GLenum format = alpha ? GL_RED : GL_RGBA;
        // Alpha rows are packed with no padding: at width 5, an alignment of 4 would make GL step
        // 8 bytes per row. RGBA rows are multiples of 4 already.
        glPixelStorei(GL_UNPACK_ALIGNMENT, alpha ? 1 : 4);
        bool empty = _width <= 0 || _height <= 0;
        if (!empty && _glVersion != 0 && _glWidth == _width && _glHeight == _height) {
            // Same size as the GPU's copy: only the rows changed since go up.
            if (_dirtyTop < _dirtyBottom)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _dirtyTop, _width, _dirtyBottom - _dirtyTop, format,
                                GL_UNSIGNED_BYTE,
                                _pixels.data() + size_t(_dirtyTop) * size_t(_width) * size_t(bytesPerPixel()));
        } else {
            // An empty texture uploads one transparent texel, because GL treats a zero-sized image
            // as incomplete and would sample it as opaque black.
            static const uint8_t transparent[4] = {0, 0, 0, 0};
            glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, empty ? 1 : _width, empty ? 1 : _height, 0, format,
                         GL_UNSIGNED_BYTE, empty ? transparent : _pixels.data());
            if (alpha) {  // read as white with the stored alpha, like an RGBA8 glyph mask
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            }
        }
        _glVersion = _version;
        _glWidth = _width;
        _glHeight = _height;
        // An empty range written so that min and max work on it directly: at height 64 it is
        // 64..0, and an edit of row 7 turns it into 7..8.
        _dirtyTop = _height;
        _dirtyBottom = 0;
    }
    // The GPU has a painted texture's pixels: the CPU copy goes, and is painted again when needed.
    if (!_painting.load(std::memory_order_acquire) && _repaint && !_givenBack) {
        // Swapping with a new vector releases the memory, where clear() would keep the capacity.
        // Edited textures do not get here, as BeginEdit has emptied _repaint.
        std::vector<uint8_t>().swap(_pixels);
        _givenBack = true;
    }
    // `filter` and `wrap` are public fields that change without a new version, so they are applied
    // at each bind. The minifying filter must be set in any case: GL's default expects mipmaps,
    // and none are made here.
    GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    return true;
}

}  // namespace meadow
