// CreatureRig: the headless rig every creature-state test drives real states in, on the level of
// CreatureWorld.h (floor, wall, ledge, slope, water) in the game of CreatureFixture.h.
//
// - Owners: "RigCreature" (a Creatures_G) and "RigPlayer" (a Player_G, with a PlayerMove_G mover)
//   whose answers come from their RigOwnerSettings: abilities, height, run speed (the owner's
//   speed parameter), animation speeds, the standing animation, the starting state, ParamBase.
// - Pads: each rig creature's pad comes from its own script of RigPadFrame (held slots, Stick,
//   CamStick and the remote's "WII_RACC_X", "LEFT_ACTION", "RIGHT_ACTION" values), one a frame, the
//   last one repeated; Move is the stick seen from a camera looking along +z (x right, z forward).
//   The fixture's scripted mover fills only the held state through its Fill call: the edges and
//   timers come from the frame's own pad update; the remote's three values answer
//   PST_TOOLS_GetInputAnalog for the creature.
// - Animations: real Animation_Z resources in memory, one per id of the creature's class, each
//   with a length (1.0 s unless set) and message keys; the animation player runs at each frame.
// - Recorders: sounds, particles (a RigParticles manager installed), rumble, dialogs, fades, smell
//   display, script messages, the breakables and switches under a landing, in order; the shop's
//   cheats (CheatsOn) and the save record's death (PlayerDead) answer what the test sets.
// - Frames: each creature's trace counts its own frames from its spawn (0 the first); the events
//   carry the rig's frame count (RigTrace::FrameNo, from the test's start).
// - Trace: the states run through a traced copy of the real state table: every call (leaving,
//   entering, normal) is logged, and each frame's line (states entered and left, TimeInState,
//   position, speeds, animation, events) kept; FirstFrameIn, StatesBetween, CountOf and Dump (the
//   text a failing assertion prints: << r.Dump()) read them.
// - Frame: every creature's frame, the game's move pass, the animation players, then the script
//   manager's step (the agents' messages delivered).
// - Tuning: the table of the creature's ParamBase is cleared and given the rig's defaults (a quick
//   stick response, gravity, fall and ground limits); tests write ParameterValues directly.
// Header only.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/SequenceMixAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Characters/Enemies_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/CreatureWorld.h"

// What a rig owner answers.
struct RigOwnerSettings {
    bool Player = false;
    bool Enemy = false;
    bool Jump = false, DoubleJump = false, Dash = false, Bumper = false, Rope = false, Sticky = false;
    bool Kavo = false, Fenworth = false, ChaseAnim = false;
    f32 Height = 0.7f;
    f32 RunSpeed = 3.0f;
    f32 WalkAnimSpeed = 1.0f, RunAnimSpeed = 1.0f;
    s32 AnimWait = 1;
    MOVE_STATES Start = WAIT;
    // The dash speed (parameter 109 of the creature's base set to DashSpeed / RunSpeed; 0: left).
    f32 DashSpeed = 0.0f;
    s32 ParamBase = CREATURE_PARAM_BASE;
    // A real enemy owner ("RigEnemy", an Enemies_G: its settings as the fight states read them).
    bool RealEnemy = false;
};

template <class Base> struct RigOwner : Base {
    static BaseObject_Z* New() { return new RigOwner<Base>; }
    RigOwnerSettings S;
    bool IsPlayer() override { return S.Player; }
    bool IsEnemy() override { return S.Enemy; }
    bool HasJump() override { return S.Jump; }
    bool HasDoubleJump() override { return S.DoubleJump; }
    bool HasDash() override { return S.Dash; }
    bool HasBumper() override { return S.Bumper; }
    bool HasRope() override { return S.Rope; }
    bool HasSticky() override { return S.Sticky; }
    bool HasKavo() override { return S.Kavo; }
    bool HasFenworth() override { return S.Fenworth; }
    bool HasChaseAnim() override { return S.ChaseAnim; }
    f32 GetPersoHeight() override { return S.Height; }
    f32 GetParameterSPEED() override { return S.RunSpeed; }
    f32 GetWalkAnimSpeed() override { return S.WalkAnimSpeed; }
    f32 GetRunAnimSpeed() override { return S.RunAnimSpeed; }
    s32 GetAnimationWait() override { return S.AnimWait; }
    MOVE_STATES GetStartingState() override { return S.Start; }
};

