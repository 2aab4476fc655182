#pragma once
// WorldControl: builds the level being played when the flip scene starts: an
// empty room, the level's rooms chained joint to joint (a hand-made room for
// the first levels, rooms of the level list after them), the finish (in the
// last room or in a finish room appended after it), a closing empty room, the
// title sign, the bottle on the first room's spawn point, and the revive
// positions of every room.
#include <functional>
#include <vector>

#include "FlipJump/RandomLevelsData.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class RoomCatalogue;
class RoomDef;
struct RoomTemplate;

class WorldControl : public Singleton<WorldControl> {
public:
    enum class SceneType { Regular = 0, Random = 1 };

    // Makes a room object from a template (the scene's room builder).
    using RoomFactory = std::function<RoomDef*(const RoomTemplate&)>;
    // Makes the finish object / the title sign (a root object).
    using ObjectFactory = std::function<GameObject*()>;

    const RoomCatalogue* catalogue = nullptr;
    RoomFactory roomFactory;
    ObjectFactory finishPrefab;
    ObjectFactory titlePrefab;
    Ref<GameObject> trackedObject;  // the bottle
    std::vector<RandomLevel> randomLevels;
    bool loadLevelList = true;  // false: randomLevels is set by the caller

    Vector3 lastSpawnedPosition;
    int currentLevel = 0;
    std::vector<RoomDef*> Rooms;
    SceneType CurrentSceneType = SceneType::Regular;

    Vector3 LastCheckpoint() const { return _lastCheckpoint; }
    GameObject* Title() const { return _title.Get(); }
    int RandomLevelsCount() const { return int(randomLevels.size()); }
    // The level actually played for a stored number: negative numbers play 0;
    // numbers past the list wrap over the list's part after the hand-made levels.
    int PlayedLevel() const { return _playedLevel; }
    static int PlayedLevelFor(int currentLevel, int handmadeCount, int listCount);

    void OnSingletonAwake() override;

    void SetupScene();
    void SetupRegularScene();
    void SetupRandomScene();
    void RestartLevel();
    void ClearWorld();
    RoomDef* AddEmptyRoom();
    void AddRoomWithoutPool(RoomDef* room);
    void AddFinish(RoomDef* room);
    void AddFinishRoom();
    void AddTitle(Vector3 spawnPosition);

    // Called when the world is set up (the HUD and the camera take the new rooms).
    std::function<void()> onLevelBuilt;

private:
    void PlaceBottle(Vector3 at);
    void RegisterRelife(RoomDef* room);
    Vector3 _lastCheckpoint;
    Ref<GameObject> _title;
    int _playedLevel = 0;
};

}  // namespace meadow
