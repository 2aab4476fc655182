/*
 * Builds and runs the language picker: a card over a dimmed screen with one row per supported
 * language. Build creates the fixed parts, hidden, and hands them to the manager; the rows are
 * made later, by Start or by the first EnableHud. The position in _ListLanguages ties things
 * together: each row's click passes its index, and InstanceId holds the index of the marked row,
 * from which RefreshButtons repaints. A language change, whether tapped here or announced by the
 * RefreshLanguage event, ends in a repaint of the marks and the title.
 */
#include "core/UILanguageManager.h"

#include <algorithm>
#include <cmath>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameHooks.h"
#include "core/SoundManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

// Panel colours: a warm card, an orange ribbon, green for the language in use.
constexpr Color kCard = Color::Bytes(255, 248, 234);
constexpr Color kCardEdge = Color::Bytes(232, 196, 150);
constexpr Color kRibbon = Color::Bytes(255, 150, 52);
constexpr Color kRibbonDark = Color::Bytes(214, 104, 30);
constexpr Color kRow = Color::White();
constexpr Color kRowBase = Color::Bytes(222, 206, 186);
constexpr Color kRowText = Color::Bytes(96, 66, 46);
constexpr Color kSelected = Color::Bytes(92, 190, 102);
constexpr Color kSelectedBase = Color::Bytes(56, 146, 70);
constexpr Color kClose = Color::Bytes(238, 86, 82);

constexpr Vector2 kCardSize{600, 1000};
constexpr Vector2 kRowSize{520, 100};
constexpr float kRowStep = 116;  // row height plus the gap, canvas pixels

// A white tick on a clear square (the selected row's mark), made once.
std::shared_ptr<Sprite> TickSprite() {
    // The lambda runs on the first call only; the rows then share one texture.
    static std::shared_ptr<Sprite> sprite = [] {
        const int size = 96;
        auto t = Texture::Create(size, size, Color(1, 1, 1, 0));
        std::vector<uint8_t>& px = t->EditData();
        // Corner points of the two strokes, a to b and b to c, in shares of the texture's size.
        const Vector2 a{0.22f, 0.52f}, b{0.42f, 0.72f}, c{0.80f, 0.30f};
        auto segment = [](Vector2 p, Vector2 s, Vector2 e) {
            Vector2 d = e - s, q = p - s;
            // Share of the way along the stroke where p projects, held to 0..1 so that points
            // beyond an end measure to that end, which rounds the stroke's tips.
            float h = std::clamp((q.x * d.x + q.y * d.y) / (d.x * d.x + d.y * d.y), 0.0f, 1.0f);
            float dx = q.x - d.x * h, dy = q.y - d.y * h;
            return std::sqrt(dx * dx + dy * dy);
        };
        const float half = 0.075f;  // stroke half width, of the size
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Samples at the pixel's centre, hence the half.
                Vector2 p{(float(x) + 0.5f) / size, (float(y) + 0.5f) / size};
                float d = std::min(segment(p, a, b), segment(p, b, c)) - half;
                // d is negative inside the stroke; times size it is in pixels. Opacity falls from
                // 1 to 0 over one pixel around the edge: d = 0.0025 is 0.24 pixels outside, giving
                // 0.26 and a byte of 66.
                float alpha = Mathf::Clamp01(0.5f - d * size);
                // Only the fourth byte, the opacity, is written. The colour stays white, so the
                // image that shows the sprite can tint it.
                px[(size_t(y) * size + size_t(x)) * 4 + 3] = uint8_t(std::lround(alpha * 255));
            }
        t->name = "tick";
        return Sprite::Create(t);
    }();
    return sprite;
}

// A rounded slab with a darker base a few pixels below it, for a pressable look.
Image* Slab(const std::string& name, GameObject* parent, Vector2 size, Color face, Color base, float radius,
            float depth, Vector2 position = {}, Image** baseOut = nullptr) {
    // The base is created before the face so that the face covers it, leaving only a strip of
    // depth pixels showing below.
    Image* under = UIFactory::CreateImage(name + "Base", parent, size, base, position + Vector2{0, -depth});
    under->SetRoundedRect(radius);
    under->raycastTarget = false;
    if (baseOut) *baseOut = under;
    Image* top = UIFactory::CreateImage(name, parent, size, face, position);
    top->SetRoundedRect(radius);
    return top;
}