// One frame of a rig pad.
struct RigPadFrame {
    std::vector<s32> Held;  // PAD_* slots held this frame
    Vec3f Stick{0, 0, 0};
    Vec3f CamStick{0, 0, 0};
    f32 RaccX = 0.0f, LeftAction = 0.0f, RightAction = 0.0f;
};

// The stick's world direction seen from the rig's camera (looking along +z).
inline Vec3f RigMoveOf(const Vec3f& stick) { return Vec3f(stick.x, 0.0f, stick.z); }

// What the states told the services, in order.
struct RigEvent {
    std::string Kind;  // "sound", "stopsound", "fx", "fxstop", "rumble", "dialog", "fade", "smell", "smellend"
    s32 Id = 0;
    std::string Text;
    f32 Value = 0.0f;
    s32 Frame = -1;
    bool operator==(const RigEvent& o) const { return Kind == o.Kind && Id == o.Id && Text == o.Text; }
};

// One call of a traced state function.
struct RigCall {
    const CreaturesMove_G* Who;
    s32 Frame;
    s32 State;
    bool Leaving, FirstFrame;
    f32 TimeInState;
    s32 Previous;
};

// One frame of a creature, after its frame.
struct RigFrame {
    s32 Frame = 0;
    s32 State = 0;
    std::vector<s32> Entered, Left;
    f32 TimeInState = 0.0f;
    Vec3f Pos, TotalSpeed, WatchTotalSpeed;
    s32 Anim = 0;
    f32 AnimSpeed = 0.0f;
    std::vector<std::string> Events;
};

struct RigTrace {
    static inline std::vector<RigCall> Calls;
    static inline s32 FrameNo = 0;
    template <s32 S> static s32 Fn(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
        Calls.push_back({c, FrameNo, S, c->StateLeaving, c->StateFirstFrame, c->TimeInState, static_cast<s32>(c->PreviousState)});
        return DefaultStateFuncs()[S](c, dt, pad);
    }
    template <size_t... I> static const StateFunc_G* Make(std::index_sequence<I...>) {
        static const StateFunc_G table[] = {&Fn<static_cast<s32>(I)>...};
        return table;
    }
    // The real state functions, each call logged first.
    static const StateFunc_G* Funcs() { return Make(std::make_index_sequence<MOVE_STATE_COUNT>{}); }
};

// An agent standing for a ground object's (a repulsive object, a carried one), with its mover.
struct RigGroundAgent : MovingAgent_Z {
    static BaseObject_Z* New() { return new RigGroundAgent; }
    void UseMover(ObjectMove_Z* m) {
        if (m) Move = ObjectMove_ZHdl(m->GetHandle());
    }
};

// The animation manager with classes the rig fills.
struct RigAnimClasses : AnimationManager_Z {
    s32 AddClass(const Name_Z& name) {
        s32 id = -1;
        GetClassID(name, name, id, true);
        return id;
    }
    void Put(s32 cls, s32 index, const BaseObject_ZHdl& anim) { m_Classes[cls].Table.Insert(S32Hash_Z{index, anim.GetValue()}); }
};

// The particle manager the rig installs: every start and stop recorded ("fx", "fxstop"), the
// effect's name id as the event's id, the position it was given.
struct RigParticles : GameParticleMgr_G {
    static inline void (*Sink)(const char* kind, s32 id, const Vec3f* at) = nullptr;
    bool PlayParticle(const Name_Z& name, Node_Z*, bool, const Vec3f* pos, s32, Skel_Z*) override {
        ++Plays;
        if (Sink) Sink("fx", static_cast<s32>(name.GetID()), pos);
        return true;
    }
    bool PlayParticleOriented(const Name_Z& name, Node_Z*, bool, const Vec3f* pos, const Quat* rot) override {
        ++Plays;
        LastRot = rot ? *rot : Quat(1, 0, 0, 0);
        if (Sink) Sink("fx", static_cast<s32>(name.GetID()), pos);
        return true;
    }
    void StopParticle(const Name_Z& name, Node_Z*, Skel_Z*, s32) override {
        ++Stops;
        if (Sink) Sink("fxstop", static_cast<s32>(name.GetID()), nullptr);
    }
    Quat LastRot{1, 0, 0, 0};
};

