// VehiculeMove_Z: life cycle and the commit without turning.
#include "Engine/Agents/VehiculeMove_Z.h"

#include "Engine/Scene/Node_Z.h"

namespace {
// Both bits are cleared together after each base call that may set them.
constexpr u64 VehiculeOff = LOD_FLAG_COLLIDE | MOVE_FLAG_VOLUMES;
}  // namespace

VehiculeMove_Z::~VehiculeMove_Z() = default;

void VehiculeMove_Z::Init() {
    LodMove_Z::Init();
    // This must follow the base Init, or bits set there would survive.
    Flags &= ~VehiculeOff;
}

void VehiculeMove_Z::Reset() {
    LodMove_Z::Reset();
    Flags &= ~VehiculeOff;
}

void VehiculeMove_Z::Update(const Vec3f& pos, const Vec3f& newPos, const Vec3f& front, f32 dt, s32 index) {
    if (Flags & MOVE_FLAG_LIVE_TIME) {
        ObjectThrow_Z::Update(pos, newPos, front, dt, index);
        return;
    }
    if (static_cast<ObjectThrow_Z*>(Carrier)) {
        // While carried, the step's motion is dropped: pos is committed, not newPos, and the index
        // is 0.
        ObjectMove_Z::SetPos(pos, 0);
        return;
    }
    const Node_Z* n = Node;
    // Only PLAIN without PLAIN_OFF passes; with both bits set the commit goes through SetPos
    // below.
    if (n && (n->GetFlag() & (LOD_NODE_PLAIN | LOD_NODE_PLAIN_OFF)) == LOD_NODE_PLAIN) {
        ObjectMove_Z::SetPos(newPos, index);
        return;
    }
    SetPos(newPos, index);
}
