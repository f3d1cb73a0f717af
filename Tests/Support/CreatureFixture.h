// CreatureFixture: a creature agent with its mover on a node whose skin carries a SkelRecord
// skeleton, in a game of a world, driven one frame at a time at a fixed step with a scripted pad.
//
// - The registry holds the scene, animation and game classes the creature needs; the script
//   manager has the engine's script classes and the creature classes (BaseAgent_G, Creatures_G,
//   Friends_G, Enemies_G, Player_G). "CreaturesMove_G", "FriendsMove_G" and "PlayerMove_G" build
//   scripted movers (ScriptedMove<...>): each frame their pad is the next one of Pads (a neutral
//   pad once the script has run out).
// - StateRig is a test state-function set: 147 distinct functions that log each call (state,
//   leaving, first frame, time in state, previous state) and act as the test scripts them: request
//   a state on entry, on a normal call or on leaving, restart the state, request an out-of-range
//   state. NewCreature(..., true) interns it instead of the table's functions.
// - Frame() runs the creature's mover for one frame of Dt seconds; Frames(n) n of them.
// Header only; tests that include it must link the game folders (any test program does).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/ObjectsGame_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/CreaturesBoneManip.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/SkelRecord.h"

// One call of a rig state function, as the state saw the dispatcher's fields.
struct StateCall {
    s32 State;
    bool Leaving;
    bool FirstFrame;
    f32 TimeInState;
    s32 Previous;
    bool operator==(const StateCall&) const = default;
};

// The test state functions and what each state does when called.
struct StateRig {
    struct Script {
        s32 OnEntry = -1;     // requested on the entering call
        s32 OnNormal = -1;    // requested on a later call
        s32 OnLeaving = -1;   // requested on the leaving call
        bool Restart = false;  // on a normal call: RunningState = INVALIDSTATE, then itself again
        s32 Times = 1000000;  // how many requests the script makes before it stops
    };
    static inline std::vector<StateCall> Log;
    static inline std::map<s32, Script> Scripts;

    static void Reset() {
        Log.clear();
        Scripts.clear();
    }
    static s32 Run(s32 state, CreaturesMove_G* c, f32, PCommand_Z&) {
        Log.push_back({state, c->StateLeaving, c->StateFirstFrame, c->TimeInState, static_cast<s32>(c->PreviousState)});
        auto it = Scripts.find(state);
        if (it == Scripts.end() || it->second.Times <= 0) return 0;
        Script& s = it->second;
        s32 next = c->StateLeaving ? s.OnLeaving : (c->StateFirstFrame ? s.OnEntry : s.OnNormal);
        if (!c->StateLeaving && !c->StateFirstFrame && s.Restart) {
            c->RunningState = INVALIDSTATE;
            next = state;
        }
        if (next == -1) return 0;
        --s.Times;
        c->SetCurrentState(static_cast<MOVE_STATES>(next));
        return 0;
    }
    template <s32 S> static s32 Fn(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) { return Run(S, c, dt, pad); }
    template <size_t... I> static const StateFunc_G* Make(std::index_sequence<I...>) {
        static const StateFunc_G table[] = {&Fn<static_cast<s32>(I)>...};
        return table;
    }
    // The 147 functions, in state order (each its own function).
    static const StateFunc_G* Funcs() { return Make(std::make_index_sequence<MOVE_STATE_COUNT>{}); }
    // The states entered (first-frame calls), in order.
    static std::vector<s32> Entered() {
        std::vector<s32> out;
        for (const StateCall& c : Log)
            if (c.FirstFrame && !c.Leaving) out.push_back(c.State);
        return out;
    }
};

// The pads the scripted movers read, one a frame, shared by every scripted mover.
struct ScriptedPadSource {
    static inline std::vector<PCommand_Z>* Pads = nullptr;
    static inline size_t Next = 0;
};

// A mover whose pad comes from the fixture's script.
// A mover may instead have a pad of its own (Fill set: it fills the pad each frame).
template <class Base> struct ScriptedMove : Base {
    static BaseObject_Z* New() { return new ScriptedMove<Base>; }
    void GetCurrentCommand(f32, PCommand_Z& pad) override {
        if (Fill) {
            ++Calls;
            Fill(pad);
            return;
        }
        if (ScriptedPadSource::Pads && ScriptedPadSource::Next < ScriptedPadSource::Pads->size())
            pad = (*ScriptedPadSource::Pads)[ScriptedPadSource::Next];
        ++ScriptedPadSource::Next;
        ++Calls;
    }
    s32 Calls = 0;
    std::function<void(PCommand_Z&)> Fill;
};

