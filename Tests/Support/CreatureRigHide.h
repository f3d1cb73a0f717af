// CreatureRigHide: the rig's pieces for the hiding enemies, the watching creatures and the poses
// missions hold creatures in, all within x 100..120 of the rig's level (no other family's surface
// reaches there):
//
// - Ground: a floor y = 0 over x 100..120, z -10..10 (plain ground); Here is its centre.
// - Items: agents with an object mover on a node of their own (Item), each with its kind flags
//   (CARRY_FLAG_*). Who carries what is the rig's own table: the creature's carry queries answer
//   it, StopCarry ("drop": id bit 1 thrown, bit 0 sent back to respawn; the item's number as text;
//   the value; the carrier's facing in DropFacing) and CarryItem ("carry") change it.
// - A spawn point's swallowed list (Swallowed, reached through SwallowedItemsOf while HasSpawnPoint
//   is set), its reward ("reward", at the position given; the wait as value), the enemy's event
//   behaviour ("event", 1 on, 0 off), its end ("kill"), its snap range (AttackDist), the items'
//   condition objects ("pause" / "resume").
// - Breakables: real IT_Break instances on nodes of their own (Breakable), broken through the items'
//   own walk (IT_Break::BreakWithin).
// - The first player's detection (Sight) and the cutscene (RtcPlaying).
// - Missions: the station's report of a pose's end ("actionended"), the eaten items ("eaten"), the
//   running push-lift mission (Lift, while LiftRunning), the fishing mission (FishingRunning).
// - Hold: a creature whose states all do nothing (the hero standing still in whatever state a test
//   sets with Put), so that its own states never move it or change its state.
// Header only.
#pragma once

#include <map>
#include <vector>

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ObjectThrow_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Items/IT_Break.h"
#include "Tests/Support/CreatureRig.h"

// An item the rig's creatures carry: an agent with its own node and object mover.
struct RigHideItem : MovingAgent_Z {
    static BaseObject_Z* New() { return new RigHideItem; }
    void Place(Node_Z* node, ObjectMove_Z* mover) {
        Node = Node_ZHdl(node->GetHandle());
        if (mover) Move = ObjectMove_ZHdl(mover->GetHandle());
        node->SetAgent(Agent_ZHdl(GetHandle()));
    }
    ObjectMove_Z* Mover() const { return Move; }
};

struct RigHideStates {
    static s32 Hold(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
    // Every state's function does nothing.
    static const StateFunc_G* Table() {
        static StateFunc_G table[MOVE_STATE_COUNT];
        for (StateFunc_G& f : table) f = &Hold;
        return table;
    }
};

class CreatureRigHideTest : public CreatureRigTest {
protected:
    static inline const Vec3f Here{110.0f, 0.0f, 0.0f};

