// Object_Z: what a node carries (meshes, level-of-detail sets, volumes, particles, cameras), and the
// few object classes whose fields the games read. (Least form: the scene graph completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

DECLARE_HDL_Z(Object_Z, ResourceObject_ZHdl);

// Object kind codes.
constexpr s32 OBJ_ROTSHAPE = 4;
constexpr s32 OBJ_LOD = 5;
constexpr s32 OBJ_COLLISIONVOL = 14;
constexpr s32 OBJ_PARTICLES = 18;

class Object_Z : public ResourceObject_Z {
public:
    s32 Kind = 0;
};

// Level-of-detail object flags.
constexpr u32 LOD_HAS_ANIM_CLASS = 0x100000;
constexpr u32 LOD_GENERIC_AGENT = 0x200000;

class Lod_Z : public Object_Z {
public:
    Lod_Z() { Kind = OBJ_LOD; }
    DynArray_Z<Object_ZHdl, 4, 1, 1, 4> Lods;
    u32 LodFlags = 0;
};

class CollisionVol_Z : public Object_Z {
public:
    CollisionVol_Z() { Kind = OBJ_COLLISIONVOL; }
    static BaseObject_Z* NewObject() { return new CollisionVol_Z; }
    // True, with out set, when the volume names an agent class.
    virtual bool HasAgentClass(Name_Z& out) {
        if (!AgentClass.ID) return false;
        out = AgentClass;
        return true;
    }
    Name_Z AgentClass;
};

DECLARE_HDL_Z(Camera_Z, Object_ZHdl);
class Camera_Z : public Object_Z {
public:
    f32 Near = 0.1f;
    f32 Far = 1000.0f;
    static BaseObject_Z* NewObject() { return new Camera_Z; }
};
