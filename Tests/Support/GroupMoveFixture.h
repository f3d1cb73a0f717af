// Fixtures of the group creature tests: a registry with the group move and zone classes, a player
// and an impact log the hooks answer from, a seeded generator, creatures on their own nodes and
// zones whose fields the tests set.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Characters/AntSwarmGroupTriggerZone_G.h"
#include "Game/Characters/FleeCollisionVolumeAgent_G.h"
#include "Game/Characters/GroupAgent_G.h"
#include "Game/Characters/HoveringGroupTriggerZone_G.h"
#include "Game/Characters/PigeonGroupTriggerZone_G.h"
#include "Game/Characters/SwarmClamsGroupTriggerZone_G.h"
#include "Game/Characters/SwarmMeanGroupTriggerZone_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Engine/World/SeadZone_Z.h"
#include "Tests/Support/CreatureFixture.h"

struct BiteLog {
    s32 Count = 0, Kind = 0;
    u32 Cause = 0;
    Vec3f Dir{0, 0, 0};
};
inline BiteLog gGroupBites;
inline GroupPlayer_G gGroupPlayer;
inline bool GroupFakePlayer(CreaturesGroupMove_G*, GroupPlayer_G& out) {
    out = gGroupPlayer;
    return gGroupPlayer.Move != nullptr;
}
inline void GroupFakeImpact(CreaturesMove_G*, s32 kind, const Vec3f& dir, u32 cause) {
    ++gGroupBites.Count;
    gGroupBites.Kind = kind;
    gGroupBites.Cause = cause;
    gGroupBites.Dir = dir;
}

class GroupMoveTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        gData.ClassMgr->RegisterClass("CreaturesGroupMove_G", "ObjectMove_Z", CreaturesGroupMove_G::NewObject);
        gData.ClassMgr->RegisterClass("GroupTriggerZone_G", "VolumeAgent_Z", GroupTriggerZone_G::NewObject);
        gData.ClassMgr->RegisterClass("HoveringGroupTriggerZone_G", "GroupTriggerZone_G", HoveringGroupTriggerZone_G::NewObject);
        gData.ClassMgr->RegisterClass("SwarmGroupTriggerZone_G", "GroupTriggerZone_G", SwarmGroupTriggerZone_G::NewObject);
        gData.ClassMgr->RegisterClass("SwarmClamsGroupTriggerZone_G", "SwarmGroupTriggerZone_G", SwarmClamsGroupTriggerZone_G::NewObject);
        gData.ClassMgr->RegisterClass("AntSwarmGroupTriggerZone_G", "SwarmGroupTriggerZone_G", AntSwarmGroupTriggerZone_G::NewObject);
        gData.ClassMgr->RegisterClass("SwarmMeanGroupTriggerZone_G", "SwarmGroupTriggerZone_G", SwarmMeanGroupTriggerZone_G::NewObject);
        gData.ClassMgr->RegisterClass("PigeonGroupTriggerZone_G", "SwarmGroupTriggerZone_G", PigeonGroupTriggerZone_G::NewObject);
        gData.ClassMgr->RegisterClass("FleeCollisionVolumeAgent_G", "VolumeAgent_Z", FleeCollisionVolumeAgent_G::NewObject);
        gData.ClassMgr->RegisterClass("Agent_Z", "ABC_Agent", Agent_Z::NewObject);
        GroupAgent_G::InitClass();
        gData.ClassMgr->RegisterClass("GroupAgent_G", "BaseAgent_G", GroupAgent_G::NewObject);
        gGroupHooks = GroupHooks_G{};
        gGroupBites = BiteLog{};
        gGroupPlayer = GroupPlayer_G{};
        InitRandom(7);
    }
    void TearDown() override {
        gGroupHooks = GroupHooks_G{};
        CreatureTest::TearDown();
        GroupAgent_G::ShutClass();
    }
    CreaturesGroupMove_G* NewGroupMove(const Vec3f& at) {
        CreaturesGroupMove_G* m =
            static_cast<CreaturesGroupMove_G*>(gData.ClassMgr->NewObject(Name_Z("CreaturesGroupMove_G")).GetPtr());
        Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("CREATURE")).GetPtr());
        n->SetTranslation(at);
        n->Changed();
        n->Update();
        m->Init();
        m->SetNodeObject(Node_ZHdl(n->GetHandle()), 0);
        return m;
    }
    GroupTriggerZone_G* NewZone(u32 members, const char* cls = "GroupTriggerZone_G") {
        GroupTriggerZone_G* z = static_cast<GroupTriggerZone_G*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr());
        z->Members = members;
        z->PairTable.SetSize(static_cast<int>(members * members), false);
        for (s32 i = 0; i < z->PairTable.GetSize(); ++i) z->PairTable[i] = GroupPair_G{};
        return z;
    }
    // A zone on its own node at the origin (no volume: random points are drawn in local units).
    GroupTriggerZone_G* NewNodedZone(u32 members, const char* cls = "GroupTriggerZone_G") {
        GroupTriggerZone_G* z = NewZone(members, cls);
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ZONE"));
        z->UseNode(n);
        return z;
    }
    // A member of zone z with index i, on its node at p.
    CreaturesGroupMove_G* Member(GroupTriggerZone_G* z, s32 i, const Vec3f& p) {
        CreaturesGroupMove_G* m = NewGroupMove(p);
        m->GroupZone = GroupTriggerZone_GHdl(z->GetHandle());
        m->MemberIndex = i;
        return m;
    }
    // One move-pass step at the fixed step: velocity, integration, confinement, mode, node update.
    static void Step(CreaturesGroupMove_G* m, f32 dt = 0.02f) {
        m->Update(dt);
        const Vec3f p = m->GetPos(0);
        Vec3f np, dir;
        m->ComputeNewPos(p, np, dir, dt, 0);
        static SeadZoneData_Z buffer[4];
        SeadZone_Z zone(buffer, 4, NODE_COLLIDES, NODE_HIDDEN);
        m->Update(zone, p, np, np + dir, dt, 0);
        if (Node_Z* n = static_cast<Node_Z*>(m->GetNode(0).GetPtr())) n->Update();
    }
    // A player on foot at p (the hooks answer it).
    static void PlayerAt(const Vec3f& p, MOVE_STATES state = INIT) {
        gGroupHooks.GetPlayer = GroupFakePlayer;
        gGroupHooks.PostImpact = GroupFakeImpact;
        gGroupPlayer.Move = reinterpret_cast<CreaturesMove_G*>(&gGroupBites);  // only the hook sees it
        gGroupPlayer.Pos = p;
        gGroupPlayer.State = state;
    }
    // A bare agent with the kind flags given (and script flags), for the zones' lists.
    Agent_Z* NewFlaggedAgent(u32 kind, u32 script = 0) {
        Agent_Z* a = static_cast<Agent_Z*>(gData.ClassMgr->NewObject(Name_Z("Agent_Z")).GetPtr());
        a->EnableKindFlag(kind);
        a->EnableScriptFlag(script);
        return a;
    }
    static Agent_ZHdl H(const Agent_Z* a) { return Agent_ZHdl(a->GetHandle()); }
    // The player standing in zone z (an agent of kind 0x8 entered), or gone from it.
    void SetPlayerIn(GroupTriggerZone_G* z, bool in) {
        if (!HeroAgent) HeroAgent = NewFlaggedAgent(0x8);
        if (in)
            z->Inside(H(HeroAgent));
        else
            while (z->IsPlayerIn()) z->Exiting(H(HeroAgent));
    }
    // A son of zone z's node at p (a landing point).
    Node_Z* AddZoneSon(GroupTriggerZone_G* z, const Vec3f& p, const char* name = "SPOT") {
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* n = h;
        n->SetTranslation(p);
        z->GetZoneNode()->AddSon(h, false, true);
        z->GetZoneNode()->Changed();
        z->GetZoneNode()->Update();
        return n;
    }
    Agent_Z* HeroAgent = nullptr;
    static Box_Z UnitBox() {
        Box_Z b{};
        b.Axes = Mat3x3();
        b.Axes.m[0][0] = b.Axes.m[1][1] = b.Axes.m[2][2] = 1.0f;
        b.Axes.m[0][1] = b.Axes.m[0][2] = b.Axes.m[1][0] = b.Axes.m[1][2] = b.Axes.m[2][0] = b.Axes.m[2][1] = 0.0f;
        b.SetCenter(Vec3f(0, 0, 0));
        b.Extents = Vec3f(1, 1, 1);
        b.Radius = 1.8f;
        return b;
    }
};