class CreatureRigTest : public CreatureWorldTest {
protected:
    static constexpr s32 Base = CREATURE_PARAM_BASE;
    // Animations every rig creature's class gets, 1.0 s each (tests add or replace).
    static constexpr s32 kDefaultAnims[] = {1, 7, 11, 12, 19, 20, 21, 22, 23, 174, 181, 191, 200, 207, 214, 272, 273, 417, 418};

    void SetUp() override {
        CreatureWorldTest::SetUp();
        // A test may tear the rig down and set it up again (one fresh level per row of a table).
        Rigs.clear();
        AnimClassOf.clear();
        AnimsMade.clear();
        gStateToolHooks = StateToolHooks_G{};
        gCommandHooks = CommandHooks_G{};
        gCreatureStateHooks = CreatureStateHooks_G{};
        gPendingExitTests = PendingExitTests_G{};
        Carried = nullptr;
        Events().clear();
        RigTrace::Calls.clear();
        RigTrace::FrameNo = 0;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("RigCreature", "Creatures_G", RigOwner<Creatures_G>::New);
        c.RegisterClass("RigPlayer", "Player_G", RigOwner<Player_G>::New);
        c.RegisterClass("RigEnemy", "Enemies_G", RigOwner<Enemies_G>::New);
        c.RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
        c.RegisterClass("SequenceAnim_Z", "BaseObject_Z", SequenceAnim_Z::NewObject);
        c.RegisterClass("SequenceMixAnim_Z", "SequenceAnim_Z", SequenceMixAnim_Z::NewObject);
        delete gData.AnimationMgr;
        gData.AnimationMgr = Anims = new RigAnimClasses;
        ClearParams();
        InstallRecorders();
        Active = this;
        gCreatureStateHooks.GetInputAnalog = [](CreaturesMove_G* c, const char* action) -> f32 {
            for (Rig& r : Active->Rigs) {
                if (r.M != c) continue;
                const std::string a(action);
                if (a == "WII_RACC_X") return r.Current.RaccX;
                if (a == "LEFT_ACTION") return r.Current.LeftAction;
                if (a == "RIGHT_ACTION") return r.Current.RightAction;
            }
            return 0.0f;
        };
        // The move pass collides with the game's world only once its objects know their game.
        if (Game_Z* g = Game)
            if (ObjectsGame_Z* o = g->Objects) o->SetGame(g->GetHandle());
        CheatsOn = 0;
        PlayerDead = false;
        GameParticleMgr_G::Install(&Particles);
    }
    void TearDown() override {
        gStateToolHooks = StateToolHooks_G{};
        gCommandHooks = CommandHooks_G{};
        gCreatureStateHooks = CreatureStateHooks_G{};
        gPendingExitTests = PendingExitTests_G{};
        GameParticleMgr_G::Install(nullptr);
        ZeroParams();
        CreatureWorldTest::TearDown();
    }

    // ---- tuning ----
    static void ZeroParams() {
        for (s32 i = 0; i < 300; ++i) ParameterValues[(Base + i) & STATE_PARAM_MASK] = 0.0f;
    }
    // The rig's defaults over a cleared block.
    static void ClearParams() {
        ZeroParams();
        Param(100, 1.0e6f);  // the stick response: at once
        Param(101, 1000.0f);  // the run force's growth
        Param(102, 1000.0f);  // its turn rate
        Param(103, 9.8f);     // the running gravity (along the down direction)
        Param(104, 0.5f);     // the falling speed
        Param(111, 0.1f);     // the ground tolerance
        Param(42, 1000.0f);   // the harmful fall height: no landing hurts unless a test lowers it
    }
    static void Param(s32 n, f32 v) { ParameterValues[(Base + n) & STATE_PARAM_MASK] = v; }

    // ---- creatures ----
    struct Rig {
        Creatures_G* Owner = nullptr;
        RigOwnerSettings* S = nullptr;
        CreaturesMove_G* M = nullptr;
        std::vector<RigPadFrame> Pad;  // the script, one a frame, the last repeated
        size_t Next = 0;
        RigPadFrame Current;           // this frame's pad as scripted
        std::vector<RigFrame> Frames;  // the trace, one line a frame (frame 0: its first)
        s32 Base = 0;                  // the rig's frame count when it was spawned

