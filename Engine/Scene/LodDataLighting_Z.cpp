// LodData_Z: the lighting operations of a Lod instance; each passes to its actor data, and does
// nothing for an instance without one.
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"

// The pointer leads into the actor data itself, so it must not be kept across a SetActorData call
// that replaces or deletes that data.
LightData_Z* LodData_Z::GetLightPtr() const { return Actor ? &Actor->Light : nullptr; }

bool LodData_Z::SetLightingData(Node_Z* node, Node_Z* lightNode, f32 dt) {
    if (!Actor) return false;
    Actor->SetLightingData(node, lightNode, dt);
    return true;
}

// Writes only the embedded light; the actor's LightData handle is left as it was.
bool LodData_Z::SetLightingData(const Vec3f& dir, const Vec3f& ambient, const Vec3f& colour, bool) {
    if (!Actor) return false;
    Actor->Light.SetDir(dir);
    Actor->Light.SetAmbiant(ambient);
    Actor->Light.SetColor(colour);
    return true;
}

void LodData_Z::SetLightingData(const LightData_ZHdl& light) {
    if (!Actor) return;
    Flags |= LODDATA_LIGHT_IMPOSED;
    // For a cloned instance LodFlags is a copy taken in Clone, so a later change to the Lod's own
    // flags is not seen here.
    if (!(Actor->LodFlags & LOD_FIXED_LIGHTING)) Actor->LightData = light;
}

// Runs on the source instance. Both actors are checked before the first write, so a refusal leaves
// the target node's light and fog unchanged too.
void LodData_Z::CopyLightningData(Node_Z* from, Node_Z* to) {
    if (!Actor || !from || !to) return;
    LodData_Z* other = dynamic_cast<LodData_Z*>(to->GetObjectDatas());
    if (!other || !other->Actor) return;
    to->SetLight(from->GetLight());
    to->SetHFog(from->GetHFog());
    ActorData_Z& dst = *other->Actor;
    dst.LightData = Actor->LightData;
    dst.Light.SetDir(Actor->Light.GetDir());
    dst.Light.SetColor(Actor->Light.GetColor());
    dst.Light.SetAmbiant(Actor->Light.GetAmbiant());
}
