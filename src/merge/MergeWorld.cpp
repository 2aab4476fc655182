/*
 * Assembles the merge scene in a fixed order: layer names and animal templates, the camera and
 * pointer ray, one object carrying the managers, then the points, the start position and the
 * trash. The managers come before the field, since the points and the start position are handed to
 * them as they are made. An event hub, action manager or pointer ray that already exists is kept,
 * so a scene can bring its own.
 */
#include "merge/MergeWorld.h"

#include <algorithm>

#include "core/ActionEventDispatcher.h"
#include "core/GameActionManager.h"
#include "core/GameTables.h"
#include "merge/DiamondManager.h"
#include "merge/EarningManager.h"
#include "merge/EquipmentManager.h"
#include "merge/GameManager.h"
#include "merge/MergeLayers.h"
#include "merge/OfferTimer.h"
#include "merge/OfflineManager.h"
#include "merge/PointManager.h"
#include "merge/SpeedUpManager.h"
#include "merge/TouchBox.h"
#include "merge/Trash.h"
#include "platform/engine/GameObject.h"
#include "platform/input/PointerRay.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

namespace meadow {

// Each row is centred by its own length, so a short last row stays in the middle. With 7 points
// and a spacing of 3, index 6 is column 1 in a last row of 2: x is (1 - 0.5) * 3 = 1.5 and z is
// (0.5 - 1) * 3 = -1.5.
Vector3 MergeWorld::PointPosition(int index, int count, float spacing) {
    const int perRow = 5;
    int rows = (count + perRow - 1) / perRow;
    int row = index / perRow;
    int column = index % perRow;
    int inRow = std::min(perRow, count - row * perRow);
    float x = (float(column) - float(inRow - 1) * 0.5f) * spacing;
    float z = (float(rows - 1) * 0.5f - float(row)) * spacing;
    return Vector3{x, 0, z};
}

GameManager* MergeWorld::Build(const MergeWorldOptions& options) {
    MergeLayers::RegisterNames();
    if (options.registerTemplates) AnimalTemplates::Register(options.dress);

    if (options.addCamera) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vector3{0, 14, -12});
        cam->transform()->LookAt(Vector3{0, 0, -1});
        cam->AddComponent<Camera>();
        if (!PointerRay::IsSet())
            PointerRay::Set([](Vector2 p) {
                // The main camera is looked up on each call, so the ray follows a replaced camera;
                // without one it points straight down from the origin.
                Camera* c = Camera::main();
                return c ? c->ScreenPointToRay(p) : Ray{Vector3::Zero(), Vector3::Down()};
            });
    }

    GameObject* managers = GameObject::Create("MergeWorld");
    // InstanceAwake also finds copies made earlier in this same scene build.
    if (!ActionEventDispatcher::InstanceAwake()) managers->AddComponent<ActionEventDispatcher>();
    if (!GameActionManager::InstanceAwake()) managers->AddComponent<GameActionManager>();
    if (!MissionEventDispatcher::InstanceAwake()) managers->AddComponent<MissionEventDispatcher>();
    // The abilities first: the earning registry reads their percent as it wakes.
    managers->AddComponent<EquipmentManager>();
    managers->AddComponent<EarningManager>();
    managers->AddComponent<SpeedUpManager>();
    auto* points = managers->AddComponent<PointManager>();
    managers->AddComponent<OfflineManager>();
    managers->AddComponent<TouchBox>();
    managers->AddComponent<DiamondManager>();
    managers->AddComponent<OfferTimer>();
    auto* game = managers->AddComponent<GameManager>();

    GameObject* field = GameObject::Create("Points");
    // The clamped count also goes to PointPosition, so the grid is centred on the points really
    // made.
    int count = std::clamp(options.points, 0, GameTables::MaxFieldItems);
    for (int i = 0; i < count; ++i) {
        GameObject* p = GameObject::Create("Point" + std::to_string(i), field);
        p->transform()->SetPosition(PointPosition(i, count, options.spacing));
        points->animalTrans.push_back(p->transform());
    }
    GameObject* start = GameObject::Create("StartPosition", field);
    game->_TransformStartPosition = start->transform();

    GameObject* trash = GameObject::Create("Trash");
    trash->SetLayer(MergeLayers::TrashLayer);
    trash->transform()->SetPosition(options.trashPosition);
    auto* box = trash->AddComponent<BoxCollider>();
    box->SetSize(Vector3{2, 1, 2});
    // Half the height, so the box stands on the trash position instead of reaching below it.
    box->SetCenter(Vector3{0, 0.5f, 0});
    box->SetIsTrigger(true);
    trash->AddComponent<Trash>();
    return game;
}

}  // namespace meadow
