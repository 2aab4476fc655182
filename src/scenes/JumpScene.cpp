/*
 * Builds the jump challenge from code: daylight, camera rig, terrain, ground, managers and the
 * canvases over them. JumpScene::Build creates each manager before the views that take it by
 * reference, and loads the block catalogue and rival names before anything is built on them.
 * MakeCharacter is handed to the block manager as a factory, so characters are made on demand by
 * level. The camera rig is shared by the terrain, the ground and the block manager, which all
 * receive its transform.
 */
#include "scenes/JumpScene.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "core/AnimalModels.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/ItemNodeImage.h"
#include "core/PlayerData.h"
#include "jump/AIManager.h"
#include "jump/BeginStartManager.h"
#include "jump/BlockManager.h"
#include "jump/ChatManager.h"
#include "jump/ChatView.h"
#include "jump/CreateFruit.h"
#include "jump/FailedManager.h"
#include "jump/FreezeJump.h"
#include "jump/FruitBuffManager.h"
#include "jump/FruitHud.h"
#include "jump/GameData.h"
#include "jump/Jump.h"
#include "jump/JumpHud.h"
#include "jump/JumpScore.h"
#include "jump/PlaneColldier.h"
#include "jump/RelifeManager.h"
#include "jump/ScoreManager.h"
#include "jump/UIBarrageManager.h"
#include "jump/VictoryManager.h"
#include "merge/UIAnimalIcon.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIFactory.h"
#include "merge/EquipmentManager.h"
#include "panels/PanelWidgets.h"
#include "scenes/CoreViews.h"
#include "scenes/JumpTerrain.h"