// The button template: face with its base, the badge, the name and the tick.
GameObject* MakeLanguageButton(GameObject* parent) {
    // The root is 8 taller than the row to hold the base too: the face, raised by 4, spans −46 to
    // 54 and the base, 7 lower, −53 to 47, both inside −54 to 54.
    RectTransform* root = UIFactory::CreateElement("ButtonLanguage", parent, {kRowSize.x, kRowSize.y + 8});
    GameObject* go = root->gameObject();
    Image* base = nullptr;
    Image* face = Slab("Face", go, kRowSize, kRow, kRowBase, 30, 7, {0, 4}, &base);
    // Across the 520 wide face the parts stay apart: icon −241 to −167, label −130 to 170, mark
    // 179 to 237.
    Image* icon = UIFactory::CreateImage("Icon", face->gameObject(), {74, 74}, Color::White(), {-kRowSize.x / 2 + 56, 0});
    icon->raycastTarget = false;
    Text* label = UIFactory::CreateText("Label", face->gameObject(), "", 38, {300, 80}, {20, 0});
    label->alignH = TextAlignH::Left;
    label->alignV = TextAlignV::Middle;
    label->wrap = false;
    // As with the icon and the mark, the label lets taps through to the face below.
    label->raycastTarget = false;
    Image* mark = UIFactory::CreateImage("Selected", face->gameObject(), {58, 58}, Color::White(),
                                         {kRowSize.x / 2 - 52, 0});
    mark->SetCircle();
    mark->raycastTarget = false;
    Image* tick = UIFactory::CreateImage("Tick", mark->gameObject(), {46, 46}, kSelectedBase);
    tick->sprite = TickSprite();
    tick->raycastTarget = false;

    auto* view = go->AddComponent<UILanguageButton>();
    view->button = go->AddComponent<Button>();
    view->button->targetGraphic = face;
    view->face = face;
    view->faceBase = base;
    view->icon = icon;
    view->label = label;
    // The tick is a child of the mark, so switching this one object shows or hides both.
    view->mark = mark->gameObject();
    // Comes after the parts are assigned, since SetSelected skips those still null.
    view->SetSelected(false);
    return go;
}

}  // namespace

// Swaps the colours of face, base and label and shows the mark. Each part is checked, so a
// template may leave some out.
void UILanguageButton::SetSelected(bool selected) {
    _selected = selected;
    if (face) face->color = selected ? kSelected : kRow;
    if (faceBase) faceBase->color = selected ? kSelectedBase : kRowBase;
    if (label) {
        label->color = selected ? Color::White() : kRowText;
        label->effect = selected ? TextEffect{TextEffect::Kind::Shadow, Color(0, 0.25f, 0, 0.35f), 2} : TextEffect{};
    }
    if (mark) mark->SetActive(selected);
}

