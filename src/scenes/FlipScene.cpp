/*
 * Builds the bottle flip scene from code: light, camera, managers, the bottle with its body and
 * collider, the landing dust, the world and the HUD. BuildFlipScene creates these objects in turn
 * and joins them by pointers and callbacks. Buttons call the component of their own screen, the
 * bottle's landing and kick events drive the dust and the squash of the model, and the world's
 * level event refreshes the HUD and the camera. BuildHud creates its texts mostly empty and hands
 * their pointers to the screen components, so the captions are filled from outside this code.
 */
#include "scenes/FlipScene.h"

#include <algorithm>
#include <memory>

#include "FlipJump/BottleControl.h"
#include "FlipJump/BottlesSettings.h"
#include "FlipJump/FlipCamera.h"
#include "FlipJump/FlipGameData.h"
#include "FlipJump/FlipRelifePosManager.h"
#include "FlipJump/FlipScreens.h"
#include "FlipJump/GamePlayControl.h"
#include "FlipJump/RoomBuilder.h"
#include "FlipJump/RoomCatalogue.h"
#include "FlipJump/RoomDef.h"
#include "FlipJump/RoomProps.h"
#include "FlipJump/WorldControl.h"
#include "core/AnimalModels.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/ItemNodeImage.h"
#include "core/PlayerData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "scenes/CoreViews.h"