namespace meadow {
namespace {

// Where the camera starts; every later position keeps this offset from the block just reached.
constexpr Vector3 CameraStart{3.32f, 10.0f, -5.9f};
constexpr Vector3 CameraLook{-1.2f, 0.6f, 2.6f};
// How far the lens sits behind the rig along the line of sight. It widens the view without
// changing CameraStart.
constexpr float CameraDolly = 6.0f;

void Daylight() {
    // Clears what the previous scene left in the shared static settings, so it must stay ahead of
    // the assignments.
    RenderSettings::Reset();
    RenderSettings::sunDirection = {-0.5f, -0.82f, 0.3f};
    RenderSettings::sunColor = {1.0f, 0.95f, 0.86f};
    RenderSettings::sunIntensity = 0.8f;
    RenderSettings::ambientSkyColor = {0.72f, 0.80f, 0.95f};
    RenderSettings::ambientGroundColor = {0.50f, 0.46f, 0.52f};
    RenderSettings::ambientIntensity = 0.72f;
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.88f, 0.86f, 0.97f};
    // Fog starts at 38 and is complete at 130, well inside the camera's far plane of 220, so
    // distant terrain fades out before it would be cut off.
    RenderSettings::fogStartDistance = 38.0f;
    RenderSettings::fogEndDistance = 130.0f;
    RenderSettings::skyTopColor = {0.45f, 0.62f, 0.98f};
    RenderSettings::skyHorizonColor = {0.95f, 0.86f, 0.95f};
}

// Tries the catalogue file and falls back to a small built-in course, so the scene can be played
// even when the file is missing or malformed. LoadJson runs only if the text was read.
void LoadCatalogue(GameData& data) {
    std::string text, error;
    if (!Resources::LoadText(BlockData::File, text) ||
        !data.blockData.LoadJson(text, error, &data.minBlock, &data.maxBlock)) {
        // An empty error is taken to mean that the file was not found, since in that case the
        // parser never ran.
        Log::Error("[JumpScene] " + (error.empty() ? std::string(BlockData::File) + ": not found" : error) +
                   "; a plain course is used");
        BlockData plain;
        plain.templates.push_back({"plain", BlockTemplate::Shape::Box, {3, 1, 3}, Color::Bytes(250, 250, 250),
                                   Color::Bytes(200, 200, 210), Color::White(), ""});
        plain.templates.push_back({"end", BlockTemplate::Shape::Round, {4, 1.2f, 4}, Color::Bytes(255, 214, 64),
                                   Color::Bytes(240, 170, 40), Color::Bytes(255, 90, 90), ""});
        // The numbers are indexes into templates: 0 is the plain box, 1 the end block. Changing
        // the order of the two push_back calls above would swap them.
        plain.arr_block = {{BlockData::Difficulty::Easy, 0}, {BlockData::Difficulty::EndCube, 1}};
        plain.arrRange.push_back({});
        // Replaces the whole catalogue, so nothing of a half-read file remains.
        data.blockData = plain;
    }
}

// The names are optional: with a missing or unusable file the lists simply stay as they were.
void LoadNames(ScoreManager& scores) {
    std::string text;
    if (!Resources::LoadText("jump/rivals.json", text)) return;
    // Exceptions are turned off, so malformed text gives a discarded value, which the is_object
    // test then rejects.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return;
    // The position of a key is its index in countryNames, from EN at 0 to JP at 4; the order must
    // match the readers of that array.
    static const char* keys[] = {"EN", "CN", "FR", "DE", "JP"};
    // A missing language is skipped without affecting the others. The limit of 40 counts bytes,
    // not characters: at three bytes each in UTF-8, a Chinese name may have 13 characters.
    for (size_t i = 0; i < 5; ++i)
        if (doc.contains(keys[i]) && doc[keys[i]].is_array())
            for (const auto& n : doc[keys[i]])
                if (n.is_string() && !n.get<std::string>().empty() && n.get<std::string>().size() <= 40)
                    scores.countryNames[i].push_back(n.get<std::string>());
}

// A character: a dynamic body with a box collider standing on its feet, the jumper
// and its score, the animal model of `level`, and the sparkles of a charge.
GameObject* MakeCharacter(int level) {
    // Levels out of range are pulled to the nearest model, so 0 becomes 1, and the object's name
    // shows the level actually used.
    level = std::clamp(level, 1, AnimalModels::LevelCount);
    GameObject* root = GameObject::Create("Role_L" + std::to_string(level));
    root->SetTag(std::string(Global::tag_player));
    GameObject* modelRoot = GameObject::Create("Model", root);
    ApplicationManager* app = ApplicationManager::Instance();
    GameObject* model = Instantiate(app ? app->GetItemObj(level) : ItemNodeImage::Game().GetObj(level), modelRoot);
    float h = std::max(0.3f, AnimalModels::ModelHeight(level));
    // Aims at a height of 1.15: a model 2.3 high gets 0.5. The limits keep extremes in bounds, so
    // one 0.5 high gets 1.6 instead of 2.3 and ends 0.8 high.
    float fit = std::clamp(1.15f / h, 0.35f, 1.6f);
    if (model) model->transform()->SetLocalScale(Vector3::One() * fit);

    // A soft shadow under the feet.
    GameObject* shadow = GameObject::Create("Shadow", root);
    // Lifted slightly off the feet, so the disc does not flicker against the surface it lies on.
    shadow->transform()->SetLocalPosition({0, 0.02f, 0});
    auto shadowMat = Material::Create(ShaderKind::Unlit, Color(0, 0, 0, 0.28f));
    shadowMat->blend = BlendMode::Alpha;
    // The disc's colours run from opaque to clear, and the material's alpha of 0.28 weakens the
    // whole; together they give the soft edge, which needs the alpha blending set above.
    shadow->AddComponent<MeshRenderer>(Primitives::Disc(0.45f, 18, Color(1, 1, 1, 1), Color(1, 1, 1, 0)), shadowMat);

    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(1);
    body->SetAngularDrag(2);
    auto* box = root->AddComponent<BoxCollider>();
    box->SetSize({0.7f, 1.0f, 0.7f});
    // Half the height, so the box spans y from 0 to 1 and the root's position is the point under
    // the feet.
    box->SetCenter({0, 0.5f, 0});

    GameObject* sparks = GameObject::Create("Charge", root);
    sparks->transform()->SetLocalPosition({0, 0.1f, 0});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->SetMaterial(Material::Create(ShaderKind::Particle, Color::White()));
    // Silent until it is started; the system is handed to the jumper below, which controls it.
    ps->playOnAwake = false;
    ps->emissionRate = 28;
    ps->spreadAngle = 30;
    ps->emitRadius = 0.45f;
    ps->startSpeed = {0.8f, 1.6f};
    ps->startLifetime = {0.35f, 0.6f};
    ps->startSize = {0.08f, 0.14f};
    ps->gravity = {0, 0.5f, 0};
    ps->startColor = Color::Bytes(255, 240, 150);
    ps->endColor = Color::Bytes(255, 160, 80, 0);

    root->AddComponent<JumpScore>();
    auto* jump = root->AddComponent<Jump>();
    jump->timeFactorClamp = {0.0f, 1.2f};
    jump->distanceClamp = {0.0f, 2.5f};
    jump->offsetY = {0, 0, 0};
    jump->particle = ps;
    // The jumper gets the node above the model, so any scale it applies multiplies the fitted size
    // instead of overwriting it.
    jump->model = modelRoot->transform();
    return root;
}

// A speaker's portrait in the story chat: the face of the speaker's animal.
void AnimalPortrait(GameObject* slot, const RoleInfo& role, float size) {
    // Slightly smaller than the slot and a little lower: a slot of 100 gets an icon of 94, moved
    // down by 3.
    UIAnimalIcon* icon = UIAnimalIcon::Create(slot, size * 0.94f, {0, -size * 0.03f});
    icon->SetLevel(role.avatar.animal);
    if (icon->tag) icon->tag->gameObject()->SetActive(false);
}

}  // namespace

