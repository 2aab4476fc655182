#pragma once
// NodeComponent: the base of every item object of the merge world (the
// animal and plane earning components derive from it). It carries the item's
// record, its pool id and instance id; the virtual operations are the hooks
// the earning components fill in.
#include "core/ItemNodeData.h"
#include "core/PoolEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class NodeComponent : public Component {
public:
    void Awake() override;

    // Stores the record (not owned: the item table outlives the scene) and the instance id.
    virtual NodeComponent* Init(const ItemNodeData* item_node_data);
    virtual NodeComponent* TouchBusy() { return this; }
    virtual NodeComponent* FlightTouchBusy() { return this; }
    virtual NodeComponent* SetEnable() { return this; }
    virtual NodeComponent* SetPosition(Vector3 position);
    virtual NodeComponent* SetDisable() { return this; }
    virtual NodeComponent* SetBusy(bool isBusy) { return this; }
    // True unless the pool id is Trash.
    virtual bool IsBusy() const { return _PoolId != PoolEnums::PoolId::Trash; }
    virtual void StopNodeAnimation() {}
    virtual void StartNodeAnimation() {}

    Vector3 GetPosition() const;
    void SetIndex(int xColumn, int yRow) {
        _XColumn = xColumn;
        _YRow = yRow;
    }
    int GetIndexX() const { return _XColumn; }
    int GetIndexY() const { return _YRow; }
    int GetLevel() const { return _ItemNodeData ? _ItemNodeData->Level : 0; }
    int GetExp() const { return _ItemNodeData ? _ItemNodeData->Exp : 0; }
    int GetId() const { return _IndexId; }
    PoolEnums::PoolId GetPoolId() const { return _PoolId; }
    void SetPoolId(PoolEnums::PoolId id) { _PoolId = id; }
    const ItemNodeData* GetItemData() const { return _ItemNodeData; }

    PoolEnums::PoolId _PoolId = PoolEnums::PoolId::None;
    const ItemNodeData* _ItemNodeData = nullptr;
    Transform* mTrans = nullptr;
    int _IndexId = 0;
    int _XColumn = 0;
    int _YRow = 0;
};

}  // namespace meadow