namespace meadow {
namespace {

// Channels are bytes from 0 to 255. Alpha defaults to fully opaque; 150, as on the dimmed screens,
// is about 59 percent.
constexpr Color Rgb(int r, int g, int b, int a = 255) { return Color::Bytes(r, g, b, a); }

void IndoorLight() {
    // The settings are static and outlive a scene, so the reset has to come first: placed after
    // the assignments it would undo them.
    RenderSettings::Reset();
    RenderSettings::sunDirection = {-0.35f, -0.8f, 0.5f};
    RenderSettings::sunColor = {1.0f, 0.96f, 0.88f};
    RenderSettings::sunIntensity = 0.7f;
    RenderSettings::ambientSkyColor = {0.86f, 0.86f, 0.9f};
    RenderSettings::ambientGroundColor = {0.6f, 0.52f, 0.46f};
    RenderSettings::ambientIntensity = 0.8f;
    RenderSettings::fog = false;
    RenderSettings::skyTopColor = {0.98f, 0.9f, 0.82f};
    RenderSettings::skyHorizonColor = {0.98f, 0.94f, 0.9f};
}

// The bottle models: the animal of each merge level, standing in the bottle's box.
const BottlesSettings& Bottles() {
    // Built once, on the first call, and kept for the life of the program. BuildFlipScene stores
    // the address in the bottle, so this must not become a local or temporary object.
    static BottlesSettings settings = [] {
        BottlesSettings s;
        for (int level = 1; level <= AnimalModels::LevelCount; ++level) {
            BottleData d;
            // Levels count from 1 and the enum values from 0, so level 1 becomes EBottleType(0).
            d.bottleType = EBottleType(level - 1);
            d.groupType = EBottleGroupType::ForCurrency;
            // The factory runs long after the loop has ended, so it captures level by value; a
            // reference would dangle.
            d.bottlePrefab = [level](GameObject* parent) {
                GameObject* holder = GameObject::Create("BottleModel", parent);
                // The floor of 0.3 keeps the division below from blowing up on a flat or empty
                // model: the scale is at most 1.05 / 0.3 = 3.5. A model 2.1 high gets 0.5 and ends
                // 1.05 high, about the height of the collider; one below 0.3 stays shorter than
                // that.
                float h = std::max(0.3f, AnimalModels::ModelHeight(level));
                float scale = 1.05f / h;
                holder->transform()->SetLocalScale(Vector3::One() * scale);
                holder->transform()->SetLocalEulerAngles({0, 125, 0});  // facing the throw, turned to the camera
                // The manager is looked up on each call instead of being captured, because these
                // settings are cached across scenes and must not hold on to a pointer. Without a
                // manager the model comes straight from ItemNodeImage.
                ApplicationManager* app = ApplicationManager::Instance();
                Instantiate(app ? app->GetItemObj(level) : ItemNodeImage::Game().GetObj(level), holder);
                return holder;
            };
            s.bottleList.push_back(std::move(d));
        }
        return s;
    }();
    return settings;
}

// Both anchor corners get the same point, so the element keeps its own size when the parent
// changes shape. For example {0.5, 1} ties it to the middle of the top edge. A null component, or
// one without a RectTransform, is left alone.
void Anchor(Component* c, Vector2 anchor) {
    if (!c) return;
    if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) rt->SetAnchors(anchor, anchor);
}

// Centres the text both ways; a caller that needs something else changes the returned text, as the
// coin amount does with its left alignment.
Text* Label(GameObject* parent, const std::string& s, int size, Vector2 box, Vector2 at, Color color = Color::White()) {
    Text* t = UIFactory::CreateText("Label", parent, s, size, box, at);
    t->alignH = TextAlignH::Center;
    t->alignV = TextAlignV::Middle;
    t->color = color;
    return t;
}

// Changes the text in place and returns the same pointer, so it can wrap a Label call within one
// expression.
Text* Outlined(Text* t) {
    t->effect.kind = TextEffect::Kind::Outline;
    t->effect.color = Rgb(60, 40, 30, 170);
    return t;
}

// The button gets no caption of its own; a separate outlined label is laid over it, 20 narrower
// and 10 lower than the button, so 420 x 100 leaves 400 x 90 for the text. The label pointer goes
// out through `label`, letting the screen component set the words later; null is accepted when
// nobody needs it.
Button* Btn(GameObject* parent, const char* name, Vector2 size, Color color, Vector2 at, std::function<void()> fn,
            Text** label, int fontSize = 34) {
    Button* b = UIFactory::CreateButton(name, parent, size, "", color, at);
    b->onClick.AddListener(std::move(fn));
    Text* t = Outlined(Label(b->gameObject(), "", fontSize, {size.x - 20, size.y - 10}, {0, 0}));
    if (label) *label = t;
    return b;
}

// Returns the object and not the image, since callers use it as the parent of further elements.
GameObject* Panel(GameObject* parent, const char* name, Vector2 size, Color color, Vector2 at = {}) {
    Image* p = UIFactory::CreateImage(name, parent, size, color, at);
    p->SetRoundedRect(36);
    return p->gameObject();
}

// Anchors on opposite corners with a zero size delta stretch the image over its whole parent; the
// 720 x 1280 passed at creation is only a starting size. The returned object carries the screen's
// component or cards, so switching it off hides the whole screen at once.
GameObject* Dim(GameObject* parent, const char* name) {
    Image* d = UIFactory::CreateImage(name, parent, {720, 1280}, Rgb(20, 16, 30, 150));
    if (auto* rt = d->gameObject()->GetComponent<RectTransform>()) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
    }
    return d->gameObject();
}