void JumpScene::Build(Scene&) {
    // Opened directly, the scene has to bring the shared managers itself; after the start scene
    // they are already there.
    if (!ApplicationManager::Instance()) {
        Log::Info("[JumpScene] entered without the start scene; adding its managers");
        CoreViews::BuildCoreManagers();
    }
    // Written before the mode is read back below, so the command line wins. It is stored like the
    // player's own choice and therefore also applies to later visits without the option.
    if (requestedMode) PlayerData::Save<int>(std::string(Global::chara_jumpMode), *requestedMode);
    Daylight();

    // Characters of one kind never push each other; rivals and the player pass through each other.
    for (int a : {Global::layer_player, Global::layer_aiPlayer})
        for (int b : {Global::layer_player, Global::layer_aiPlayer}) Physics::IgnoreLayerCollision(a, b);

    // The course moves the rig; the lens sits a little behind it for a wider view.
    GameObject* rig = GameObject::Create("CameraRig");
    rig->transform()->SetPosition(CameraStart);
    // The direction is worked out from the current position, so the rig has to be placed first.
    rig->transform()->LookAt(CameraLook);
    GameObject* cam = GameObject::Create("Main Camera", rig);
    cam->SetTag("MainCamera");
    // A child of the rig with no rotation of its own, so moving back along local z follows the
    // line of sight exactly.
    cam->transform()->SetLocalPosition({0, 0, -CameraDolly});
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 48;
    camera->farClipPlane = 220;

    JumpTerrain::Build(rig->transform());

    GameObject* ground = GameObject::Create("PlaneColldier");
    // The box is 1 high, so its top lies at -4. It reaches 120 to each side, and PlaneColldier is
    // given the rig to follow, so it need not span the whole course.
    ground->transform()->SetPosition({0, -4.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({240, 1, 240});
    ground->AddComponent<PlaneColldier>()->follow = rig->transform();

    Canvas* hud = UIFactory::CreateCanvas("JumpHud");
    hud->sortOrder = 10;

    GameObject* managers = GameObject::Create("JumpManagers");
    auto* data = managers->AddComponent<GameData>();
    LoadCatalogue(*data);
    auto* scores = managers->AddComponent<ScoreManager>();
    LoadNames(*scores);
    int storedMode = PlayerData::Read<int>(std::string(Global::chara_jumpMode), 1);
    // Mode 0 is the endless run; any other value, and the default of 1 when nothing is saved,
    // limits it to stages.
    scores->limited = storedMode != 0;
    JumpHud::BuildRanking(hud->gameObject(), *scores);

    auto* blocks = managers->AddComponent<BlockManager>();
    blocks->mCamTrans = rig->transform();
    blocks->roleCount = AnimalModels::LevelCount;
    // Called with a level whenever a character is needed, so none is created while the scene is
    // being built here.
    blocks->roleList = [](int level) { return MakeCharacter(level); };
    managers->AddComponent<AIManager>();

    JumpHud::BuildHint(hud->gameObject());
    auto* relife = managers->AddComponent<RelifeManager>();
    auto* victory = managers->AddComponent<VictoryManager>();
    auto* failed = managers->AddComponent<FailedManager>();
    auto* freeze = managers->AddComponent<FreezeJump>();
    // The dialogs take these four managers by reference, so all of them must have been added by
    // now.
    JumpHud::BuildDialogs(hud->gameObject(), *relife, *victory, *failed, *freeze);

    // The comment line passes under the HUD; the story chat covers everything.
    Canvas* comments = UIFactory::CreateCanvas("Barrage");
    // Below the HUD at 10, while the story chat at 12 lies above both.
    comments->sortOrder = 9;
    UIBarrageManager::Build(comments->gameObject(), false, UIBarrageManager::AuthoredInterval(false, 7), 440);
    Canvas* story = UIFactory::CreateCanvas("StoryChat");
    story->sortOrder = 12;
    auto* chat = managers->AddComponent<ChatManager>();
    // The content and the portrait painter are set before the view is built from the chat manager.
    chat->LoadContent();
    chat->avatarPainter = AnimalPortrait;
    ChatView::Build(story->gameObject(), *chat);

    // The bonus fruit: it drops beside new blocks; its offer raises an ability of the meadow.
    using AbilityId = EquipmentEnums::AbilityId;
    managers->AddComponent<EquipmentManager>();
    managers->AddComponent<CreateFruit>();
    auto* buff = managers->AddComponent<FruitBuffManager>();
    // The equipment manager is looked up at the moment of the upgrade, and without one the answer
    // is false. The argument tells the two abilities apart: true raises the coin income, anything
    // else counts as the other one.
    buff->upgrade = [](AbilityId id) {
        EquipmentManager* equipment = EquipmentManager::Instance();
        return equipment && equipment->UpgradeEarnCoinBuff(id == AbilityId::IncreaseEarnCoins);
    };
    FruitHud::BuildBuffPanel(hud->gameObject(), *buff, AbilityIcon::ColorOf(AbilityId::IncreaseEarnCoins, 1),
                             AbilityIcon::ColorOf(AbilityId::DiscountBuy, 1));

    // The start panel over the course, holding the jumper until it is closed.
    auto* start = managers->AddComponent<BeginStartManager>();
    FruitHud::BuildStartPanel(hud->gameObject(), *start);
}

}  // namespace meadow
