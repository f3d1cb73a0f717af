// LodMove_Z: the shadow pass of the character: the carried object's shadow while it is held, and
// a rider's vehicle shadow and lighting in place of its own; the collectables as the base has them.
#include "Engine/Agents/LodMove_Z.h"

#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Node_Z.h"

void LodMove_Z::UpdateShadow(SeadZone_Z& zone, f32 dt, s32 index) {
    // While carried, an object's shadow bits wait in their stored copies; they stand for one call.
    if (ObjectThrow_Z* o = Carrying; o && (o->Flags & (MOVE_FLAG_CARRIED_10 | MOVE_FLAG_CARRIED_20))) {
        if (o->Flags & MOVE_FLAG_CARRIED_10) o->Flags |= MOVE_FLAG_SHADOW;
        if (o->Flags & MOVE_FLAG_CARRIED_20) o->Flags |= MOVE_FLAG_REFLECTION;
        const ObjectThrow_ZHdl held(o->GetHandle());
        o->UpdateShadow(zone, dt, index);
        if (ObjectThrow_Z* again = held) again->Flags &= ~(MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION);
    }
    if (ObjectMove_Z* v = GetVehicule()) {
        v->UpdateShadow(zone, dt, 0);
        Node_Z* vn = v->Node;
        Node_Z* n = Node;
        if (vn && (vn->GetFlag() & MOVE_NODE_COLLIDE_KEPT)) vn->EnableFlag(NODE_COLLIDES);
        if (vn && n) {
            if (LodData_Z* data = dynamic_cast<LodData_Z*>(vn->GetObjectDatas())) {
                data->CopyLightningData(vn, n);
                data->HeritReflectData(vn, n);
            }
            n->DisableFlag(NODE_SHADOW_DATA);
        }
        return;
    }
    ObjectMove_Z::UpdateShadow(zone, dt, index);
}

void LodMove_Z::UpdateCollisionCollectable(SeadZone_Z& zone, const Vec3f& pos) {
    ObjectMove_Z::UpdateCollisionCollectable(zone, pos);
}