// Each screen follows the same pattern: create the root, add its component, create the parts and
// store their pointers in the component, then record the root in `ui`. A new text needs its
// pointer stored as well, or no component can fill it.
void BuildHud(Canvas* canvas, FlipUI* ui) {
    GameObject* root = canvas->gameObject();
    // In game: the level, the progress bar between two level badges, the gems.
    GameObject* inGame = UIFactory::CreateElement("InGame", root, {720, 1280})->gameObject();
    if (auto* rt = inGame->GetComponent<RectTransform>()) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
    }
    auto* hud = inGame->AddComponent<InGame>();
    Image* bar = UIFactory::CreateImage("ProgressBack", inGame, {380, 34}, Rgb(255, 255, 255, 150), {0, -110});
    bar->SetRoundedRect(17);
    Anchor(bar, {0.5f, 1});
    // The fill is 8 units smaller than its back in both directions, which leaves a rim of 4 all
    // round. It starts empty, and the progress is shown by changing fillAmount rather than the
    // width.
    Image* fill = UIFactory::CreateImage("ProgressFill", bar->gameObject(), {372, 26}, Rgb(255, 160, 70));
    fill->SetRoundedRect(13);
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    hud->fillImage = fill;
    // Side 0 is the current level on the left, side 1 the next level on the right. The bar reaches
    // 190 from its middle, and a badge centred at 230 with radius 42 starts at 188, so the badges
    // just cover the bar's ends.
    for (int side = 0; side < 2; ++side) {
        Image* badge = UIFactory::CreateImage(side ? "NextLevel" : "CurrentLevel", inGame, {84, 84},
                                              side ? Rgb(200, 200, 210) : Rgb(255, 140, 60), {side ? 230.0f : -230.0f, -110});
        badge->SetCircle();
        Anchor(badge, {0.5f, 1});
        Text* n = Outlined(Label(badge->gameObject(), "", 38, {80, 70}, {0, 0}));
        (side ? hud->nextLevel : hud->currentLevel) = n;
    }
    // Measured from the top right corner: the centre lies 100 to the left, and with half the width
    // being 75 a margin of 25 remains.
    Image* gemBack = UIFactory::CreateImage("Gems", inGame, {150, 56}, Rgb(40, 30, 60, 120), {-100, -200});
    gemBack->SetRoundedRect(28);
    Anchor(gemBack, {1, 1});
    Image* gem = UIFactory::CreateImage("GemIcon", gemBack->gameObject(), {44, 44}, Rgb(120, 220, 255), {-45, 0});
    gem->SetIcon(Icon::Diamond);
    hud->t_gems = Outlined(Label(gemBack->gameObject(), "0", 32, {80, 50}, {22, 0}));
    // The rooms are pale: the hint stands on a dark pill to stay readable over any of them.
    Image* hintBack = UIFactory::CreateImage("HintBack", inGame, {660, 66}, Rgb(40, 30, 60, 185), {0, 150});
    hintBack->SetRoundedRect(33);
    // The pill is only a backdrop, so it must not catch taps meant for the game.
    hintBack->raycastTarget = false;
    Anchor(hintBack, {0.5f, 0});
    Text* hintText = Outlined(Label(hintBack->gameObject(), "", 28, {620, 50}, {0, 0}));
    hud->t_hint = hintText;
    // Switched off only once its parts are wired. The level event still reaches the component
    // through ui->inGame while the object is inactive.
    inGame->SetActive(false);
    ui->inGame = inGame;

    // The menu: the whole screen is the start button.
    Button* start = UIFactory::CreateButton("Menu", root, {720, 1280}, "", Rgb(0, 0, 0, 0));
    if (auto* rt = start->gameObject()->GetComponent<RectTransform>()) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
    }
    auto* menu = start->gameObject()->AddComponent<Menu>();
    // The raw pointer is sound here because the menu component sits on the same object as the
    // button that holds the listener.
    start->onClick.AddListener([menu] { menu->MenuButtonClicked(); });
    GameObject* title = Panel(start->gameObject(), "TitleCard", {560, 170}, Rgb(255, 255, 255, 225), {0, 330});
    Text* titleText = Label(title, "", 46, {540, 70}, {0, 30}, Rgb(240, 120, 60));
    Text* levelText = Label(title, "", 34, {520, 50}, {0, -40}, Rgb(90, 80, 110));
    Image* tapBack = UIFactory::CreateImage("TapBack", start->gameObject(), {600, 90}, Rgb(98, 193, 114), {0, -420});
    tapBack->SetRoundedRect(45);
    // The card lies over the start button; with raycasts on, a tap on it would stop here instead
    // of starting the game.
    tapBack->raycastTarget = false;
    menu->t_start = Outlined(Label(tapBack->gameObject(), "", 34, {580, 80}, {0, 0}));
    menu->t_title = titleText;
    menu->t_level = levelText;
    ui->menu = start->gameObject();

    // Level complete: the reward, Back and Double.
    GameObject* complete = Dim(root, "LevelComplete");
    auto* lc = complete->AddComponent<LevelComplete>();
    GameObject* card = Panel(complete, "Card", {600, 720}, Rgb(255, 252, 244), {0, 0});
    Image* ribbon = UIFactory::CreateImage("Ribbon", card, {520, 110}, Rgb(255, 170, 60), {0, 250});
    ribbon->SetRoundedRect(40);
    lc->t_title = Outlined(Label(ribbon->gameObject(), "", 48, {500, 90}, {0, 0}));
    // The middle star is larger and higher: i = 0, 1, 2 gives x = -130, 0, 130, sizes 90, 120, 90
    // and heights 90, 110, 90.
    for (int i = 0; i < 3; ++i) {
        Image* star = UIFactory::CreateImage("Star", card, {i == 1 ? 120.0f : 90.0f, i == 1 ? 120.0f : 90.0f},
                                             Rgb(255, 205, 60), {(i - 1) * 130.0f, i == 1 ? 110.0f : 90.0f});
        star->SetIcon(Icon::Star);
    }
    Image* coin = UIFactory::CreateImage("Coin", card, {70, 70}, Rgb(255, 200, 50), {-120, -20});
    coin->SetIcon(Icon::Coin);
    // The amount starts a little right of the coin and grows rightwards.
    lc->t_Coins = Label(card, "", 52, {300, 70}, {75, -20}, Rgb(200, 120, 30));
    // The box is 300 wide around x = 75, so left-aligned text starts at -75. The coin ends at -120
    // + 35 = -85, which leaves a gap of 10 however long the amount is.
    lc->t_Coins->alignH = TextAlignH::Left;
    // Btn stores the caption pointer before it returns, and the resize further down depends on
    // that.
    Btn(card, "Double", {420, 100}, Rgb(226, 135, 214), {0, -150}, [lc] { lc->GetDoubleAndBack(); }, &lc->t_btnTitle);
    Image* play = UIFactory::CreateImage("VideoIcon", card, {44, 44}, Color::White(), {-180, -150});
    play->SetIcon(Icon::Play);
    // The icon is a child of the card, not of the button it covers, so it has to let taps through.
    play->raycastTarget = false;
    // The title keeps to the button's part right of the video mark (and shrinks to fit there).
    if (RectTransform* r = lc->t_btnTitle->gameObject()->GetComponent<RectTransform>()) {
        // Around x = 30 the caption spans -140 to 200 within the button. The video mark ends at
        // -180 + 22 = -158, so the two stay 18 apart.
        r->SetSizeDelta({340, 90});
        r->SetAnchoredPosition({30, 0});
    }
    lc->t_btnWatchAds = Label(card, "", 22, {420, 30}, {0, -215}, Rgb(150, 120, 150));
    Btn(card, "Back", {300, 90}, Rgb(98, 193, 114), {0, -290}, [lc] { lc->loadNextScene(); }, &lc->t_btnBack);
    complete->SetActive(false);
    ui->levelComplete = complete;

    // Level failed.
    GameObject* fail = Dim(root, "LevelFail");
    auto* lf = fail->AddComponent<LevelFail>();
    GameObject* fcard = Panel(fail, "Card", {600, 520}, Rgb(255, 252, 244), {0, 40});
    Image* fribbon = UIFactory::CreateImage("Ribbon", fcard, {520, 110}, Rgb(120, 130, 200), {0, 190});
    fribbon->SetRoundedRect(40);
    lf->t_title = Outlined(Label(fribbon->gameObject(), "", 48, {500, 90}, {0, 0}));
    Image* heart = UIFactory::CreateImage("Heart", fcard, {110, 110}, Rgb(240, 110, 120), {0, 50});
    heart->SetIcon(Icon::Heart);
    lf->t_des = Label(fcard, "", 32, {520, 90}, {0, -60}, Rgb(90, 80, 110));
    Btn(fcard, "Back", {320, 96}, Rgb(98, 193, 114), {0, -180}, [lf] { lf->SameScene(); }, &lf->t_btnBack);
    fail->SetActive(false);
    ui->levelFail = fail;

    // The revive offer.
    GameObject* reviveRoot = GameObject::Create("Relife", root);
    auto* dialog = reviveRoot->AddComponent<FlipRelifeDialog>();
    GameObject* rhud = Dim(root, "RelifePanel");
    GameObject* rcard = Panel(rhud, "Card", {600, 600}, Rgb(255, 252, 244), {0, 40});
    dialog->t_continue = Label(rcard, "", 46, {540, 70}, {0, 230}, Rgb(240, 120, 60));
    Image* ring = UIFactory::CreateImage("Ring", rcard, {180, 180}, Rgb(255, 170, 60), {0, 80});
    // The ring starts full, with the number 3 in its middle; both are handed to the dialog so it
    // can change them.
    ring->SetRadialFill(1);
    dialog->relifeCircle = ring;
    dialog->t_num = Outlined(Label(rcard, "3", 80, {160, 120}, {0, 80}));
    dialog->t_description = Label(rcard, "", 28, {520, 80}, {0, -50}, Rgb(90, 80, 110));
    Btn(rcard, "Watch", {420, 100}, Rgb(226, 135, 214), {0, -150}, [dialog] { dialog->RelfeFlipJump(); }, &dialog->t_watchads);
    // This button is only 64 high, so the caption uses size 26 in place of the default 34.
    Button* no = Btn(rcard, "NoThanks", {260, 64}, Rgb(190, 186, 200), {0, -245}, [dialog] { dialog->Decline(); },
                     &dialog->t_nothanks, 26);
    (void)no;
    rhud->SetActive(false);
    dialog->_transHud = rhud;
}

}  // namespace

