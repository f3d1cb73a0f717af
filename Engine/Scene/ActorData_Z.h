// ActorData_Z: what an actor instance of a Lod (a LodData_Z of a Lod with object flag 0x200000)
// adds: its ground shadow (shadow point, radius, centre and size), the ground under it, the copy
// of the Lod's flag word, the light it is drawn with while it blends between lights or stands
// under a positional light (an embedded LightData_Z), the light data it is settled on and the
// shadow receivers. ShadowReceiver_Z: one node that receives the actor's shadow (node, object and
// object-data handles and the receiving indices).
//
// Actor record (big-endian), read by Load: shadow point (3 f32), shadow radius, ground point (3
// f32), light blend time, ground normal (3 f32), Lod flags (u32), shadow centre (3 f32), shadow
// size (64 bytes); the embedded light's instance flags (u32) and its 52-byte light block; the
// settled light data's resource id; the receiver count R, then R receivers (node, object and
// object-data resource ids, index count K, K s32 indices). Counts are checked against the block
// before anything is sized; a bad one is reported and fails the cursor.
//
// Lighting (ActorDataLighting_Z.cpp): SetLightingData advances the 0.2-second blend from the light
// the actor is settled on to the light of the node under it; Lightning chooses the light of a
// draw. Owned by its LodData_Z. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/LightData_Z.h"

class DrawInfo_Z;
class Node_Z;
class ReadCursor_Z;
class ObjectDatas_Z;
struct ColLineResult_Z;

// Light-data flag: the light shines from its position (the direction used for an object is the
// unit vector from the object towards it).
constexpr u32 LIGHT_POSITIONAL = 0x2000000;

struct ShadowReceiver_Z {
    RAW_MOVABLE_Z;  // the index list holds heap storage only
    Node_ZHdl Node;
    Object_ZHdl Object;
    ObjectDatas_ZHdl ObjectDatas;
    DynArray_Z<s32, 32, 0, 0, 4> Indices;
};

class ActorData_Z : public Alloc_Z {
public:
    // Seconds a light transition lasts.
    static constexpr f32 TransitionTime = 0.2f;
    // Bytes of the record before the receivers.
    static constexpr u32 FixedBytes = 128;
    // Bytes of a receiver before its indices.
    static constexpr u32 ReceiverBytes = 16;

    ActorData_Z() = default;
    ActorData_Z(const ActorData_Z&) = delete;
    ActorData_Z& operator=(const ActorData_Z&) = delete;

    // Reads the actor record (ids left in the handles until EndLoad).
    void Load(ReadCursor_Z& cursor);
    // Turns the light-data id and the receivers' ids into handles.
    void EndLoad();

    // node carries the instance; lightNode is the node whose light the actor is to take (the
    // ground under it, a light volume). A null lightNode resets the lighting: the next light is
    // taken at once.
    void SetLightingData(Node_Z* node, Node_Z* lightNode, f32 dt);
    // Chooses the light data of the draw (unless the draw's flag word has 0x10).
    void Lightning(DrawInfo_Z& di);

    // ---- ground shadow (LodDataShadow_Z.cpp) ----
    // Height over which the shadow shrinks from its full size to half of it.
    static constexpr f32 ShadowHeightRange = 5.0f;
    // Records a new ground contact: ground point and normal, radius, local point and size, node
    // flag NODE_SHADOW_DATA, and the receivers (none with LOD_NO_SHADOW_RECEIVERS, else one: the
    // node, object and data that were hit and the patch or primitive indices the shadow falls on).
    void SetShadowData(Node_Z* node, ObjectDatas_Z* data, const Vec3f& pos, const ColLineResult_Z& ground, f32 size);
    // The shadow radius of an object at pos over the stored ground point.
    void SetShadowRadius(const Vec3f& pos, f32 size);
    // Shadow point and centre = the ground point in the node's frame; size in the node's units.
    void LocalRefresh(Node_Z* node, f32 size);
    // Releases every receiver.
    void FlushReceivers() { Receivers.Flush(); }

    Vec3f ShadowPoint{0.0f, 0.0f, 0.0f};
    f32 ShadowRadius = 0.0f;
    Vec3f GroundPoint{0.0f, 0.0f, 0.0f};
    // Seconds into the current light transition; 0 when none runs.
    f32 LightBlendTime = 0.0f;
    Vec3f GroundNormal{0.0f, 1.0f, 0.0f};
    // The Lod's object flag word (LOD_FIXED_LIGHTING, LOD_NO_SHADOW_RECEIVERS).
    u32 LodFlags = 0;
    Vec3f ShadowCenter{0.0f, 0.0f, 0.0f};
    f32 ShadowSize = 0.0f;
    // The light the instance is drawn with during transitions and under positional lights.
    LightData_Z Light;
    // The light data the actor is settled on (or blends from during a transition).
    LightData_ZHdl LightData;
    DynArray_Z<ShadowReceiver_Z, 2, 1, 1, 4> Receivers;
};