        // The first frame in which the state was entered (-1: never).
        s32 FirstFrameIn(s32 state) const {
            for (const RigFrame& f : Frames)
                for (s32 e : f.Entered)
                    if (e == state) return f.Frame;
            return -1;
        }
        // The states entered from frame a to frame b (both included), in order.
        std::vector<s32> StatesBetween(s32 a, s32 b) const {
            std::vector<s32> out;
            for (const RigFrame& f : Frames)
                if (f.Frame >= a && f.Frame <= b) out.insert(out.end(), f.Entered.begin(), f.Entered.end());
            return out;
        }
        // How many times the state was entered.
        s32 CountOf(s32 state) const {
            s32 n = 0;
            for (const RigFrame& f : Frames)
                for (s32 e : f.Entered) n += e == state;
            return n;
        }
        // The trace as text, one line a frame.
        std::string Dump() const {
            std::string out;
            char line[512];
            for (const RigFrame& f : Frames) {
                std::string in, left;
                for (s32 e : f.Entered) in += std::string(in.empty() ? "" : ",") + StateName(e);
                for (s32 e : f.Left) left += std::string(left.empty() ? "" : ",") + StateName(e);
                std::snprintf(line, sizeof(line),
                              "%4d %-14s t=%.4f in[%s] out[%s] pos(%.4f %.4f %.4f) speed(%.4f %.4f %.4f) watch(%.4f %.4f) anim %d x%.3f",
                              f.Frame, StateName(f.State), f.TimeInState, in.c_str(), left.c_str(), f.Pos.x, f.Pos.y,
                              f.Pos.z, f.TotalSpeed.x, f.TotalSpeed.y, f.TotalSpeed.z, f.WatchTotalSpeed.x,
                              f.WatchTotalSpeed.z, f.Anim, f.AnimSpeed);
                out += line;
                for (const std::string& e : f.Events) out += " {" + e + "}";
                out += "\n";
            }
            return out;
        }
    };
    // A creature of the settings at p, its class's animations made, filed in the level and active,
    // running the traced real states. The object name must differ per creature (own skeleton).
    Rig& Spawn(const RigOwnerSettings& s, const Vec3f& p = Vec3f(0, 0, 0), const char* object = "HERO") {
        Rigs.emplace_back();
        Rig& r = Rigs.back();
        r.Base = RigTrace::FrameNo;
        const s32 cls = Anims->AddClass(Name_Z(object));
        AnimClassOf[object] = cls;
        for (s32 id : kDefaultAnims) Anim(object, id, 1.0f);
        Creatures_G* a = NewCreature(s.Player ? "RigPlayer" : (s.RealEnemy ? "RigEnemy" : "RigCreature"), false, object);
        r.Owner = a;
        if (auto* o = dynamic_cast<RigOwner<Creatures_G>*>(a)) o->S = s, r.S = &o->S;
        if (auto* o = dynamic_cast<RigOwner<Player_G>*>(a)) o->S = s, r.S = &o->S;
        if (auto* o = dynamic_cast<RigOwner<Enemies_G>*>(a)) o->S = s, r.S = &o->S;
        if (a) a->ParamBase = s.ParamBase;
        if (s.DashSpeed > 0.0f && s.RunSpeed > 0.0f)
            ParameterValues[(s.ParamBase + 109) & STATE_PARAM_MASK] = s.DashSpeed / s.RunSpeed;
        r.M = MoveOf(a);
        if (r.M) {
            r.M->InitStateFuncs(RigTrace::Funcs());
            r.M->UpdateFastPtrs();
            Level.Put(r.M->FastNode, p);
            r.M->Activate();
            Rig* rig = &r;
            auto fill = [rig](PCommand_Z& pad) { FillPad(*rig, pad); };
            if (auto* m = dynamic_cast<ScriptedMove<CreaturesMove_G>*>(r.M)) m->Fill = fill;
            if (auto* m = dynamic_cast<ScriptedMove<FriendsMove_G>*>(r.M)) m->Fill = fill;
            if (auto* m = dynamic_cast<ScriptedMove<PlayerMove_G>*>(r.M)) m->Fill = fill;
        }
        return r;
    }
    // An animation of the object's class: its length and message keys (time, message number); one
    // the class has already is changed in place.
    Animation_Z* Anim(const char* object, s32 id, f32 length, const std::vector<std::pair<f32, s32>>& keys = {}) {
        const std::pair<std::string, s32> key(object, id);
        Animation_Z* a = nullptr;
        if (auto it = AnimsMade.find(key); it != AnimsMade.end()) {
            a = it->second;
        } else {
            BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Animation_Z"), Name_Z("ANIM"));
            a = static_cast<Animation_Z*>(h.GetPtr());
            a->BlendScale = 1.0f;
            Anims->Put(AnimClassOf[object], id, h);
            AnimsMade[key] = a;
        }
        a->Duration = length;
        AddKeys(a, keys);
        return a;
    }
    // Message keys (time, message number) on one track of the animation.
    static void AddKeys(Animation_Z* a, const std::vector<std::pair<f32, s32>>& keys) {
        if (!keys.empty()) {
            ByteWriter w;
            w.U32(static_cast<u32>(keys.size()));
            for (const auto& k : keys) w.F32(k.first).U32(1).S32(k.second).U32(0).U32(0).F32(0.0f).U32(0);
            const std::vector<u8> bytes = w.Vector();
            ReadCursor_Z cursor(bytes.data(), bytes.size());
            a->NodeData.Messages.Load(cursor);
            const s32 t = a->Nodes.Add();
            a->Nodes[t].BoneId = 3;
            a->Nodes[t].MsgFirst = 0;
            a->Nodes[t].MsgCount = static_cast<u16>(keys.size());
        }
    }