void BuildFlipScene(Scene&) {
    // When the scene is opened directly nothing has created the shared managers yet. After the
    // start scene they exist already, and the check keeps a second set from being added.
    if (!ApplicationManager::Instance()) {
        Log::Info("[FlipScene] entered without the start scene; adding its managers");
        CoreViews::BuildCoreManagers();
    }
    IndoorLight();
    RoomBuilder::SetupLayers();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50;
    camera->farClipPlane = 120;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Rgb(250, 236, 214);
    FlipCamera* follow = cam->AddComponent<FlipCamera>();

    GameObject* control = GameObject::Create("GamePlayControl");
    control->AddComponent<GamePlayControl>();
    control->AddComponent<FlipRelifePosManager>();
    // Still empty at this point; BuildHud fills in its screens near the end of this function.
    FlipUI* ui = control->AddComponent<FlipUI>();

    // The bottle: a box body in the plane of the rooms, turned only by the flip.
    GameObject* bottle = GameObject::Create("Bottle");
    bottle->SetTag("Player");
    bottle->SetLayer(RoomBuilder::BottleLayer);
    auto* body = bottle->AddComponent<Rigidbody>();
    body->SetMass(1);
    // The body starts without the engine's gravity, so the bottle does not drop while the rest of
    // the scene is being built.
    body->SetUseGravity(false);
    // With these axes frozen the bottle can move only in x and y and spin only about z, which
    // keeps it in the plane of the rooms after any collision.
    body->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationY);
    auto* box = bottle->AddComponent<BoxCollider>();
    box->SetSize({0.5f, 1.0f, 0.5f});
    GameObject* modelRoot = GameObject::Create("ModelRoot", bottle);
    // The collider is 1 high and centred on the bottle, so -0.5 is its bottom face. A model with
    // its feet at its origin stands there, and scaling this root squashes it towards the feet
    // without touching the collider.
    modelRoot->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* control2 = bottle->AddComponent<BottleControl>();
    control2->body = body;
    control2->box = box;
    control2->modelRoot = modelRoot->transform();
    // Stores an address, not a copy; the settings are static and outlast every bottle.
    control2->bottlesSettings = &Bottles();