GameObject* UILanguageManager::Build(GameObject* parentCanvas) {
    RectTransform* rootRect = UIFactory::CreateElement("UILanguageManager", parentCanvas);
    rootRect->Stretch();
    GameObject* root = rootRect->gameObject();
    auto* manager = root->AddComponent<UILanguageManager>();

    RectTransform* hub = UIFactory::CreateElement("Hub", root);
    hub->Stretch();
    // The dim layer takes every tap outside the card, so the field behind gets none.
    Image* dim = UIFactory::CreateImage("Dim", hub->gameObject(), {720, 1280}, Color(0.05f, 0.07f, 0.12f, 0.6f));
    dim->rectTransform()->Stretch();

    // The card is an element of its own because EnableHud scales it as it opens, while the dim
    // layer keeps its full size.
    RectTransform* card = UIFactory::CreateElement("Card", hub->gameObject(), kCardSize, {0, -20});
    Image* shadow = UIFactory::CreateImage("Shadow", card->gameObject(), kCardSize + Vector2{12, 12},
                                           Color(0, 0, 0, 0.28f), {0, -14});
    shadow->SetRoundedRect(56);
    // 12 larger than the face in both directions, so a rim of 6 shows on each side; the radius of
    // 56 is the face's 50 plus that rim.
    Image* edge = UIFactory::CreateImage("Edge", card->gameObject(), kCardSize + Vector2{12, 12}, kCardEdge);
    edge->SetRoundedRect(56);
    Image* face = UIFactory::CreateImage("Face", card->gameObject(), kCardSize, kCard);
    face->SetRoundedRect(50);

    // The ribbon with the title, over the card's top edge.
    const float top = kCardSize.y / 2;
    // Centred 6 below the card's top edge and 112 high, so it stands 50 above the card.
    Slab("Ribbon", card->gameObject(), {520, 112}, kRibbon, kRibbonDark, 40, 10, {0, top - 6});
    // Left empty here; RefreshLanguage fills it in the current language.
    Text* title = UIFactory::CreateText("Title", card->gameObject(), "", 54, {460, 100}, {0, top - 4});
    title->alignH = TextAlignH::Center;
    title->alignV = TextAlignV::Middle;
    title->wrap = false;
    title->raycastTarget = false;
    title->color = Color::White();
    title->effect = {TextEffect::Kind::Outline, kRibbonDark, 3};

    // The close button at the card's top-right corner.
    Image* closeRing = UIFactory::CreateImage("CloseRing", card->gameObject(), {96, 96}, Color::White(),
                                              {kCardSize.x / 2 - 18, top - 14});
    // The ring is 96 wide and the button 82, which leaves a white rim of 7 around it.
    closeRing->SetCircle();
    closeRing->raycastTarget = false;
    Button* close = UIFactory::CreateButton("ButtonClose", card->gameObject(), {82, 82}, {}, kClose,
                                            {kCardSize.x / 2 - 18, top - 14});
    close->gameObject()->GetComponent<Image>()->SetCircle();
    Image* cross = UIFactory::CreateImage("Icon", close->gameObject(), {50, 50}, Color::White());
    cross->SetIcon(Icon::Close);
    cross->raycastTarget = false;
    // The raw pointer is fine while button and manager sit under the same root and go together.
    close->onClick.AddListener([manager] { manager->OnClickClose(); });

    // The language list, scrolling when it holds more rows than fit.
    ScrollList* list = UIFactory::CreateScrollList("GroupButtonLanguage", card->gameObject(), {kRowSize.x + 20, 830},
                                                   0, {0, -42});
    // Rows scrolled past the list's edge must not show over the ribbon or below the card. Seven
    // rows need 820 of the 830 available; an eighth makes it 936 and the list scrolls.
    list->gameObject()->GetComponent<RectTransform>()->clipChildren = true;

    manager->_TransformHub = hub->gameObject();
    manager->_TransformCard = card->gameObject();
    manager->_GroupButtonLanguage = list->content->gameObject();
    // The template is a function, called once per row by CreateButtons.
    manager->_TransformButtonLanguage = MakeLanguageButton;
    manager->_LabelLanguage = title;
    manager->_ButtonClose = close;
    // Only the hub is switched off. The root with the manager stays active, so the manager can
    // work while the panel is hidden.
    hub->gameObject()->SetActive(false);
    return root;
}

void UILanguageManager::OnSingletonAwake() {
    // SelectCurrent must come first, as RefreshButtons paints from the InstanceId it sets. The
    // callback captures this, so the subscription must not outlive the manager.
    _refreshSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                               [this](const std::any&) {
                                                                   SelectCurrent();
                                                                   RefreshButtons();
                                                                   RefreshLanguage();
                                                               });
}

void UILanguageManager::Start() {
    // EnableHud makes the same check, so whichever runs first builds the rows and the other leaves
    // them.
    if (_ListLanguages.empty()) CreateButtons();
}

void UILanguageManager::CreateButtons() {
    // Old rows go before anything can fail, so an early return leaves an empty list and no
    // pointers to destroyed buttons.
    for (UILanguageButton* b : _ListLanguages) GameObject::Destroy(b->gameObject());
    _ListLanguages.clear();
    if (!_GroupButtonLanguage || !_TransformButtonLanguage) {
        Log::Error("[UILanguageManager] No button template or group; no language buttons");
        return;
    }
    // Counts only the rows really made, so a skipped language leaves no gap.
    int row = 0;
    for (const std::string& code : ApplicationLanguage::GetSupportLanguage()) {
        // A code the game does not know would be saved and read back as English.
        if (!LanguageEnums::IsKnownCode(code)) {
            Log::Warning("[UILanguageManager] Language " + code + " has no id; no button");
            continue;
        }
        GameObject* go = _TransformButtonLanguage(_GroupButtonLanguage);
        auto* view = go ? go->GetComponent<UILanguageButton>() : nullptr;
        if (!view) {
            Log::Error("[UILanguageManager] The button template made no language button");
            // An object without the view would otherwise stay in the group as a stray row.
            if (go) GameObject::Destroy(go);
            continue;
        }
        const LanguageEnums::LanguageId id = LanguageEnums::GetLanguageId(code);
        go->SetName("ButtonLanguage_" + code);
        view->languageCode = code;
        if (view->icon) view->icon->sprite = _LanguageIcon.GetIcon(id);
        if (view->label) view->label->SetText(std::string(LanguageEnums::GetLanguageName(id)));
        if (auto* rect = go->GetComponent<RectTransform>()) {
            // Rows hang from the top centre of the content, at −4, −120, −236 and so on. Each is
            // 108 high, so 8 stay free between them.
            rect->SetAnchors({0.5f, 1}, {0.5f, 1});
            rect->SetPivot({0.5f, 1});
            rect->SetAnchoredPosition({0, -float(row) * kRowStep - 4});
        }
        // Taken before push_back, so it is the place this view is about to get. It stays right
        // because the list is only ever rebuilt as a whole.
        const int index = int(_ListLanguages.size());
        if (view->button) view->button->onClick.AddListener([this, index] { OnClickLanguage(index); });
        go->SetActive(true);
        _ListLanguages.push_back(view);
        ++row;
    }
    // Three rows give 356: the last ends at 344, which leaves 12 below it.
    if (auto* content = _GroupButtonLanguage->GetComponent<RectTransform>())
        content->SetHeight(float(row) * kRowStep + 8);
    SelectCurrent();
    RefreshButtons();
}