    // The creature carries an item of the kind flags (CARRY_FLAG_*), as the items' call-backs tell
    // it (the carry hook and the AI commands' item flags); a drop is recorded ("drop") and ends it.
    void Carry(Rig& r, u32 flags) {
        Carried = r.M;
        CarriedFlags = flags;
        gCreatureHooks.IsCarrying = [](CreaturesMove_G* c) { return c == Carried; };
        gCommandHooks.GetCarriedItem = [](CreaturesMove_G* c) -> Agent_Z* {
            return c == Carried ? static_cast<Agent_Z*>(c->FastAgent) : nullptr;
        };
        gCommandHooks.GetItemStateFlags = [](Agent_Z*) { return CarriedFlags; };
        gCreatureHooks.StopCarry = [](CreaturesMove_G*, bool thrown, bool keep, f32 value) {
            Record("drop", (thrown ? 2 : 0) | (keep ? 1 : 0), std::string(), value);
            Carried = nullptr;
        };
    }
    static inline CreaturesMove_G* Carried = nullptr;
    static inline u32 CarriedFlags = 0;
    // The pending exit tests answer through the rig: each call is recorded ("ask", its name), and
    // the tests named in Yes answer true (the carry test 0) from frame From on.
    void AnswerPending(std::vector<std::string> yes = {}, s32 from = 0) {
        PendingYes = std::move(yes);
        PendingFrom = from;
        gPendingExitTests.Answer = [](const char* test, CreaturesMove_G*) -> s32 {
            Record("ask", 0, test);
            bool hit = RigTrace::FrameNo >= PendingFrom;
            bool named = false;
            for (const std::string& y : PendingYes) named |= y == test;
            hit = hit && named;
            const bool carry = std::string(test) == "PST_TOOLS_CheckCarryObject";
            return carry ? (hit ? 0 : 2) : (hit ? 1 : 0);
        };
    }
    static inline std::vector<std::string> PendingYes;
    static inline s32 PendingFrom = 0;

    // ---- pads ----
    static RigPadFrame Stick(f32 x, f32 z, std::vector<s32> held = {}) {
        RigPadFrame f;
        f.Stick = Vec3f(x, 0.0f, z);
        f.Held = std::move(held);
        return f;
    }
    // n frames of the same pad appended to the creature's script.
    static void Hold(Rig& r, const RigPadFrame& f, s32 n) {
        for (s32 i = 0; i < n; ++i) r.Pad.push_back(f);
    }
    // The frame's pad from the creature's script: held slots and sticks only.
    static void FillPad(Rig& r, PCommand_Z& pad) {
        if (!r.Pad.empty()) r.Current = r.Pad[r.Next < r.Pad.size() ? r.Next : r.Pad.size() - 1];
        ++r.Next;
        for (s32 i = 0; i < PAD_BUTTON_COUNT; ++i) pad.Button(i).Down = 0;
        for (s32 slot : r.Current.Held)
            if (slot >= 0 && slot < PAD_BUTTON_COUNT) pad.Button(slot).Down = 1;
        pad.Stick = r.Current.Stick;
        pad.CamStick = r.Current.CamStick;
        pad.Move = RigMoveOf(r.Current.Stick);
    }