#ifndef NDEBUG
    control2->developerKeys = true;
#endif
    bottle->AddComponent<ToasterKick>()->bottle = control2;
    follow->target = bottle->transform();
    // A landing puffs a little dust and squashes the bottle; a kick stretches it.
    GameObject* dustObject = GameObject::Create("LandingDust");
    auto* dust = dustObject->AddComponent<ParticleSystem>();
    dust->loop = false;
    dust->playOnAwake = false;
    // With no steady emission and no loop, particles come only from the Emit calls in the landing
    // handler.
    dust->emissionRate = 0;
    dust->spreadAngle = 75;
    dust->startSpeed = {0.6f, 1.4f};
    dust->startLifetime = {0.35f, 0.6f};
    dust->startSize = {0.08f, 0.16f};
    dust->gravity = {0, -1.0f, 0};
    dust->startColor = Rgb(255, 250, 236, 220);
    dust->endColor = Rgb(255, 250, 236, 0);
    // Room for two full bursts of 14 at the same time, with 12 to spare.
    dust->maxParticles = 40;
    dust->additive = false;
    dust->Play();
    Transform* model = modelRoot->transform();
    // The particle pointer is raw and cannot tell whether its object still exists, so the landing
    // handler tests this reference before it touches the dust.
    Ref<GameObject> dustRef(dustObject);
    control2->OnLanded.Subscribe([control2, dustRef, dust, model](bool floor) {
        if (!dustRef) return;
        // The offset is added in world axes, so the puff appears half a unit below the centre
        // however the bottle is tilted.
        dust->transform()->SetPosition(control2->transform()->position() + Vector3{0, -0.5f, 0});
        dust->Emit(floor ? 8 : 14);
        // A tween from an earlier landing or kick may still be writing the scale. It is stopped
        // first, otherwise it would fight with the new one; then the squashed pose is set at once
        // and eased back to 1.
        Tweens::Kill(model);
        model->SetLocalScale({1.14f, 0.84f, 1.14f});
        Tweens::Scale(model, 1.0f, 0.3f)->SetEase(Ease::OutBack);
    });
    // The opposite shape of a landing: narrow and tall, back to normal within 0.25 seconds. It
    // animates the same model root, hence the same kill before the new scale.
    control2->OnKicked.Subscribe([model](int) {
        Tweens::Kill(model);
        model->SetLocalScale({0.9f, 1.12f, 0.9f});
        Tweens::Scale(model, 1.0f, 0.25f)->SetEase(Ease::OutQuad);
    });

    GameObject* worldObject = GameObject::Create("World");
    auto* world = worldObject->AddComponent<WorldControl>();
    // The world receives functions and not finished objects, so it can build rooms, finishes and
    // titles whenever a level needs them.
    world->roomFactory = [](const RoomTemplate& t) { return RoomBuilder::Build(t); };
    world->finishPrefab = [] { return RoomBuilder::BuildFinish(); };
    world->titlePrefab = [] { return RoomBuilder::BuildTitle(""); };
    world->trackedObject = bottle;

    Canvas* canvas = UIFactory::CreateCanvas("FlipHUD");
    canvas->sortOrder = 10;
    // Must come after FlipUI has been added, and it gives the level callback below a HUD to find.
    BuildHud(canvas, ui);
    // The HUD component is looked up on each call through `ui`, so the callback copes with a HUD
    // that was not built. The HUD is set up first, then the camera is snapped.
    world->onLevelBuilt = [ui, follow] {
        if (ui && ui->inGame)
            if (InGame* hud = ui->inGame->GetComponent<InGame>()) hud->Setup();
        if (follow) follow->Snap();
    };
}

}  // namespace meadow
