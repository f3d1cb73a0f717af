// CreatureRigFight: the rig's additions for the enemies' fights and the punch (on CreatureRig.h).
//
// - World: FightFloor, y = 0 over x 60..80, z -40..40 (plain ground), where every fight test stands.
// - Creatures: Hero (a "RigPlayer" made the first player of the game: entry 0 of its player
//   movement handles) and Foe (a "RigEnemy", a real Enemies_G whose settings the test writes).
//   Both stand facing +z.
// - Perceive marks the enemy as perceiving the first player for the next frame, as the perception
//   command does each frame (the frame clears the bit after the states ran).
// - Recorders: the enemies' deaths, event behaviour and drops through the fight hooks ("kill",
//   "event", "drop"), the breakables (RigBreakable, registered in IT_Break's list, answering the
//   kinds it accepts), the grace time of the player (Grace).
// Header only.
#pragma once

#include <memory>

#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/Enemies_G.h"
#include "Game/Items/IT_Break.h"
#include "Tests/Support/RecordingBreak.h"
#include "Tests/Support/CreatureRig.h"

// A breakable of the rig: accepts the kinds it is given, every tested segment kept in order.
struct RigBreakable : RecordingBreak {
    bool TestBreak(u32 kind, const Segment_Z& seg, CreaturesMove_G* by) override {
        Segments.push_back(seg);
        return RecordingBreak::TestBreak(kind, seg, by);
    }
    std::vector<Segment_Z> Segments;
};

class CreatureFightTest : public CreatureRigTest {
protected:
    static constexpr f32 X = 70.0f;  // the middle of the fight floor

    void SetUp() override {
        CreatureRigTest::SetUp();
        FightFloor = Surface({60, 0, -40}, {0, 0, 80}, {20, 0, 0}, CreatureWorld::FLOOR, "FIGHTFLOOR");
        IT_Break::FreeInstances();
        Grace = 0.0f;
        Kills = 0;
    }
    void TearDown() override {
        IT_Break::FreeInstances();
        Breakables.clear();
        CreatureRigTest::TearDown();
        Friends_G::FreeInstances();
        Player_G::FreeInstances();
    }
    // A user-define text of the lines (null when it cannot be made).
    static UserDefine_Z* Lines(const std::string& lines) {
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("UserDefine_Z")) < 0) c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        UserDefine_Z* u = static_cast<UserDefine_Z*>(c.NewObject(Name_Z("UserDefine_Z")).GetPtr());
        if (!u || !u->GetCmd().Set(lines.data(), static_cast<u32>(lines.size()))) return nullptr;
        return u;
    }
    // The enemy reads the settings lines as its spawn point's text gives them.
    void Settings(Rig& r, const std::string& lines) {
        UserDefine_Z* u = Lines(lines);
        ASSERT_NE(u, nullptr);
        Enemy(r)->InterPretUserDefine(u);
    }

    // A one-sided rectangle of the level (its origin, its two sides, its surface flags), colliding;
    // the fight's surfaces stay within x 60..80.
    Node_Z* Surface(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, u64 material, const char* name) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        s->Set(o, e1, e2, material);
        Node_Z* n = NewWorldNode(Level.World, s, Vec3f(0, 0, 0), name);
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }
    // The hero at p, made the first player of the game.
    Rig& Hero(const Vec3f& p, const char* object = "HERO") {
        RigOwnerSettings s;
        s.Player = true;
        Rig& r = Spawn(s, p, object);
        if (Game_Z* g = Game) {
            if (g->PlayerMoves.GetSize() < 1) g->PlayerMoves.SetSize(1, false);
            g->PlayerMoves[0] = LodMove_ZHdl(r.M->GetHandle());
        }
        InstallFightRecorders();
        return r;
    }
    // A real enemy at p (its settings at their defaults: the test writes them through Enemy).
    Rig& Foe(const Vec3f& p, const char* object = "FOE") {
        RigOwnerSettings s;
        s.Enemy = true;
        s.RealEnemy = true;
        Rig& r = Spawn(s, p, object);
        InstallFightRecorders();
        return r;
    }
    static Enemies_G* Enemy(Rig& r) { return dynamic_cast<Enemies_G*>(r.Owner); }
    // The enemy perceives the first player in the next frame.
    static void Perceive(Rig& r) { r.M->EventFlags |= FIGHT_EVENT_LOW_PERCEIVES; }
    // The enemy has noticed the first player (as NOTICE leaves it).
    static void Noticed(Rig& r) { r.M->EventFlags |= FIGHT_EVENT_LOW_NOTICED; }

    // The real fight hooks, with the deaths, the event behaviour and the drops recorded in front.
    void InstallFightRecorders() {
        Enemies_G::InstallFightHooks();
        gCreatureStateHooks.KillEnemy = [](Creatures_G* owner) {
            ++Kills;
            Record("kill", 0);
            if (Enemies_G* e = dynamic_cast<Enemies_G*>(owner))
                if (CreaturesMove_G* m = e->GetCreatureMove()) m->Dead = m->Killed = true;
        };
        gCreatureStateHooks.EnemyCheckEvent = [](Creatures_G*, bool on) { Record("event", on ? 0 : 1); };
        gCreatureStateHooks.DropEnemyCollect = [](Creatures_G*, const Vec3f& at, const Vec3f& from) {
            Record("drop", 0, "", at.x);
            DropAt = at;
            DropFrom = from;
            return true;
        };
        gCreatureStateHooks.HitGraceTimeOf = [](CreaturesMove_G*) { return Grace; };
    }
    // A breakable accepting the kinds, in IT_Break's list.
    RigBreakable& Breakable(u32 accepts) {
        Breakables.push_back(std::make_unique<RigBreakable>());
        RigBreakable& b = *Breakables.back();
        b.ActionFlags = accepts;
        return b;
    }
    // The companion lines asked for the event.
    static s32 DialogCount(const Name_Z& event) {
        s32 n = 0;
        for (const RigEvent& e : Events()) n += e.Kind == "dialog" && e.Id == static_cast<s32>(event.GetID());
        return n;
    }
    // Frames until the state is entered (at most n); the frame count it took (-1: never). With
    // perceiving set, the creature perceives the first player in each of them.
    s32 StepUntil(Rig& r, s32 state, s32 n, f32 dt = Dt, bool perceiving = false) {
        for (s32 i = 0; i < n; ++i) {
            if (perceiving) Perceive(r);
            Step(dt);
            for (s32 e : r.Frames.back().Entered)
                if (e == state) return i;
        }
        return -1;
    }

    Node_Z* FightFloor = nullptr;
    std::vector<std::unique_ptr<RigBreakable>> Breakables;
    static inline f32 Grace = 0.0f;
    static inline s32 Kills = 0;
    static inline Vec3f DropAt{0, 0, 0}, DropFrom{0, 0, 0};
};
