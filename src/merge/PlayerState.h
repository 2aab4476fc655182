#pragma once
// PlayerState: the ids of an animal's states. Only IdleStand, IdleMove and
// InDrag have state objects; the machine ignores the others.
namespace meadow {

enum class PlayerState { None = 0, Freeze = 1, IdleStand = 2, IdleMove = 3, InDrag = 4 };

}  // namespace meadow
