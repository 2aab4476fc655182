/*
 * Keeps the item record by pointer and takes the id from the game object; Init and SetPosition
 * return the component so that calls can be chained.
 */
#include "merge/NodeComponent.h"

#include "platform/engine/GameObject.h"

namespace meadow {

void NodeComponent::Awake() { mTrans = transform(); }

NodeComponent* NodeComponent::Init(const ItemNodeData* item_node_data) {
    _ItemNodeData = item_node_data;
    _IndexId = gameObject()->GetInstanceID();
    return this;
}

NodeComponent* NodeComponent::SetPosition(Vector3 position) {
    transform()->SetPosition(position);
    return this;
}

Vector3 NodeComponent::GetPosition() const { return transform()->position(); }

}  // namespace meadow
