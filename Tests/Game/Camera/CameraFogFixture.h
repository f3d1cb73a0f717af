// Fog nodes for the camera fog's tests: a node carrying a height fog of an extent and a fog scale,
// and the collision ball (radius 1, the fog volumes' surface) under a fog volume, which the fog ray
// finds. The world's root is updated after each, as a level's load leaves it.
#pragma once

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Game/Camera/CameraFixture.h"

// A node named name carrying a height fog of that extent and fog scale, a son of parent in w.
inline Node_Z* MakeFogNode(World_Z* w, Node_Z* parent, const char* name, f32 extent, f32 scale) {
    ClassManager_Z& c = *gData.ClassMgr;
    HFog_Z* f = static_cast<HFog_Z*>(c.NewObject(Name_Z("HFog_Z"), Name_Z(name)).GetPtr());
    f->Scale = Vec3f(extent, extent, extent);
    f->FogScale = Vec3f(scale, scale, scale);
    f->Mode = 1;
    f->SetNonShared(ObjectDatas_ZHdl(c.NewObject(Name_Z("HFogData_Z"), Name_Z(name))));
    Node_Z* n = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z(name)));
    n->SetObject(f);
    parent->AddSon(Node_ZHdl(n->GetHandle()), false, true);
    n->SetWorldId(w->Root->GetWorldId(), false);
    w->Root->Update();
    return n;
}

// The fog volume's collision: a ball of radius 1 at p under the volume's node.
inline void AddFogBall(World_Z* w, Node_Z* volume, const Vec3f& p) {
    ClassManager_Z& c = *gData.ClassMgr;
    ColBall* o = static_cast<ColBall*>(c.NewObject(Name_Z("MaskedBall")).GetPtr());
    o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 1.0f));
    o->ContactFlags = 0x2;
    Node_Z* ball = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z("FOGBALL")));
    ball->SetObject(o);
    ball->SetTranslation(p);
    ball->Changed();
    volume->AddSon(Node_ZHdl(ball->GetHandle()), false, true);
    ball->SetWorldId(w->Root->GetWorldId(), false);
    w->Root->Update();
}
