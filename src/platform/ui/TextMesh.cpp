#include "platform/ui/TextMesh.h"

#include "platform/render/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/engine/GameObject.h"
#include "platform/render/Billboard.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"

namespace meadow {

namespace {
constexpr int Margin = 2;  // texture pixels around the text, so filtering keeps the edges

// Composites one glyph mask from the atlas into an RGBA texture, coloured, "over" what is there.
void Blit(std::vector<uint8_t>& dst, int dw, int dh, const Glyph& g, float penX, float baseline, Color c) {
    const AtlasRegion& r = g.region;
    if (!r.texture) return;
    const std::vector<uint8_t>& src = r.texture->data();
    int sw = r.texture->width();
    // The coverage is the alpha byte of each pixel (the only byte of a coverage texture).
    const size_t step = size_t(r.texture->bytesPerPixel()), alphaAt = step - 1;
    int ox = int(std::lround(penX + g.left)), oy = int(std::lround(baseline + g.top));
    for (int y = 0; y < r.height; ++y) {
        int ty = oy + y;
        if (ty < 0 || ty >= dh) continue;
        for (int x = 0; x < r.width; ++x) {
            int tx = ox + x;
            if (tx < 0 || tx >= dw) continue;
            float a = float(src[(size_t(r.y + y) * size_t(sw) + size_t(r.x + x)) * step + alphaAt]) / 255.0f * c.a;
            if (a <= 0) continue;
            uint8_t* p = &dst[(size_t(ty) * size_t(dw) + size_t(tx)) * 4];
            float da = float(p[3]) / 255.0f;
            float oa = a + da * (1 - a);
            auto mix = [&](int i, float s) {
                float d = float(p[i]) / 255.0f;
                float v = oa > 0 ? (s * a + d * da * (1 - a)) / oa : 0;
                p[i] = uint8_t(std::lround(Mathf::Clamp01(v) * 255));
            };
            mix(0, c.r);
            mix(1, c.g);
            mix(2, c.b);
            p[3] = uint8_t(std::lround(Mathf::Clamp01(oa) * 255));
        }
    }
}
// The size of a text laid out for a program without GL, which draws no pixels:
// by the text and the settings the size depends on, while the fonts stay as
// they are (the amounts over a simulated meadow repeat all the time).
Vector2 SizeWithoutPixels(const std::string& text, const TextSettings& s) {
    static std::unordered_map<std::string, Vector2> sizes;
    static uint64_t fontsAt = 0;
    uint64_t fonts = FontLibrary::Instance().changes();
    if (fontsAt != fonts || sizes.size() > 4096) {
        sizes.clear();
        fontsAt = fonts;
    }
    std::string key = text;
    auto add = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    key.push_back('\0');
    add(&s.font, sizeof s.font);
    add(&s.fontSize, sizeof s.fontSize);
    add(&s.lineSpacing, sizeof s.lineSpacing);
    if (s.font) key += s.font->path();
    auto [it, added] = sizes.try_emplace(std::move(key));
    if (added) {
        TextLayout layout;
        layout.Build(text, s, {0, 0});
        it->second = {layout.preferredWidth(), layout.preferredHeight()};
    }
    return it->second;
}
}  // namespace

void TextMesh::SetText(std::string text) { _text = std::move(text); }

void TextMesh::SetColor(Color c) {
    _color = c;
    if (_renderer) _renderer->material()->SetColor(c);
}

TextMesh::Key TextMesh::CurrentKey() const {
    return {_text, font.get(), fontSize, characterSize, anchor, alignment, lineSpacing, effect.kind, effect.size};
}

void TextMesh::Awake() {
    _renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!_renderer) _renderer = gameObject()->AddComponent<MeshRenderer>();
    auto material = Material::Create(ShaderKind::Unlit, _color);
    material->blend = BlendMode::Alpha;
    material->cull = CullMode::Off;
    material->name = "TextMesh";
    _renderer->SetSharedMaterial(material);
    _renderer->material()->SetColor(_color);
    if (billboard && !gameObject()->GetComponent<Billboard>()) gameObject()->AddComponent<Billboard>();
    Rebuild();
}

