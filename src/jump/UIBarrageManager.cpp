/*
 * Shows short localized lines that drift one at a time across a band near the top of a canvas.
 * Build creates the widgets and settings; Start picks the scene's lines and schedules the first
 * pass. ShowBarrage chooses a line and places it out of sight, MoveAcross measures it and slides
 * it over, and the end of the slide schedules the next ShowBarrage. This chain of delayed calls
 * keeps the loop going, so a step that returns without scheduling another ends it.
 */
#include "jump/UIBarrageManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/JsonRead.h"
#include "platform/storage/Resources.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

constexpr float Padding = 26;
constexpr float LineHeight = 54;

// Drops empty texts, so a language that fills in only some of the lines never yields a blank pass.
std::vector<std::string> Present(std::initializer_list<const std::string*> texts) {
    std::vector<std::string> out;
    for (const std::string* t : texts)
        if (t && !t->empty()) out.push_back(*t);
    return out;
}

}  // namespace

UIBarrageManager* UIBarrageManager::Build(GameObject* canvas, bool isMainScene, int timeInterval, float fromTop) {
    RectTransform* band = UIFactory::CreateElement("Barrage", canvas, {720, LineHeight});
    band->SetAnchors({0, 1}, {1, 1});
    band->SetPivot({0.5f, 0.5f});
    band->SetSizeDelta({0, LineHeight});
    band->SetAnchoredPosition({0, -fromTop});
    auto* barrage = band->gameObject()->AddComponent<UIBarrageManager>();

    // The moving container: its left edge at its anchored x, sized to its line.
    RectTransform* content = UIFactory::CreateElement("Content", band->gameObject(), {200, LineHeight});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetPivot({0, 0.5f});
    // With anchor and pivot at the left edge, x is the distance of the line's left end from the
    // band's left side; MoveAcross relies on this for its start and end points.
    content->SetAnchoredPosition({ReferenceWidth, 0});
    Image* pill =
        UIFactory::CreateImage("Pill", content->gameObject(), {200, LineHeight}, Color(0.08f, 0.06f, 0.2f, 0.42f));
    pill->rectTransform()->Stretch();
    pill->SetRoundedRect(LineHeight * 0.5f);
    // Neither the pill nor the text takes pointer input, so the line does not block controls
    // beneath it.
    pill->raycastTarget = false;
    Text* text = UIFactory::CreateText("Text", content->gameObject(), "", 30, {200, LineHeight});
    text->rectTransform()->Stretch(Padding, 0, Padding, 0);
    text->alignH = TextAlignH::Center;
    text->alignV = TextAlignV::Middle;
    text->wrap = false;
    text->bestFit = false;
    text->color = Color::White();
    text->raycastTarget = false;
    text->effect = {TextEffect::Kind::Outline, Color(0.12f, 0.08f, 0.3f, 0.7f), 2};
    content->gameObject()->SetActive(false);

    // These fields are filled in after AddComponent, so Awake must not depend on them; the scene's
    // list is picked in Start.
    barrage->_RectTransformContent = content;
    barrage->_TextContent = text;
    barrage->_IsMainScene = isMainScene;
    barrage->_TimeInterval = std::max(0, timeInterval);
    return barrage;
}

namespace {

constexpr int MaxInterval = 600;

// The authored pause of a scene ("main" or "stage"), or an explanation of why it is unusable.
bool ReadInterval(const std::string& text, const char* scene, int& seconds, std::string& problem) {
    nlohmann::json doc;
    if (!JsonRead::Parse(text, doc) || !doc.is_object()) {
        problem = std::string(UIBarrageManager::File) + ": not a JSON object";
        return false;
    }
    // A missing scene becomes a null value, which fails the object test below and gets the same
    // message as a malformed one.
    const nlohmann::json& s = doc.contains(scene) ? doc[scene] : nlohmann::json();
    if (!s.is_object() || !s.contains("interval") || !JsonRead::Whole(s["interval"], 0, MaxInterval, seconds)) {
        problem = std::string(UIBarrageManager::File) + ": " + scene + ".interval: needs whole seconds 0.." +
                  std::to_string(MaxInterval);
        return false;
    }
    return true;
}

}  // namespace

// A file that cannot be loaded gives the fallback silently; one that loads but has no usable
// interval also logs the reason.
int UIBarrageManager::AuthoredInterval(bool isMainScene, int fallback) {
    std::string text, problem;
    int seconds = fallback;
    if (!Resources::LoadText(File, text)) return fallback;
    if (!ReadInterval(text, isMainScene ? "main" : "stage", seconds, problem)) {
        Log::Error("[UIBarrageManager] " + problem);
        return fallback;
    }
    return seconds;
}

std::vector<std::string> UIBarrageManager::CheckData() {
    std::vector<std::string> problems;
    std::string text, problem;
    // Unlike AuthoredInterval, a missing file counts as a problem here.
    if (!Resources::LoadText(File, text)) return {std::string(File) + ": missing"};
    int seconds = 0;
    for (const char* scene : {"main", "stage"})
        if (!ReadInterval(text, scene, seconds, problem)) problems.push_back(problem);
    return problems;
}

