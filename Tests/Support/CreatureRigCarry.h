// CreatureRigCarry: the carrying family's pieces of the creature rig's level, all within x 80..100:
//
// - CarryFloor: y = 0 over x 80..100, z -10..30 (plain ground); its end z = -10 is an edge;
// - CarryWall: the plane z = 5.6 over x 80..82, y 0..2, facing -z (room in front is short there);
// - CarryLowStep / CarryHighStep: platforms y = 0.3 over x 90..92 and y = 1.2 over x 94..96, both
//   z 0..10 (plain ground), their edges x = 92 and x = 96 across a walk along +x;
// - CarrySkid / CarrySticky: 2 x 2 patches 0.005 over the floor at x 86..88, z 20..22 (surface
//   kind 5) and z 24..26 (surface kind 6);
// - items (RigCarryItem, an IT_Carrying with its IT_CarryingMove, listed in creation order): its
//   node at the position with a little ceiling far above as its object (the node's bounding
//   sphere of the radius asked), or, under the feet, a 0.6 x 0.6 floor piece 0.01 over the floor;
//   its action sphere at mid height (0.35 up, radius 0.2), listed when its node is given;
// - an updraft (FlyUpVolumeAgent_G) over x 97..99, z 0..10, y 0..4 (force 3 at the bottom).
// Header only.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Items/IT_Break.h"
#include "Tests/Support/RecordingBreak.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"
#include "Tests/Support/CreatureRig.h"

// An item whose node and mover the rig gives it.
struct RigCarryItem : IT_Carrying {
    static BaseObject_Z* New() { return new RigCarryItem; }
    void Give(Node_Z* node, ObjectThrow_Z* mover) {
        Node = Node_ZHdl(node->GetHandle());
        node->SetAgent(Agent_ZHdl(GetHandle()));
        if (mover) {
            Move = ObjectMove_ZHdl(mover->GetHandle());
            mover->Agent = Agent_ZHdl(GetHandle());
            // The mover moves the item's node: carried, it follows the carrier's carry bone.
            mover->Node = Node_ZHdl(node->GetHandle());
        }
        // Listed as a registered item is (its node's settings read: none here).
        AddToStaticList();
    }
    // The game whose first player its return waits for.
    void InGame(const Game_ZHdl& game) { Game = game; }
};

// A breakable that records the stick's tests.
struct RigCarryBreak : RecordingBreak {};

// A skeleton of count bones in a chain, bone i named so that the animation manager gives it the id
// i where it has a standard name (the carry bone 17 and the swing's bones 17 and 72 among them),
// each 0.01 above its father; bone 72 lies 0.2 behind (-z), so the swing's line A - B points to
// the front.
inline SkelBlock CarryRigSkeleton(s32 count) {
    std::vector<std::string> names;
    std::vector<int> parents;
    for (s32 i = 0; i < count; ++i) {
        char n[16];
        std::snprintf(n, sizeof(n), "C%03d", static_cast<int>(i));
        names.push_back(n);
        parents.push_back(static_cast<int>(i) - 1);
    }
    SkelBlock b = SkelBlock::Tree(names, parents);
    for (s32 i = 0; i < count && i < gData.AnimationMgr->GetNbNodes(); ++i) {
        const Name_Z known = gData.AnimationMgr->GetNodeName(i);
        if (!known.ID) continue;
        bool fresh = true;
        for (s32 j = 0; j < i; ++j)
            if (b.Bones[static_cast<size_t>(j)].Name == known.ID) fresh = false;
        if (fresh && i < AnimationManager_Z::FirstDynNode + 32) b.Bones[static_cast<size_t>(i)].Name = known.ID;
    }
    for (size_t i = 1; i < b.Bones.size(); ++i) b.Bones[i].Translation[1] = 0.01f;
    if (b.Bones.size() > 72) b.Bones[72].Translation[2] = -0.2f;
    return b;
}

class CreatureRigCarryTest : public CreatureRigTest {
protected:
    static constexpr u64 CARRY_SKID = (5ull << 22) | 0x2;
    static constexpr u64 CARRY_STICKY = (6ull << 22) | 0x2;

