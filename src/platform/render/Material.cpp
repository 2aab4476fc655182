/*
 * Stores shading properties by name and works out from them how a draw is blended and ordered.
 * Colours and vectors share one map, so a name set as a colour can be read as a vector and the
 * other way round. The effective blend feeds the effective queue, so fading "_Color" also moves
 * the draw into the transparent bucket.
 */
#include "platform/render/Material.h"

#include "platform/render/Texture.h"

namespace meadow {

Material::Material(ShaderKind shader_, Color color) : shader(shader_) {
    SetColor("_Color", color);
    SetVector("_MainTex_ST", {1, 1, 0, 0});
}

std::shared_ptr<Material> Material::Create(ShaderKind shader, Color color) {
    return std::make_shared<Material>(shader, color);
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(shader);
    m->name = name;
    m->blend = blend;
    m->cull = cull;
    m->renderQueue = renderQueue;
    m->_floats = _floats;
    m->_vectors = _vectors;
    m->_keywords = _keywords;
    // Copies the references, so both materials share the same texture objects.
    m->_textures = _textures;
    return m;
}

void Material::SetFloat(const std::string& name_, float value) { _floats[name_] = value; }

float Material::GetFloat(const std::string& name_) const {
    auto it = _floats.find(name_);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& name_, Color c) { _vectors[name_] = {c.r, c.g, c.b, c.a}; }

Color Material::GetColor(const std::string& name_) const {
    auto it = _vectors.find(name_);
    if (it == _vectors.end()) return Color::Clear();
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

void Material::SetVector(const std::string& name_, Vector4 v) { _vectors[name_] = v; }

Vector4 Material::GetVector(const std::string& name_) const {
    auto it = _vectors.find(name_);
    return it == _vectors.end() ? Vector4{} : it->second;
}

void Material::EnableKeyword(const std::string& keyword) { _keywords.insert(keyword); }
void Material::DisableKeyword(const std::string& keyword) { _keywords.erase(keyword); }

void Material::SetTexture(const std::string& name_, std::shared_ptr<Texture> texture) {
    // Setting null removes the entry, so the map holds no null textures.
    if (texture)
        _textures[name_] = std::move(texture);
    else
        _textures.erase(name_);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name_) const {
    auto it = _textures.find(name_);
    return it == _textures.end() ? nullptr : it->second;
}

void Material::SetTextureScale(Vector2 scale) {
    // Scale and offset share one vector, so the half not being set is read back and kept.
    Vector4 st = GetVector("_MainTex_ST");
    SetVector("_MainTex_ST", {scale.x, scale.y, st.z, st.w});
}

void Material::SetTextureOffset(Vector2 offset) {
    Vector4 st = GetVector("_MainTex_ST");
    SetVector("_MainTex_ST", {st.x, st.y, offset.x, offset.y});
}

BlendMode Material::EffectiveBlend() const {
    // Alpha 0.5 turns Opaque into Alpha, while 0.9995 still counts as opaque. Additive is left as
    // it is.
    if (blend == BlendMode::Opaque && color().a < 0.999f) return BlendMode::Alpha;
    return blend;
}

int Material::EffectiveQueue() const {
    // An explicit queue, 0 included, wins even over transparency.
    if (renderQueue >= 0) return renderQueue;
    return IsTransparent() ? 3000 : 2000;
}

}  // namespace meadow
