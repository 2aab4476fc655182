#pragma once
// UIFactory: one-line builders for the usual UI elements (a canvas, a plain
// element, an image, a label, a button with a label, a scroll list with its
// content, a fill bar), so scene and panel code reads as a list of parts.
// Elements are centred on their parent's centre unless anchors are changed.
// Labels are made best-fit (see Text): they shrink, then wrap, to stay in their
// box; they are drawn in the display font (FontLibrary::Display).
#include <string>

#include "platform/engine/Math.h"

namespace meadow {

class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class ScrollList;
class Slider;
class Text;

class UIFactory {
public:
    static Canvas* CreateCanvas(const std::string& name = "Canvas");
    static RectTransform* CreateElement(const std::string& name, GameObject* parent, Vector2 size = {100, 100},
                                        Vector2 anchoredPosition = {});
    static Image* CreateImage(const std::string& name, GameObject* parent, Vector2 size,
                              Color color = Color::White(), Vector2 anchoredPosition = {});
    static Text* CreateText(const std::string& name, GameObject* parent, const std::string& text, int fontSize,
                            Vector2 size, Vector2 anchoredPosition = {});
    // A rounded button with a centred label (no label when `label` is empty).
    static Button* CreateButton(const std::string& name, GameObject* parent, Vector2 size,
                                const std::string& label = {}, Color color = Color::Bytes(98, 193, 114),
                                Vector2 anchoredPosition = {});
    // A vertical list; add rows under `list->content` (anchored at its top).
    static ScrollList* CreateScrollList(const std::string& name, GameObject* parent, Vector2 size,
                                        float contentHeight, Vector2 anchoredPosition = {});
    // A bar: background, fill stretched to the value; not interactable.
    static Slider* CreateFillBar(const std::string& name, GameObject* parent, Vector2 size, Color back, Color fill,
                                 Vector2 anchoredPosition = {});
};

}  // namespace meadow
