#pragma once
// TextMesh: text in the 3D world (a score over a block, a name tag). The text
// is laid out by the text engine, drawn into its own texture and shown on a
// quad in the object's x-y plane facing -z, with an unlit transparent
// material, so it works with the renderer's meshes like any other object.
// `billboard` keeps it turned to the camera; `anchor` says which point of the
// text sits at the object's position.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/TextLayout.h"

namespace meadow {

class Font;
class Mesh;
class MeshRenderer;
class Texture;

class TextMesh : public Component {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string text);
    Color color() const { return _color; }
    void SetColor(Color c);

    std::shared_ptr<Font> font;        // null: the library's default font
    int fontSize = 64;                 // pixels of the texture per line height unit
    float characterSize = 0.01f;       // world units per texture pixel
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignH alignment = TextAlignH::Center;  // of lines against each other
    float lineSpacing = 1.0f;
    TextEffect effect;
    bool billboard = false;            // face the camera every frame

    // The quad's size in world units (after the last rebuild).
    Vector2 worldSize() const { return _worldSize; }
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    // Rebuilds texture and quad now (done by LateUpdate after a change of any setting).
    void Rebuild();
    // Rebuilds now if a setting changed since the last build (what LateUpdate does).
    void Refresh();

    void Awake() override;
    void LateUpdate() override;

private:
    struct Key {
        std::string text;
        Font* font;
        int fontSize;
        float characterSize;
        TextAnchor anchor;
        TextAlignH alignment;
        float lineSpacing;
        TextEffect::Kind effectKind;
        float effectSize;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    // The last build is of the settings as they are (compared without a copy of the text).
    bool BuiltIsCurrent() const;

    std::string _text;
    Color _color = Color::White();
    std::shared_ptr<Texture> _texture;
    std::shared_ptr<Mesh> _mesh;
    MeshRenderer* _renderer = nullptr;
    Vector2 _worldSize;
    Vector4 _meshCorners;  // x0, y0, x1, y1 of the quad in the mesh
    Key _built{};
    bool _hasBuilt = false;
    Color _builtEffectColor;
};

}  // namespace meadow
