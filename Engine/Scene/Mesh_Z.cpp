// Mesh_Z: construction, emptying, the material links and names, marking and the draw alpha.
#include "Engine/Scene/Mesh_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/DrawFade_Z.h"
#include "Engine/Core/Globals_Z.h"

// Mesh object flags the constructor adds to the defaults.
constexpr u32 MESH_FLAGS_DEFAULT = 0x100000 | 0x200000;

Mesh_Z::Mesh_Z() {
    Type = OBJ_MESH;
    ObjFlags |= MESH_FLAGS_DEFAULT;
}

Mesh_Z::~Mesh_Z() { Mesh_Z::Clean(); }

void Mesh_Z::Clean() {
    Points_Z::Clean();
    Normals.Flush();
    UVs.Flush();
    // Each strip's and extension's inner list is freed by its destructor, the last first.
    Strips.Flush();
    StripExts.Flush();
    Materials.Flush();
    Spheres.Flush();
    Boxes.Flush();
    Cylindres.Flush();
    PackedVertices.Flush();
    FaceTree.Clear();
    MaterialIdsPending = false;
    StripNamesPending = false;
}

void Mesh_Z::EndLoadLinks() {
    Points_Z::EndLoadLinks();
    // Data read before the batch's EndLoad (a use during the batch) keep their ids for it; read
    // after it, the ids are found among the resource's own links, which are handles by then.
    if (!MaterialIdsPending || !LinksResolved) return;
    MaterialIdsPending = false;
    for (int i = 0; i < Materials.GetSize(); ++i) {
        BaseObject_ZHdl h;
        Links.UpdateLinkFromId(h, static_cast<s32>(Materials[i].GetValue()));
        Materials[i] = Material_ZHdl(h);
    }
}

void Mesh_Z::EndLoad() {
    Points_Z::EndLoad();
    LinksResolved = true;
    if (!MaterialIdsPending) return;
    MaterialIdsPending = false;
    for (int i = 0; i < Materials.GetSize(); ++i) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(Materials[i]);
        else Materials[i] = Material_ZHdl();
    }
}

void Mesh_Z::AfterEndLoad() {
    Points_Z::AfterEndLoad();
    if (!StripNamesPending) return;
    StripNamesPending = false;
    AnimationManager_Z* anims = gGlobals.AnimationMgr;
    if (!anims) return;
    for (int i = 0; i < Strips.GetSize(); ++i) {
        Name_Z name;
        ClassManager_Z::GetNameFromId(Strips[i].Words[0], name);
        Strips[i].Words[0] = static_cast<u32>(anims->GetMaterialByName(name));
    }
}

bool Mesh_Z::MarkHandles() {
    if (!Points_Z::MarkHandles()) return false;
    // Ids not yet linked are no handles.
    if (MaterialIdsPending || !gGlobals.ClassMgr) return true;
    for (int i = 0; i < Materials.GetSize(); ++i)
        if (Materials[i].IsValid()) gGlobals.ClassMgr->MarkHandles(Materials[i]);
    return true;
}

void Mesh_Z::Draw(DrawInfo_Z& di, ObjectDatas_Z* data) { ComputeDrawAlpha(di, data, FadeDist, NearDist, FarDist); }