    void SetUp() override {
        // The carry bone (17) and the swing's bones (17, 72) exist.
        SkelBones = 80;
        SkelMaker = CarryRigSkeleton;
        CreatureRigTest::SetUp();
        SetUpCarryPieces();
    }
    // The family's pieces over a rig set up (a test that changes the skeleton sets the rig up
    // itself, then these).
    void SetUpCarryPieces() {
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("RigCarryItem")) < 0) c.RegisterClass("RigCarryItem", "BaseObject_Z", RigCarryItem::New);
        if (c.GetClassIndex(Name_Z("IT_CarryingMove")) < 0) c.RegisterClass("IT_CarryingMove", "ObjectThrow_Z", IT_CarryingMove::NewObject);
        CarryFloor = Surface({80, 0, -10}, {0, 0, 40}, {20, 0, 0}, CreatureWorld::FLOOR, "CARRYFLOOR");
        CarryWall = Surface({80, 0, 5.6f}, {0, 2, 0}, {2, 0, 0}, CreatureWorld::FLOOR, "CARRYWALL");
        CarryLowStep = Surface({90, 0.3f, 0}, {0, 0, 10}, {2, 0, 0}, CreatureWorld::FLOOR, "CARRYLOWSTEP");
        CarryHighStep = Surface({94, 1.2f, 0}, {0, 0, 10}, {2, 0, 0}, CreatureWorld::FLOOR, "CARRYHIGHSTEP");
        CarrySkid = Surface({86, 0.005f, 20}, {0, 0, 2}, {2, 0, 0}, CARRY_SKID, "CARRYSKID");
        CarrySticky = Surface({86, 0.005f, 24}, {0, 0, 2}, {2, 0, 0}, CARRY_STICKY, "CARRYSTICKY");
        Updraft = std::make_unique<FlyUpVolumeAgent_G>();
        Updraft->Place(Vec3f(97, 0, 0), Vec3f(99, 4, 10), 3.0f);
        IT_Carrying::Stops = 0;
        // The items' behaviours declared, as the game's class table does (EnterTeleportZone runs
        // in the default category).
        IT_Carrying::InitClass();
        IT_Carrying::InstallCreatureHooks();
        gCreatureStateHooks.StickBreak = IT_Break::TestBreakAll;
        gCreatureStateHooks.UpdraftForce = FlyUpVolumeAgent_G::GetForceVolumes;
        gCreatureStateHooks.OnItemSound = [](Agent_Z*, s32 id) { Record("itemsound", id); };
        // The pick-up reach.
        Param(41, 0.5f);
    }
    void TearDown() override {
        Updraft.reset();
        Breaks.clear();
        gCreatureHooks = CreatureHooks_G{};
        CreatureRigTest::TearDown();
    }

    // An item of the kind flags at p whose node's bounding sphere has the radius; under: a floor
    // piece the creature can stand on. Collidable, shown, not carried.
    RigCarryItem* Item(u32 flags, const Vec3f& p, f32 radius = 0.3f, bool under = false) {
        ClassManager_Z& c = *gData.ClassMgr;
        RigCarryItem* it = static_cast<RigCarryItem*>(c.NewObject(Name_Z("RigCarryItem")).GetPtr());
        CreatureSurface* s = static_cast<CreatureSurface*>(c.NewObject(Name_Z("CreatureSurface")).GetPtr());
        if (under) {
            s->Set({-0.3f, 0.01f, -0.3f}, {0, 0, 0.6f}, {0.6f, 0, 0}, CreatureWorld::FLOOR);
        } else {
            // A ceiling piece 3 above the item, facing down, whose bounding sphere has the radius.
            const f32 side = (radius - 0.01f) * 1.41421356f;
            s->Set({-side / 2, 3.0f, -side / 2}, {side, 0, 0}, {0, 0, side}, CreatureWorld::FLOOR);
        }
        Node_Z* n = NewWorldNode(World, s, p, "CARRYITEM");
        n->EnableFlag(NODE_COLLIDES);
        // Its instance data, whose default colour the item's glow and fade change.
        if (c.GetClassIndex(Name_Z("ObjectDatas_Z")) < 0)
            c.RegisterClass("ObjectDatas_Z", "BaseObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
        if (!n->GetObjectDatas()) n->SetObjectDatas(ObjectDatas_ZHdl(c.NewObject(Name_Z("ObjectDatas_Z"))));
        n->Update();
        // The instance's bounding sphere, as the object's update gives it in a level.
        n->SetWorldBSphere(Sphere_Z(n->GetWorldTranslation(), radius));
        ObjectThrow_Z* m = static_cast<ObjectThrow_Z*>(c.NewObject(Name_Z("IT_CarryingMove")).GetPtr());
        it->Give(n, m);
        it->ItemFlags = flags;
        it->ActionSphere = Sphere_Z(Vec3f(0.0f, 0.35f, 0.0f), 0.2f);
        return it;
    }
    // The creature holds the item from the start (the items' own attach).
    static void GiveItem(Rig& r, RigCarryItem* it) { it->CarryObject(r.M); }
    static bool Holds(Rig& r, RigCarryItem* it) { return IT_Carrying::CarriedBy(r.M) == it; }
    // The item vanished to come back later: it no longer collides and waits for its return.
    static bool Away(RigCarryItem* it) {
        return !(it->GetNode()->GetFlag() & NODE_COLLIDES) && it->CheckRespawn(BHV_IS_ACTIVE, nullptr) == 1;
    }
    RigCarryBreak* Breakable() {
        Breaks.push_back(std::make_unique<RigCarryBreak>());
        return Breaks.back().get();
    }

    Node_Z* Surface(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, u64 material, const char* name) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        s->Set(o, e1, e2, material);
        Node_Z* n = NewWorldNode(World, s, Vec3f(0, 0, 0), name);
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }

    Node_Z* CarryFloor = nullptr;
    Node_Z* CarryWall = nullptr;
    Node_Z* CarryLowStep = nullptr;
    Node_Z* CarryHighStep = nullptr;
    Node_Z* CarrySkid = nullptr;
    Node_Z* CarrySticky = nullptr;
    std::unique_ptr<FlyUpVolumeAgent_G> Updraft;
    std::vector<std::unique_ptr<RigCarryBreak>> Breaks;
};
