// World_Z: the lighting of the tree (the root's light and fog spread down when they change) and the
// one-time probes that give every actor Lod the lighting, fog and shadow data of the ground below.
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/World_Z.h"

namespace {
constexpr f32 PROBE_LENGTH = 10.0f;
constexpr f32 GROUND_PROBE_RAISE = 0.5f;
constexpr f32 SHADOW_PROBE_RAISE = 0.1f;
// Low-word flags of a shadow probe's hit: the node loses NODE_SHADOW_DATA; the instance gains 0x20.
constexpr u64 HIT_NO_SHADOW_DATA = 0x200;
constexpr u64 HIT_REFLECTS = 0x40;

LightData_Z* DefaultLight() {
    return gGlobals.SystemDatas ? static_cast<LightData_Z*>(gGlobals.SystemDatas->GetDefaultLight()) : nullptr;
}

// Parks a node's collidable flag in NODE_COLLIDES_PARKED while it lives, so that the node's own
// probes do not hit it, and puts both flags back as they were on every way out.
class ParkedCollision {
public:
    explicit ParkedCollision(Node_Z* node) : Node(node), Was(node->GetFlag() & (NODE_COLLIDES | NODE_COLLIDES_PARKED)) {
        if (Was & NODE_COLLIDES) {
            Node->DisableFlag(NODE_COLLIDES);
            Node->EnableFlag(NODE_COLLIDES_PARKED);
        }
    }
    ~ParkedCollision() {
        Node->DisableFlag(NODE_COLLIDES | NODE_COLLIDES_PARKED);
        Node->EnableFlag(Was & NODE_COLLIDES);
    }
    ParkedCollision(const ParkedCollision&) = delete;
    ParkedCollision& operator=(const ParkedCollision&) = delete;

private:
    Node_Z* Node;
    u32 Was;
};
}  // namespace

void World_Z::UpdateLighting(bool initial) {
    Node_Z* root = Root;
    if (!root || !(root->GetFlag() & NODE_LIGHTING_CHANGED)) return;
    LightData_Z* light = DefaultLight();
    HFogData_Z* fog = nullptr;
    if (!initial) {
        if (LightData_Z* first = root->GetFirstDLight()) light = first;
        fog = root->GetFirstHFog();
    }
    root->SetLighting(light, fog, false);
    root->DisableFlag(NODE_LIGHTING_CHANGED);
}

void World_Z::UpdateLodData() {
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> nodes;
    GetNodesByObjectType(nodes, OBJ_LOD);
    for (s32 i = 0; i < nodes.GetSize(); ++i) {
        Node_Z* node = nodes[i];
        LodData_Z* data = node ? dynamic_cast<LodData_Z*>(node->GetObjectDatas()) : nullptr;
        if (!data || !data->GetActorData() || !node->GetWorldMatrixPtr()) continue;
        const Lod_Z* lod = dynamic_cast<const Lod_Z*>(node->GetObject());
        const ParkedCollision parked(node);
        const Vec3f down(0.0f, -1.0f, 0.0f);

        ColLineResult_Z ground;
        const Segment_Z groundProbe(node->GetWorldTranslation() + Vec3f(0.0f, GROUND_PROBE_RAISE, 0.0f), down, PROBE_LENGTH);
        if (GetCollisionLines(groundProbe, ground, WORLD_PROBE_INCLUDE, WORLD_PROBE_EXCLUDE) && ground.Node)
            if (data->SetLightingData(node, ground.Node, 0.0f)) node->SetHFog(ground.Node->GetHFog());

        Sphere_Z sphere;
        if (!lod || !lod->GetWorldShadowSphere(node, sphere)) continue;
        ColLineResult_Z shadow;
        const Segment_Z shadowProbe(sphere.Center + Vec3f(0.0f, SHADOW_PROBE_RAISE, 0.0f), down, PROBE_LENGTH);
        if (!GetCollisionLines(shadowProbe, shadow, WORLD_PROBE_INCLUDE, WORLD_PROBE_EXCLUDE)) continue;
        data->SetShadowData(node, sphere.Center, shadow, sphere.Radius);
        const u64 hitFlags = shadow.Flags & 0xFFFFFFFFull;
        if (hitFlags & HIT_NO_SHADOW_DATA) node->DisableFlag(NODE_SHADOW_DATA);
        if (hitFlags & HIT_REFLECTS) data->EnableFlag(LODDATA_REFLECT_FOLLOWS);
    }
}
