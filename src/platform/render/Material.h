#pragma once
// Material: how a mesh is shaded: a shader kind, the main colour "_Color"
// (its alpha below 1 makes the draw transparent), named float and vector
// properties, keywords and named textures ("_MainTex"). Renderers share a
// material through std::shared_ptr; Clone() gives an independent copy.
//
// Properties the shaders read:
//   "_Color"               main colour (times vertex colour and "_MainTex")
//   "_MainTex"             main texture; "_MainTex_ST" vector = (scale x, scale y, offset x, offset y)
//   "_CompressLengthInY"   squashes the mesh along its y by this fraction (up to 0.95) towards
//                          y = "_CompressPivotY" (object space), bulging x and z a little;
//                          negative values stretch it (thinner), as a springing-back overshoot does
//   "_CompressLengthInZ"   the same along z (bulging x and y)
//   keyword "_GLOWSET_OPEN" draws an inverted-hull outline of width "_OutlineWidth" (world
//                          units, default 0.06) in "_GlowColor" (default warm white), softly pulsing
//   keyword "_VERTEXBLEND" (VertexLit): colour = r*"_LayerColor0" + g*"_LayerColor1" +
//                          b*"_LayerColor2" + a*"_LayerColor3" of the vertex colour weights
// Text and images in the world: ShaderKind::Unlit, SetMainTexture(atlas), BlendMode::Alpha.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/Math.h"

namespace meadow {

class Texture;

enum class ShaderKind : uint8_t {
    Lit,       // flat-shaded low-poly lighting (face normals), sun + hemisphere ambient + fog
    VertexLit, // smooth lighting from the mesh normals, vertex colours (terrain, soft shapes)
    Unlit,     // colour x texture x vertex colour, no light (text, sky props, UI in the world)
    Particle,  // unlit, vertex colour; without a texture a soft round dot
};

enum class BlendMode : uint8_t { Opaque, Alpha, Additive };
enum class CullMode : uint8_t { Back, Front, Off };

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, Color color = Color::White());
    static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Lit, Color color = Color::White());
    // An independent copy (properties, keywords, texture references).
    std::shared_ptr<Material> Clone() const;

    std::string name = "Material";
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    // Draw order bucket: below 2500 opaque, front to back; from 2500 transparent, back to front.
    // -1 = from the blend mode (2000 opaque, 3000 transparent).
    int renderQueue = -1;

    // Main colour ("_Color").
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }

    // Named properties; a missing one reads as 0 (floats) / clear (colours) / zero (vectors).
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return _floats.count(name) != 0; }
    void SetColor(const std::string& name, Color c);
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 v);
    Vector4 GetVector(const std::string& name) const;
    bool HasVector(const std::string& name) const { return _vectors.count(name) != 0; }
    void SetInt(const std::string& name, int value) { SetFloat(name, float(value)); }
    int GetInt(const std::string& name) const { return int(GetFloat(name)); }

    // Keywords switch shader features on and off.
    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const { return _keywords.count(keyword) != 0; }
    const std::set<std::string>& keywords() const { return _keywords; }

    // Textures by name; "_MainTex" is the main one.
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    void SetTextureScale(Vector2 scale);
    void SetTextureOffset(Vector2 offset);

    // Blending as drawn: an opaque material with colour alpha below 1 draws as Alpha.
    BlendMode EffectiveBlend() const;
    bool IsTransparent() const { return EffectiveBlend() != BlendMode::Opaque; }
    int EffectiveQueue() const;

private:
    std::map<std::string, float> _floats;
    std::map<std::string, Vector4> _vectors;
    std::set<std::string> _keywords;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
};

}  // namespace meadow
