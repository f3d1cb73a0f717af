// CreatureRigFight: the rig's pieces for the enemies' fights and the punch (on CreatureRig.h).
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

#include "Game/Characters/Enemies_G.h"
#include "Game/Items/IT_Break.h"
#include "Tests/Support/CreatureRig.h"

// A breakable of the rig: accepts the kinds it is given, every test recorded ("breaktest", the
// kind as id, the segment's direction x as value).
struct RigBreakable : IT_Break {
    bool TestBreak(u32 kind, const Segment_Z& seg, CreaturesMove_G* by) override {
        const bool yes = IT_Break::TestBreak(kind, seg, by);
        CreatureRigTest::Events().push_back({"breaktest", static_cast<s32>(kind), yes ? " yes" : " no", seg.Direction.x, RigTrace::FrameNo});
        Segments.push_back(seg);
        return yes;
    }
    std::vector<Segment_Z> Segments;
};

class CreatureFightTest : public CreatureRigTest {
protected:
    static constexpr f32 X = 70.0f;  // the middle of the fight floor

    void SetUp() override {
        CreatureRigTest::SetUp();
        FightFloor = Level.Add({60, 0, -40}, {0, 0, 80}, {20, 0, 0}, CreatureWorld::FLOOR, "FIGHTFLOOR");
        IT_Break::FreeInstances();
        Grace = 0.0f;
        Kills = 0;
    }
    void TearDown() override {
        IT_Break::FreeInstances();
        Breakables.clear();
        CreatureRigTest::TearDown();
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
        b.AcceptKinds = accepts;
        IT_Break::Instances.Add(&b);
        return b;
    }
    // Frames until the state is entered (at most n); the frame count it took (-1: never).
    s32 StepUntil(Rig& r, s32 state, s32 n, f32 dt = Dt) {
        for (s32 i = 0; i < n; ++i) {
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