    void SetUp() override {
        CreatureRigTest::SetUp();
        SavedCreatureHooks = gCreatureHooks;
        gCreatureHooks = CreatureHooks_G{};
        HoldsOf().clear();
        FlagsOf().clear();
        DropFacing().clear();
        Swallowed.Flush();
        HasSpawnPoint = true;
        AttackDist = 1.0f;
        Sight = PlayerSightState_G{};
        SightKnown = true;
        RtcPlaying = false;
        Lift = PushLiftState_G{};
        LiftRunning = false;
        FishingRunning = false;
        Breakables.clear();
        HideFloor = nullptr;
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("RigHideItem")) < 0) c.RegisterClass("RigHideItem", "BaseObject_Z", RigHideItem::New);
        HideFloor = FloorAt(Vec3f(100.0f, 0.0f, -10.0f), 20.0f, 20.0f);
        InstallHideHooks();
    }
    void TearDown() override {
        for (IT_Break* b : Breakables) delete b;
        Breakables.clear();
        Swallowed.Flush();
        HoldsOf().clear();
        FlagsOf().clear();
        gCreatureHooks = SavedCreatureHooks;
        CreatureRigTest::TearDown();
    }

    // A plain floor (facing up) with its corner at o, sx along x and sz along z.
    Node_Z* FloorAt(const Vec3f& o, f32 sx, f32 sz) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        s->Set(o, Vec3f(0, 0, sz), Vec3f(sx, 0, 0), CreatureWorld::FLOOR);
        Node_Z* n = NewWorldNode(Level.World, s, Vec3f(0, 0, 0), "HIDEFLOOR");
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }

    // ---- creatures ----
    // The hero standing at p, holding whatever state the test puts it in.
    Rig& Hero(const Vec3f& p) {
        RigOwnerSettings s;
        s.Player = true;
        Rig& r = Spawn(s, p, "HERO");
        if (r.M) r.M->InitStateFuncs(RigHideStates::Table());
        return r;
    }
    // The hero held in the state.
    static void Put(Rig& r, MOVE_STATES state) {
        r.M->SetCurrentState(state);
        r.M->RunningState = state;
    }
    // A creature (an enemy when asked) at p facing +z, running the real states, forced into the state
    // after a first frame.
    Rig& Watcher(const Vec3f& p, MOVE_STATES state, bool enemy = true, const char* object = "WATCHER") {
        RigOwnerSettings s;
        s.Enemy = enemy;
        Rig& r = Spawn(s, p, object);
        Step();
        r.M->ForceCurrentState(state);
        return r;
    }
    // Turns the creature's node to face the direction (horizontal).
    static void Face(Rig& r, const Vec3f& dir) {
        Node_Z* n = r.M->FastNode;
        n->SetFromWorldRot(Quat(VEC3F_FRONT, dir));
        n->Changed();
        n->Update();
    }
    static void MoveTo(Rig& r, const Vec3f& p) {
        Node_Z* n = r.M->FastNode;
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        r.M->FramePos = p;
    }

    // ---- items ----
    RigHideItem* Item(u32 flags, const Vec3f& p = Vec3f(115.0f, 0.0f, 5.0f)) {
        ClassManager_Z& c = *gData.ClassMgr;
        RigHideItem* a = static_cast<RigHideItem*>(c.NewObject(Name_Z("RigHideItem")).GetPtr());
        ObjectThrow_Z* m = static_cast<ObjectThrow_Z*>(c.NewObject(Name_Z("ObjectThrow_Z")).GetPtr());
        Node_Z* n = NewWorldNode(Level.World, nullptr, p, "RIGITEM");
        a->Place(n, m);
        FlagsOf()[a] = flags;
        return a;
    }
    static void Give(Rig& r, Agent_Z* item) { HoldsOf()[r.M] = item; }
    static Agent_Z* HeldBy(const Rig& r) {
        auto it = HoldsOf().find(r.M);
        return it == HoldsOf().end() ? nullptr : it->second;
    }
    static Node_Z* NodeOf(Agent_Z* item) { return static_cast<Node_Z*>(item->GetNode()); }

    // A breakable on a node of its own at p, accepting the hit kinds.
    IT_Break* Breakable(const Vec3f& p, u32 kinds) {
        Node_Z* n = NewWorldNode(Level.World, nullptr, p, "RIGBREAK");
        IT_Break* b = new IT_Break;
        b->Node = Node_ZHdl(n->GetHandle());
        b->AddToStaticList();
        b->ActionFlags = kinds;
        Breakables.push_back(b);
        return b;
    }

    // The events of the kind (their ids in order).
    static std::vector<s32> IdsOf(const std::string& kind) {
        std::vector<s32> out;
        for (const RigEvent& e : EventsOf(kind)) out.push_back(e.Id);
        return out;
    }
    // The rig's frame count at the n-th event of the kind (-1: none).
    static s32 FrameOfEvent(const std::string& kind, size_t n = 0) {
        const std::vector<RigEvent> e = EventsOf(kind);
        return n < e.size() ? e[n].Frame : -1;
    }
    // The items' numbers, for the events.
    static s32 ItemNo(Agent_Z* a) { return a ? static_cast<s32>(a->GetHandle().GetValue() & 0xFFFFFF) : -1; }

    static void InstallHideHooks() {
        gCreatureHooks.IsCarrying = [](CreaturesMove_G* c) { return HoldsOf().count(c) != 0; };
        gCreatureHooks.StopCarry = [](CreaturesMove_G* c, bool thrown, bool respawn, f32 value) {
            auto it = HoldsOf().find(c);
            DropFacing().push_back(c->FastNode ? c->FastNode->GetWorldForward() : Vec3f(0, 0, 0));
            Record("drop", (thrown ? 2 : 0) | (respawn ? 1 : 0), it == HoldsOf().end() ? "" : std::to_string(ItemNo(it->second)), value);
            if (it != HoldsOf().end()) HoldsOf().erase(it);
        };
        gCommandHooks.GetCarriedItem = [](CreaturesMove_G* c) -> Agent_Z* {
            auto it = HoldsOf().find(c);
            return it == HoldsOf().end() ? nullptr : it->second;
        };
        gCommandHooks.GetItemStateFlags = [](Agent_Z* a) -> u32 {
            auto it = FlagsOf().find(a);
            return it == FlagsOf().end() ? 0u : it->second;
        };
        gCommandHooks.IsPlayingRtc = [] { return RtcPlaying; };
        gCommandHooks.SetRunningGravity = [](Creatures_G*, f32 g) { Record("gravity", 0, std::string(), g); };
        gCreatureStateHooks.CarryItem = [](Agent_Z* item, CreaturesMove_G* carrier) {
            HoldsOf()[carrier] = item;
            Record("carry", ItemNo(item));
        };
        gCreatureStateHooks.PauseCondition = [](Agent_Z* item, bool pause) { Record(pause ? "pause" : "resume", ItemNo(item)); };
        gCreatureStateHooks.CarryingEaten = [](Agent_Z* item, Creatures_G*) { Record("eaten", ItemNo(item)); };
        gCreatureStateHooks.SwallowedItemsOf = [](Creatures_G*) -> SwallowedItems_G* { return HasSpawnPoint ? &Swallowed : nullptr; };
        gCreatureStateHooks.ShowReward = [](Creatures_G*, const Vec3f& p, f32 wait) {
            Record("reward", static_cast<s32>(p.x * 100.0f + 0.5f), std::string(), wait);
            return true;
        };
        gCreatureStateHooks.BreakNear = [](const Vec3f& p, f32 radius, u32 kind) { IT_Break::BreakWithin(p, radius, kind); };
        gCreatureStateHooks.EnemyEventBehavior = [](Creatures_G*, bool on) { Record("event", on ? 1 : 0); };
        gCreatureStateHooks.KillEnemy = [](Creatures_G*) { Record("kill", 0); };
        gCreatureStateHooks.AttackDistOf = [](Creatures_G*) { return AttackDist; };
        gCreatureStateHooks.GetPlayerSight = [](CreaturesMove_G*, PlayerSightState_G& out) {
            out = Sight;
            return SightKnown;
        };
        gCreatureStateHooks.StaticActionEnded = [](Creatures_G*) { Record("actionended", 0); };
        gCreatureStateHooks.GetPushLift = [](PushLiftState_G& out) {
            out = Lift;
            return LiftRunning;
        };
        gCreatureHooks.IsMissionActive = [](s32 type) { return type == 19 && FishingRunning; };
    }

    static std::map<CreaturesMove_G*, Agent_Z*>& HoldsOf() {
        static std::map<CreaturesMove_G*, Agent_Z*> m;
        return m;
    }
    // The carrier's facing at each drop, in order.
    static std::vector<Vec3f>& DropFacing() {
        static std::vector<Vec3f> v;
        return v;
    }
    static std::map<Agent_Z*, u32>& FlagsOf() {
        static std::map<Agent_Z*, u32> m;
        return m;
    }
    static inline SwallowedItems_G Swallowed;
    static inline bool HasSpawnPoint = true;
    static inline f32 AttackDist = 1.0f;
    static inline PlayerSightState_G Sight;
    static inline bool SightKnown = true;
    static inline bool RtcPlaying = false;
    static inline PushLiftState_G Lift;
    static inline bool LiftRunning = false;
    static inline bool FishingRunning = false;
    std::vector<IT_Break*> Breakables;
    Node_Z* HideFloor = nullptr;
    CreatureHooks_G SavedCreatureHooks;
};