// The tap sound comes before the change, so it is heard even when the language cannot be loaded.
// Only a successful change moves the mark and rewrites the title.
void UILanguageManager::OnClickLanguage(int index) {
    if (index < 0 || index >= int(_ListLanguages.size())) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // A table that does not load changes nothing: the mark stays on the language in use.
    if (!ApplicationLanguage::ChangeLanguage(_ListLanguages[size_t(index)]->languageCode)) return;
    InstanceId = index;
    RefreshButtons();
    RefreshLanguage();
}

void UILanguageManager::OnClickClose() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    DisableHud();
}

void UILanguageManager::SelectCurrent() {
    const std::string current = ApplicationLanguage::CurrentLanguage();
    // Stays −1 when no row has the current language, and RefreshButtons then marks none. If a code
    // were listed twice, the last row would win.
    InstanceId = -1;
    for (size_t i = 0; i < _ListLanguages.size(); ++i)
        if (_ListLanguages[i]->languageCode == current) InstanceId = int(i);
}

void UILanguageManager::RefreshButtons() {
    for (size_t i = 0; i < _ListLanguages.size(); ++i) _ListLanguages[i]->SetSelected(int(i) == InstanceId);
}

void UILanguageManager::RefreshLanguage() {
    // The text is read again on each call because it changes with the language. Row names are set
    // once in CreateButtons.
    if (_LabelLanguage) _LabelLanguage->SetText(ApplicationLanguage::Text_label_language);
}

// Gives null for a code without a row. The pointer holds only until CreateButtons runs again and
// destroys the rows.
UILanguageButton* UILanguageManager::FindButton(const std::string& languageCode) const {
    for (UILanguageButton* b : _ListLanguages)
        if (b->languageCode == languageCode) return b;
    return nullptr;
}

// Opens the panel, or just refreshes it when it is already open: the opening animation is skipped
// then, while marks and title are still brought up to date.
void UILanguageManager::EnableHud() {
    if (_ListLanguages.empty()) CreateButtons();
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    if (_TransformHub) _TransformHub->SetActive(true);
    if (_TransformCard && !IsEnable) {
        Transform* t = _TransformCard->transform();
        // A tween left on the card would fight the new one over the scale. The card then grows
        // from 0.6 to full size in a quarter of a second, swinging slightly past it.
        Tweens::Kill(t);
        t->SetLocalScale(Vector3::One() * 0.6f);
        Tweens::Scale(t, 1.0f, 0.25f)->SetEase(Ease::OutBack)->SetUpdate(true);
    }
    GameHooks::SetWorldTouch(false);
    SelectCurrent();
    RefreshButtons();
    RefreshLanguage();
    // Set last, because the animation above depends on the old value.
    IsEnable = true;
}

void UILanguageManager::DisableHud() {
    // Without this guard, a call on a closed panel would turn the world's touch back on while
    // something else may be keeping it off.
    if (!IsEnable) return;
    // Cleared before the dialog is released, so a call coming back here from UnSetDialog would
    // stop at the guard.
    IsEnable = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    // Ends an opening animation still under way; the next EnableHud sets the starting scale
    // afresh.
    if (_TransformCard) Tweens::Kill(_TransformCard->transform(), true);
    if (_TransformHub) _TransformHub->SetActive(false);
    GameHooks::SetWorldTouch(true);
}

}  // namespace meadow
