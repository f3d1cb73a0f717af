// Particles_Z: construction, the end of the load, marking, cleaning and the element flags.
#include "Engine/Anim/Particles_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// Carries the object from construction through link resolution to cleaning. EndLoad resolves each
// element's animation link, and AfterEndLoad then takes the material from that animation, so the
// two must run in this order. GetCollisions later reads that material's flags.
Particles_Z::Particles_Z() {
    ObjFlags = (ObjFlags | PARTICLES_OBJ_FLAG_ON) & ~PARTICLES_OBJ_FLAG_OFF;
    Type = OBJ_PARTICLES;
}

Particles_Z::~Particles_Z() {
    PlaneMatrices.Flush();
    for (s32 i = 0; i < Elements.GetSize(); ++i) Elements[i].FlushKeys();
    Elements.Flush();
}

void ParticlesEle_Z::FlushKeys() {
    EmitLifeSpeed.Flush();
    EmitCurve.Flush();
    PartSxRVA.Flush();
    PartSy.Flush();
    PartGravity.Flush();
    EmitColor.Flush();
    PartColor.Flush();
}

void ParticlesEle_Z::EndLoad() {
    // Without a class manager the link cannot be resolved, so the handle is reset and AfterEndLoad
    // clears the material.
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(MaterialAnim);
    else MaterialAnim = MaterialAnim_ZHdl();
}

void Particles_Z::EndLoad() {
    Object_Z::EndLoad();
    for (s32 i = 0; i < Elements.GetSize(); ++i) Elements[i].EndLoad();
}

void Particles_Z::AfterEndLoad() {
    // An element whose animation is missing keeps no material: it neither draws nor collides.
    for (s32 i = 0; i < Elements.GetSize(); ++i) {
        ParticlesEle_Z& e = Elements[i];
        MaterialAnim_Z* anim = e.MaterialAnim;
        e.Material = anim ? *anim->GetMaterial() : Material_ZHdl();
    }
}

bool Particles_Z::MarkHandles() {
    if (!Object_Z::MarkHandles()) return false;
    // Only the animations are marked from here, not the Material handles taken from them.
    for (s32 i = 0; i < Elements.GetSize(); ++i)
        if (BaseObject_Z* anim = Elements[i].MaterialAnim.GetPtr()) anim->MarkHandles();
    return true;
}

void Particles_Z::Clean() {
    Object_Z::Clean();
    // Load also calls this after a failed read, so elements may be only partly filled; their keys
    // are flushed while the array still holds them.
    for (s32 i = Elements.GetSize() - 1; i >= 0; --i) Elements[i].FlushKeys();
    Elements.Empty();
    PlaneMatrices.Empty();
}

// One shared bit is enough: mask 0x6 matches flag 0x2, and mask 0 matches nothing.
bool Particles_Z::HasEmittersFlag(u32 mask) const {
    for (s32 i = 0; i < Elements.GetSize(); ++i)
        if (Elements[i].Flag & mask) return true;
    return false;
}