    // ---- frames ----
    // One frame of every rig creature at dt (its frame, the game's move pass, the animation
    // players), each creature's trace line kept.
    void Step(f32 dt = Dt) {
        const size_t first = RigTrace::Calls.size();
        const size_t events = Events().size();
        for (Rig& r : Rigs)
            if (r.M) r.M->Update(dt);
        Pass(dt);
        for (Rig& r : Rigs)
            if (r.Owner)
                if (PlayAnim_Z* p = r.Owner->GetPlayAnim()) p->Update(dt);
        // The agents' messages of the frame (the animation starts' messages among them) are
        // delivered, as the game's frame does.
        // The messages the owners have been sent this frame, recorded ("msg") before delivery.
        for (Rig& r : Rigs)
            if (r.Owner)
                for (const ABC_Message* m = r.Owner->GetIncomingMessages(); m; m = m->Next)
                    Record("msg", m->Msg, std::string(), m->Param);
        if (scripts) scripts->Update(dt);
        for (Rig& r : Rigs) {
            if (!r.M) continue;
            RigFrame f;
            f.Frame = RigTrace::FrameNo - r.Base;
            f.State = r.M->CurrentState;
            for (size_t i = first; i < RigTrace::Calls.size(); ++i) {
                const RigCall& c = RigTrace::Calls[i];
                if (c.Who != r.M) continue;
                if (c.Leaving) f.Left.push_back(c.State);
                else if (c.FirstFrame) f.Entered.push_back(c.State);
            }
            f.TimeInState = r.M->TimeInState;
            f.Pos = r.M->FastNode ? r.M->FastNode->GetWorldTranslation() : Vec3f(0, 0, 0);
            f.TotalSpeed = r.M->TotalSpeed;
            f.WatchTotalSpeed = r.M->WatchTotalSpeed;
            f.Anim = r.M->CurrentAnim;
            f.AnimSpeed = r.M->AnimSpeed;
            for (size_t i = events; i < Events().size(); ++i) f.Events.push_back(Events()[i].Kind + " " + std::to_string(Events()[i].Id) + Events()[i].Text);
            r.Frames.push_back(std::move(f));
        }
        ++RigTrace::FrameNo;
    }
    void Steps(s32 n, f32 dt = Dt) {
        for (s32 i = 0; i < n; ++i) Step(dt);
    }

    // ---- recorders ----
    static std::vector<RigEvent>& Events() {
        static std::vector<RigEvent> e;
        return e;
    }
    static void Record(const char* kind, s32 id, const std::string& text = std::string(), f32 value = 0.0f) {
        Events().push_back({kind, id, text, value, RigTrace::FrameNo});
    }
    // The events of one kind, in order.
    static std::vector<RigEvent> EventsOf(const std::string& kind) {
        std::vector<RigEvent> out;
        for (const RigEvent& e : Events())
            if (e.Kind == kind) out.push_back(e);
        return out;
    }
    static void InstallRecorders() {
        gCreatureStateHooks.OnSound = [](CreaturesMove_G*, s32 id, bool stop) { Record(stop ? "stopsound" : "sound", id); };
        gCreatureStateHooks.PlayVibration = [](Creatures_G*, s32 v, u8 strength) { Record("rumble", v, std::string(), strength); };
        gCreatureStateHooks.WantGroupDialog = [](CreaturesMove_G*, const Name_Z& e) { Record("dialog", static_cast<s32>(e.GetID())); };
        gCreatureStateHooks.StartFadeFromBlack = [](f32 t) { Record("fade", 0, std::string(), t); };
        gCreatureStateHooks.SmellBegin = [](CreaturesMove_G*) { Record("smell", 0); };
        gCreatureStateHooks.SmellEnd = [](CreaturesMove_G*) { Record("smellend", 0); };
        // The particle effects the states start and stop, by name; a sound plays from its start to
        // its stop.
        gCreatureFrameHooks.PlayParticle = [](const char* name, Node_Z*, bool restart, const Vec3f* pos, s32) {
            Record("fx", restart ? 1 : 0, name, pos ? pos->y : 0.0f);
        };
        gCreatureFrameHooks.StopParticle = [](const char* name, Node_Z*) { Record("fxstop", 0, name); };
        gCreatureStateHooks.IsSoundPlaying = [](CreaturesMove_G*, s32 id) {
            for (auto it = Events().rbegin(); it != Events().rend(); ++it)
                if (it->Id == id && (it->Kind == "sound" || it->Kind == "stopsound")) return it->Kind == "sound";
            return false;
        };
        // The items under a landing ("break", "switch": the kind as id, the direction's y as value),
        // the shop's cheats (CheatsOn, one bit per id), the save record (PlayerDead).
        gCreatureStateHooks.BreakUnderPlayer = [](u32 kind, const Vec3f& dir) { Record("break", static_cast<s32>(kind), std::string(), dir.y); };
        gCreatureStateHooks.SwitchUnderPlayer = [](u32 kind, const Vec3f& dir) { Record("switch", static_cast<s32>(kind), std::string(), dir.y); };
        gCreatureStateHooks.IsCheatOn = [](s32 cheat) { return cheat >= 0 && cheat < 32 && (CheatsOn & (1u << cheat)) != 0; };
        gCreatureStateHooks.IsPlayerDead = [] { return PlayerDead; };
        gCreatureStateHooks.OnSoundPitch = [](CreaturesMove_G*, s32 id, f32 ratio) { Record("pitch", id, std::string(), ratio); };
        RigParticles::Sink = [](const char* kind, s32 id, const Vec3f* at) {
            Record(kind, id, at ? " at" : "", at ? at->y : 0.0f);
        };
    }