int UIBarrageManager::PassSeconds(float width, float canvasWidth) {
    // Converts the line's width to reference units: on a canvas twice ReferenceWidth, a 300 wide
    // line counts as 150. A canvas width of 1 or less skips the division and counts the line as 0.
    float w = canvasWidth > 1 ? std::max(0.0f, width) * ReferenceWidth / canvasWidth : 0.0f;
    // The distance is the full reference width plus the line itself, so longer lines get more
    // time. Integer division drops the fraction, leaving whole seconds.
    return int(ReferenceWidth + w) / int(ReferenceSpeed);
}

void UIBarrageManager::ReadLines() {
    _ArrBarrageContent_Stage =
        Present({&ApplicationLanguage::Text_BarrageContent_Stage_1, &ApplicationLanguage::Text_BarrageContent_Stage_2,
                 &ApplicationLanguage::Text_BarrageContent_Stage_3});
    _ArrBarrageContent_Main =
        Present({&ApplicationLanguage::Text_BarrageContent_Main_1, &ApplicationLanguage::Text_BarrageContent_Main_2});
}

void UIBarrageManager::Awake() {
    ReadLines();
    // Its own draws, seeded from where the game's generator stands without
    // drawing from it: the meadow and the course draw exactly as they would
    // without the line.
    Random::State state = Random::GetState();
    // Folds the four state words into one seed, pairing them by XOR for the upper and lower
    // halves.
    _rng.Seed((uint64_t(state.s[0] ^ state.s[2]) << 32) | (state.s[1] ^ state.s[3]));
}

void UIBarrageManager::Start() {
    HandleStateRefreshLanguage = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any& param) { OnRefreshLanguage(param); });
    // Called once directly, because Awake fills the two source lists but not ArrBarrageContent,
    // which ShowBarrage draws from.
    OnRefreshLanguage({});
    Invoke(
        "InvokeShowBarrage", [this] { InvokeShowBarrage(); }, FirstDelay);
}

void UIBarrageManager::OnRefreshLanguage(const std::any&) {
    ReadLines();
    // Only the list changes: a line already on its way keeps its old text, and the new language
    // appears with the next pass.
    ArrBarrageContent = _IsMainScene ? _ArrBarrageContent_Main : _ArrBarrageContent_Stage;
}

void UIBarrageManager::InvokeShowBarrage() { ShowBarrage(); }

float UIBarrageManager::CanvasWidth() const {
    RectTransform* content = _RectTransformContent.Get();
    Transform* parent = content ? content->transform()->parent() : nullptr;
    RectTransform* band = parent ? RectTransform::Of(parent->gameObject()) : nullptr;
    float w = band ? band->rect().width : 0;
    // A missing band or one without a usable width counts as 720, the width Build created it with.
    return w > 1 ? w : 720;
}

void UIBarrageManager::ShowBarrage() {
    RectTransform* content = _RectTransformContent.Get();
    Text* text = _TextContent.Get();
    if (!content || !text) return;
    // The retry waits at least 1 s even when the pause is 0, so an empty list is not polled
    // without a break.
    if (ArrBarrageContent.empty()) {
        // Nothing to say in this language: try again after the pause.
        Invoke(
            "InvokeShowBarrage", [this] { InvokeShowBarrage(); }, float(std::max(1, _TimeInterval)));
        return;
    }
    _current = ArrBarrageContent[size_t(_rng.Range(0, int(ArrBarrageContent.size())))];
    ++_passes;
    text->SetText(_current);
    // Off screen until it is measured and placed.
    Vector2 at = content->anchoredPosition();
    // The left end goes a full ReferenceWidth beyond the band's right side, so activating the
    // object shows nothing yet.
    content->SetAnchoredPosition({CanvasWidth() + ReferenceWidth, at.y});
    content->gameObject()->SetActive(true);
    // The width is read only after this delay, once the new text has been set and its object is
    // active.
    Invoke(
        "MoveAcross", [this] { MoveAcross(); }, MeasureDelay);
}

void UIBarrageManager::MoveAcross() {
    RectTransform* content = _RectTransformContent.Get();
    Text* text = _TextContent.Get();
    if (!content || !text) return;
    // Padding is added on both sides to match the text's inset in the pill: a text 300 wide gives
    // a line of 352.
    float width = text->preferredWidth() + 2 * Padding;
    content->SetSizeDelta({width, LineHeight});
    float screen = CanvasWidth();
    Vector2 at = content->anchoredPosition();
    content->SetAnchoredPosition({screen, at.y});
    Ref<RectTransform> ref = content;
    // Moves the left end from the band's right side to minus the line's width, where the right end
    // has just left the screen. A 352 wide line on a 720 band travels 1072 units.
    Tweens::To([screen] { return screen; },
               [ref](float x) {
                   if (RectTransform* r = ref.Get()) r->SetAnchoredPosition({x, r->anchoredPosition().y});
               },
               -width, float(PassSeconds(width, screen)))
        ->SetEase(Ease::Linear)
        ->SetTarget(content->gameObject())
        ->SetOwner(this)
        ->OnComplete([this, ref] {
            // The content is held by a Ref and checked again, since it may have been destroyed
            // during the slide.
            if (RectTransform* r = ref.Get()) r->gameObject()->SetActive(false);
            _current.clear();
            // The pause runs from the end of a pass, not from its start, so two lines never
            // overlap, even with a pause of 0.
            Invoke(
                "InvokeShowBarrage", [this] { InvokeShowBarrage(); }, float(_TimeInterval));
        });
}

}  // namespace meadow
