// ObjectsBounce_Z: the many-object mover whose objects bounce off the world instead of vanishing
// at their first hit. Each hit reflects the object's speed, applies its bounce or ground factor and
// brings it to rest once it has become slow; the sweep's direction and remaining length are left
// as they are.
#pragma once

#include "Engine/Agents/ObjectsMove_Z.h"

class ObjectsBounce_Z : public ObjectsMove_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsBounce_Z; }
    // Cosine of the slope limit between walls and the ground or the ceiling.
    static constexpr f32 SlopeCos = 0.707f;

    using ObjectsMove_Z::UpdateCollision;

    // ObjectsMove_Z's, then the objects copying these flags no longer hit the bouncy classes.
    void Init() override;
    // True when the object stopped.
    bool UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32 dt, s32 index) override;
};