    // ---- the falling and dashing states' world and services ----
    // The object's class gets each animation with the length (the states time themselves by them).
    void StateAnims(const char* object, std::initializer_list<s32> ids, f32 length = 1.0f) {
        for (s32 id : ids) Anim(object, id, length);
    }
    // An agent on the node (a surface's), with its own flag word; with a mover, an object mover
    // that a carrier holds when carried. Null when the agent class is missing.
    Agent_Z* GroundAgent(Node_Z* node, u32 kindFlags, bool mover = false, bool carried = false) {
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("RigGroundAgent")) < 0) c.RegisterClass("RigGroundAgent", "BaseObject_Z", RigGroundAgent::New);
        RigGroundAgent* a = static_cast<RigGroundAgent*>(c.NewObject(Name_Z("RigGroundAgent")).GetPtr());
        if (!a) return nullptr;
        a->EnableKindFlag(kindFlags);
        if (mover) {
            ObjectThrow_Z* m = static_cast<ObjectThrow_Z*>(c.NewObject(Name_Z("ObjectThrow_Z")).GetPtr());
            a->UseMover(m);
            if (carried && m) {
                ObjectThrow_Z* holder = static_cast<ObjectThrow_Z*>(c.NewObject(Name_Z("ObjectThrow_Z")).GetPtr());
                m->Carrier = ObjectThrow_ZHdl(holder->GetHandle());
            }
        }
        node->SetAgent(Agent_ZHdl(a->GetHandle()));
        return a;
    }
    // The player's repulsion time (the player's movement keeps it; the states only read it).
    static void SetRepulsed(Rig& r, f32 time) {
        if (auto* p = dynamic_cast<PlayerMove_G*>(r.M)) {
            p->Repulsed = time > 0.0f;
            p->RepulsedTime = time;
        }
    }
    // The messages the owners were sent with the number (recorded each frame), and the last one's value.
    static s32 MessagesTo(const Rig&, s32 msg, f32* value = nullptr) {
        s32 n = 0;
        for (const RigEvent& e : Events())
            if (e.Kind == "msg" && e.Id == msg) {
                ++n;
                if (value) *value = e.Value;
            }
        return n;
    }
    // The particle events of the effect, of the kind ("fx" or "fxstop").
    static s32 CountFx(const std::string& kind, const char* name) {
        s32 n = 0;
        for (const RigEvent& e : Events()) n += e.Kind == kind && e.Text == name;
        return n;
    }
    // The sound events of the id of the kind ("sound" or "stopsound").
    static s32 CountSound(const std::string& kind, s32 id) {
        s32 n = 0;
        for (const RigEvent& e : Events()) n += e.Kind == kind && e.Id == id;
        return n;
    }

    std::deque<Rig> Rigs;
    static inline CreatureRigTest* Active = nullptr;
    RigAnimClasses* Anims = nullptr;
    RigParticles Particles;
    static inline u32 CheatsOn = 0;
    static inline bool PlayerDead = false;
    std::map<std::string, s32> AnimClassOf;
    std::map<std::pair<std::string, s32>, Animation_Z*> AnimsMade;
};