// The game's objects container, with nothing to do.
struct CreatureObjects : ObjectsGame_Z {
    static BaseObject_Z* New() { return new CreatureObjects; }
};

// The system objects the game makes props from: template nodes by name.
struct CreaturePropDatas : SystemDatas_Z {
    std::vector<Node_ZHdl> Templates;
    Node_ZHdl GetObjectByName(const Name_Z& name, s16) override {
        for (const Node_ZHdl& n : Templates)
            if (n->GetName() == name) return n;
        return Node_ZHdl();
    }
};

// The skeleton's instance holder: a skin object flagged as a skeleton.
struct CreatureSkinObject : Object_Z {
    static BaseObject_Z* New() { return new CreatureSkinObject; }
};

class CreatureTest : public ::testing::Test {
protected:
    static constexpr f32 Dt = 1.0f / 50.0f;

    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        gCreatureHooks = CreatureHooks_G{};
        gCreatureFrameHooks = CreatureFrameHooks_G{};
        StateRig::Reset();
        ScriptedPadSource::Pads = &Pads;
        ScriptedPadSource::Next = 0;
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("ObjectData_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("PointsData_Z", "ObjectData_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("Skel_Z", "PointsData_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        c.RegisterClass("CreatureSkin", "Object_Z", CreatureSkinObject::New);
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("PlayAnim_Z", "Manipulator_Z", PlayAnim_Z::NewObject);
        c.RegisterClass("ObjectMove_Z", "Manipulator_Z", ObjectMove_Z::NewObject);
        c.RegisterClass("ObjectThrow_Z", "ObjectMove_Z", ObjectThrow_Z::NewObject);
        c.RegisterClass("LodMove_Z", "ObjectThrow_Z", LodMove_Z::NewObject);
        c.RegisterClass("CreaturesMove_G", "LodMove_Z", ScriptedMove<CreaturesMove_G>::New);
        c.RegisterClass("FriendsMove_G", "CreaturesMove_G", ScriptedMove<FriendsMove_G>::New);
        c.RegisterClass("PlayerMove_G", "FriendsMove_G", ScriptedMove<PlayerMove_G>::New);
        c.RegisterClass("CreaturesBoneManip", "Manipulator_Z", CreaturesBoneManip::NewObject);
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("ObjectsGame_Z", "BaseObject_Z", CreatureObjects::New);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.AnimationMgr = new AnimationManager_Z;
        gData.WorldMgr = new WorldManager_Z;
        gData.SystemDatas = Props = new CreaturePropDatas;
        World = c.NewObject(Name_Z("World_Z"), Name_Z("LEVEL"));
        gData.WorldMgr->AddWorld(World);
        RegisterMore(c);
        scripts = NewScriptManager();
        gData.ScriptMgr = scripts;
        scripts->Init();
        BaseAgent_G::InitClass();
        Creatures_G::InitClass();
        c.RegisterClass("BaseAgent_G", "LodAgent_Z", BaseAgent_G::NewObject);
        c.RegisterClass("Creatures_G", "BaseAgent_G", Creatures_G::NewObject);
        c.RegisterClass("Friends_G", "Creatures_G", Friends_G::NewObject);
        c.RegisterClass("Enemies_G", "Friends_G", Enemies_G::NewObject);
        c.RegisterClass("Player_G", "Friends_G", Player_G::NewObject);
        Game = Game_ZHdl(c.NewObject("Game_Z"));
        if (Game_Z* g = Game) g->World = World;
    }
    void TearDown() override {
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        Creatures_G::ShutClass();
        BaseAgent_G::ShutClass();
        scripts->Shut();
        delete scripts;
        delete gData.WorldMgr;
        delete Props;
        delete gData.AnimationMgr;
        delete gData.MatrixBuffer;
        delete gData.ClassMgr;
        ScriptedPadSource::Pads = nullptr;
        gCreatureHooks = CreatureHooks_G{};
        gCreatureFrameHooks = CreatureFrameHooks_G{};
        StateRig::Reset();
        ResetProgramState();
    }

    // What a derived fixture adds before the script manager starts: more classes (RegisterMore),
    // the game's script manager instead of the engine's (NewScriptManager).
    virtual void RegisterMore(ClassManager_Z&) {}
    virtual ABC_ScriptManager* NewScriptManager() { return new ABC_ScriptManager; }

    // Bones SOL (root), HIPS, BASDOS, MILDOS, TETE in a chain, bone i at (0, i, 0) in its father.
    static SkelBlock Chain() {
        const std::vector<std::string> names = {"SOL", "HIPS", "BASDOS", "MILDOS", "TETE"};
        std::vector<int> parents;
        for (size_t i = 0; i < names.size(); ++i) parents.push_back(static_cast<int>(i) - 1);
        SkelBlock b = SkelBlock::Tree(names, parents);
        for (size_t i = 0; i < b.Bones.size(); ++i) b.Bones[i].Translation[1] = static_cast<float>(i);
        return b;
    }
    // The chain with bones added ("B5", "B6", ...) up to count bones, each a son of SOL 0.6 above
    // it, about where hands are (count 5 or less: Chain()).
    static SkelBlock ChainOf(s32 count) {
        if (count <= 5) return Chain();
        std::vector<std::string> names = {"SOL", "HIPS", "BASDOS", "MILDOS", "TETE"};
        for (s32 i = 5; i < count; ++i) names.push_back("B" + std::to_string(i));
        std::vector<int> parents;
        for (size_t i = 0; i < names.size(); ++i) parents.push_back(i < 5 ? static_cast<int>(i) - 1 : 0);
        SkelBlock b = SkelBlock::Tree(names, parents);
        for (size_t i = 0; i < b.Bones.size(); ++i) b.Bones[i].Translation[1] = i < 5 ? static_cast<float>(i) : 0.6f;
        return b;
    }
    // A node at p whose object (named objectName) carries a loaded skeleton (of SkelBones bones); skeleton false: a
    // plain object without one.
    Node_Z* CreatureNode(const char* objectName = "HERO", bool skeleton = true, const Vec3f& p = Vec3f(0, 0, 0)) {
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(objectName));
        Node_Z* n = h;
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("CreatureSkin"), Name_Z(objectName)).GetPtr());
        n->SetObject(o);
        if (skeleton) {
            o->SetType(OBJ_SKIN);
            o->EnableFlag(CREATURE_OBJ_SKELETON);
            n->EnableFlag(NODE_ANIMATED);
            std::vector<BaseObject_ZHdl> made = LoadRecords(
                {SkelResource(std::string(objectName) + "SKEL", SkelMaker ? SkelMaker(SkelBones) : ChainOf(SkelBones))});
            if (!made.empty()) {
                Skel = dynamic_cast<Skel_Z*>(made[0].GetPtr());
                if (Skel) Skel->Update();
                n->SetObjectDatas(ObjectDatas_ZHdl(made[0]));
            }
        }
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        return n;
    }
    // A creature agent of the class (the registry runs its Init) on a fresh node, bound and registered with the
    // game; rig: the test state functions instead of the table's.
    template <class T = Creatures_G>
    T* NewCreature(const char* cls = "Creatures_G", bool rig = false, const char* objectName = "HERO", bool skeleton = true) {
        T* a = dynamic_cast<T*>(scripts->NewAgent(cls).GetPtr());
        if (!a) return nullptr;  // (the registry has run its Init)
        if (rig)
            if (CreaturesMove_G* m = a->GetCreatureMove()) m->InitStateFuncs(StateRig::Funcs());
        Node_ZHdl node(CreatureNode(objectName, skeleton)->GetHandle());
        a->UseNode(node);
        if (PlayAnim_Z* p = a->GetAnimPlayer())
            if (!p->GetSkel()) p->SetNode(node);
        a->RegisterWithGame(Game);
        return a;
    }
    // A system object the game can make a prop of.
    void AddProp(const char* name) {
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("CreatureSkin"), Name_Z(name)).GetPtr());
        o->SetType(OBJ_ROTSHAPE);
        n->SetObject(o);
        Props->Templates.push_back(n);
    }
    static CreaturesMove_G* MoveOf(Creatures_G* a) { return a ? a->GetCreatureMove() : nullptr; }
    // One frame of the mover at the fixed step.
    static void Frame(CreaturesMove_G* m) { m->Update(Dt); }
    static void Frames(CreaturesMove_G* m, s32 n) {
        for (s32 i = 0; i < n; ++i) Frame(m);
    }
    static Node_ZHdl H(const Node_Z* n) { return Node_ZHdl(n->GetHandle()); }

    ABC_ScriptManager* scripts = nullptr;
    World_ZHdl World;
    Game_ZHdl Game;
    Skel_Z* Skel = nullptr;
    CreaturePropDatas* Props = nullptr;
    std::vector<PCommand_Z> Pads;
    // The bones of the skeletons CreatureNode makes from now on.
    s32 SkelBones = 5;
    // When set, the skeletons CreatureNode makes from now on (of SkelBones bones) come from it.
    SkelBlock (*SkelMaker)(s32 count) = nullptr;
};