void TextMesh::LateUpdate() {
    if (billboard && !gameObject()->GetComponent<Billboard>()) gameObject()->AddComponent<Billboard>()->Face();
    Refresh();
}

bool TextMesh::BuiltIsCurrent() const {
    const Key& k = _built;
    return _hasBuilt && k.text == _text && k.font == font.get() && k.fontSize == fontSize &&
           k.characterSize == characterSize && k.anchor == anchor && k.alignment == alignment &&
           k.lineSpacing == lineSpacing && k.effectKind == effect.kind && k.effectSize == effect.size &&
           effect.color == _builtEffectColor;
}

void TextMesh::Refresh() {
    if (!BuiltIsCurrent()) Rebuild();
}

void TextMesh::Rebuild() {
    _built = CurrentKey();
    _builtEffectColor = effect.color;
    _hasBuilt = true;

    TextSettings s;
    s.font = font.get();
    s.fontSize = std::clamp(fontSize, 4, Font::MaxPixelSize);
    s.alignH = alignment;
    s.lineSpacing = lineSpacing;
    // A program running without GL draws nothing: the size and the quad
    // matter, the pixels do not.
    Window* window = Window::Current();
    bool drawPixels = !window || window->hasGL();
    TextLayout layout;
    Vector2 size;
    if (drawPixels) {
        layout.Build(_text, s, {0, 0});
        size = {layout.preferredWidth(), layout.preferredHeight()};
    } else {
        size = SizeWithoutPixels(_text, s);
    }
    // Lines were aligned in a box of width 0: move them into the text's own width.
    float width = size.x, height = size.y;
    int pad = Margin + (effect.kind != TextEffect::Kind::None ? int(std::ceil(effect.size)) : 0);
    int tw = std::max(1, int(std::ceil(width)) + pad * 2), th = std::max(1, int(std::ceil(height)) + pad * 2);
    float shiftX = alignment == TextAlignH::Left ? 0 : alignment == TextAlignH::Center ? width * 0.5f : width;

    if (!drawPixels) tw = th = 1;
    if (!_texture) _texture = Texture::Create(tw, th, Color(1, 1, 1, 0));
    else if (drawPixels) _texture->Resize(tw, th, Color(1, 1, 1, 0));
    std::vector<uint8_t>& px = _texture->EditData();
    int outline = effect.kind == TextEffect::Kind::Outline ? std::clamp(int(std::lround(effect.size)), 1, 8) : 0;
    for (int pass = 0; pass < 2 && drawPixels; ++pass) {
        bool under = pass == 0;
        if (under && effect.kind == TextEffect::Kind::None) continue;
        for (const LaidGlyph& g : layout.glyphs()) {
            float x = g.x + shiftX + float(pad), b = g.baseline + float(pad);
            const Glyph& glyph = g.font->GetGlyph(g.codepoint, s.fontSize, under ? outline : 0);
            if (under && outline > 0) Blit(px, tw, th, glyph, x, b, effect.color);
            else if (under) Blit(px, tw, th, glyph, x + effect.size, b + effect.size, effect.color);
            else Blit(px, tw, th, glyph, x, b, Color::White());
        }
    }
    _texture->name = "TextMesh " + gameObject()->name();

    // The quad, with the anchor point at the origin; texture v grows downwards.
    float w = (std::ceil(width) + float(pad * 2)) * characterSize;
    float h = (std::ceil(height) + float(pad * 2)) * characterSize;
    int col = int(anchor) % 3, row = int(anchor) / 3;
    float x0 = -w * 0.5f * float(col), y1 = h * 0.5f * float(row);
    float x1 = x0 + w, y0 = y1 - h;
    _worldSize = {w, h};
    // The same quad as the last build's is left as it is.
    Vector4 corners{x0, y0, x1, y1};
    if (!_mesh || !(corners == _meshCorners)) {
        if (!_mesh) _mesh = Mesh::Create("TextMesh");
        _meshCorners = corners;
        _mesh->Clear();
        _mesh->SetVertices({{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}});
        _mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        _mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        _mesh->SetColor(Color::White());
        _mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        _mesh->RecalculateBounds();
    }
    if (_renderer) {
        _renderer->SetMesh(_mesh);
        _renderer->material()->SetMainTexture(_texture);
    }
}

}  // namespace meadow
