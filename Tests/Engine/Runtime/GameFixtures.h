// Fixtures of the game tests: a registry with recording doubles of the agents, a script manager
// that records what the games tell it, a system data with node templates, a world with a tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/RtcPlayer_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/CameraEngineZone_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Tests/Support/ProgramState.h"

// A copy of a queued message. The sender is kept as its raw handle value, which tests compare with
// GetHandle().GetValue().
struct Msg {
    int Id;
    f32 Value;
    u32 Sender;
};

// An agent double that records the calls the games make; the messages it received are read from
// its lists (the test's script manager never runs agents, so they stay there).
template <class Base> struct Rec : Base {
    // Tests compare these with exact numbers, so an agent registered twice shows as 2.
    s32 Registered = 0, Unregistered = 0, Resets = 0;
    bool Suspended = false;
    void Suspend() override {
        // Holds the last call, not a count. The base still runs, so the agent is suspended for
        // real as well.
        Suspended = true;
        Base::Suspend();
    }
    void Restore() override {
        Suspended = false;
        Base::Restore();
    }
    // What waits for the agent, oldest first.
    std::vector<Msg> Msgs() const {
        std::vector<Msg> out;
        // The current list is read before the incoming one to keep the oldest first. Nothing is
        // taken out, so reading twice gives the same messages.
        for (const ABC_Message* m : {this->GetCurrentMessages(), this->GetIncomingMessages()})
            for (; m; m = m->Next) out.push_back({m->Msg, m->Param, m->Sender.GetValue()});
        return out;
    }
    // This and the next two replace the base's work with a count.
    void RegisterWithGame(Game_ZHdl&) override { ++Registered; }
    void UnRegisterFromGame(Game_ZHdl&) override { ++Unregistered; }
    void Reset() override { ++Resets; }
    int Count(int id) const {
        int n = 0;
        // Adds 1 for a match and 0 otherwise over the messages waiting now, so a message that gets
        // flushed lowers the count again.
        for (const Msg& m : Msgs()) n += m.Id == id;
        return n;
    }
    // Handed to RegisterClass as the factory. A derived type needs its own New, or the class name
    // would make a plain Rec<Base>.
    static BaseObject_Z* New() { return new Rec<Base>; }
};
// A character agent that keeps the ids the games give it, as the game's player class does.
struct PlayerLod : LodAgent_Z {
    // -1 means not set. The ids count from 0, so player 3 of a game has PlayerId 2.
    s32 PlayerId = -1, TeamId = -1, ViewportId = -1, InputId = -1;
    void SetPlayerId(s32 v) override { PlayerId = v; }
    void SetTeamId(s32 v) override { TeamId = v; }
    void SetViewportId(s32 v) override { ViewportId = v; }
    s32 GetViewportId() override { return ViewportId; }
    void SetInputId(s32 v) override { InputId = v; }
    s32 GetInputId() override { return InputId; }
};
using RecAgent = Rec<Agent_Z>;
using RecLod = Rec<PlayerLod>;
using RecCam = Rec<CameraAgent_Z>;
using RecRtc = Rec<RtcAgent_Z>;

// A player agent class that declares its mover (the one LodAgent_Z's Init made), as the game's
// player classes do.
struct MovingPlayer : RecLod {
    void RegisterWithGame(Game_ZHdl& g) override {
        RecLod::RegisterWithGame(g);
        Game_Z* game = g;
        // Uses PlayerId as the slot, so SetPlayerId has to run before registration; otherwise the
        // mover would be declared for slot -1.
        game->DeclarePlayerManipulators(PlayerId, GetPlayAnim(), LodMove_ZHdl(GetObjectMove()));
    }
    static BaseObject_Z* New() { return new MovingPlayer; }
};

struct RecScript : ABC_ScriptManager {
    // One list for the different callbacks, so a test can compare their order. Tests clear it just
    // before the part they check.
    std::vector<std::string> Calls;
    std::vector<s32> StreamIndices;
    std::vector<Node_ZHdl> StreamNodes;
    std::vector<std::string> Created;
    ABC_AgentHdl NewAgent(const Name_Z& cls, const char* inst) override {
        ABC_AgentHdl h = ABC_ScriptManager::NewAgent(cls, inst);
        // Noted after the base has run, and just for a valid handle, so a failed creation leaves
        // no entry.
        if (h.IsValid()) Created.push_back(std::to_string(cls.ID));
        return h;
    }
    void Update(f32) override { Calls.push_back("Update"); }
    void GameSet(const Game_ZHdl&) override { Calls.push_back("GameSet"); }
    void GameAgentSet(const Game_ZHdl&) override { Calls.push_back("GameAgentSet"); }
    void RemoveGame(const Game_ZHdl&) override { Calls.push_back("RemoveGame"); }
    void GameRemoved() override { Calls.push_back("GameRemoved"); }
    void GameReseted(const Game_ZHdl&) override { Calls.push_back("GameReseted"); }
    void ActivateGame(const Game_ZHdl&) override { Calls.push_back("ActivateGame"); }
    void ViewportDone(const Game_ZHdl&) override { Calls.push_back("ViewportDone"); }
    void StreamDone(const Game_ZHdl&, s32 i) override {
        Calls.push_back("StreamDone");
        StreamIndices.push_back(i);
    }
    void StreamDone(const Game_ZHdl&, const Node_ZHdl& n) override {
        // Logged under its own name to tell it from the overload that takes a record index.
        Calls.push_back("StreamDoneNode");
        StreamNodes.push_back(n);
    }
};

struct TemplateDatas : SystemDatas_Z {
    std::vector<Node_ZHdl> Templates;
    Node_ZHdl GetObjectByName(const Name_Z& name, s16) override {
        // Linear search where the first match wins. A name without a template gives a null handle.
        // The handles in Templates must be valid, as they are used unchecked.
        for (const Node_ZHdl& n : Templates)
            if (n->GetName() == name) return n;
        return Node_ZHdl();
    }
};

struct RecWorld : World_Z {
    s32 Updates = 0, Resets = 0;
    bool Hit = false;
    Vec3f HitPos{0, 0, 0};
    Segment_Z LastSeg;
    // The nodes are not updated here, so a test that needs fresh world transforms updates the root
    // itself.
    void Update(f32) override { ++Updates; }
    void Reset() override { ++Resets; }
    bool GetCollisionLines(const Segment_Z& s, ColLineResult_Z& r, u64, u64) override {
        LastSeg = s;
        // HitPos is written on a miss too; the return value decides. Both come from the test, so
        // no collision geometry is needed.
        r.Pos = HitPos;
        return Hit;
    }
    static BaseObject_Z* New() { return new RecWorld; }
};

// The real sub-world, with its calls counted.
struct RecSubWorld : SubWorld_Z {
    s32 UnHides = 0, Removes = 0;
    void UnHide(const Game_ZHdl& g) override {
        ++UnHides;
        SubWorld_Z::UnHide(g);
    }
    void Remove(const Game_ZHdl& g) override {
        ++Removes;
        SubWorld_Z::Remove(g);
    }
    static BaseObject_Z* New() { return new RecSubWorld; }
};

struct RecWorldMgr : WorldManager_Z {
    s32 Removed = 0;
    // The world itself is left alone, so a test can go on using its handle after the game is
    // removed.
    void RemoveWorld(const World_ZHdl&, bool) override { ++Removed; }
};

// Counts the collections the commands ask for instead of running them.
struct CountingClasses : ClassManager_Z {
    s32 Collections = 0;
    s32 CheckHandles() override {
        ++Collections;
        return 0;
    }
};

// The game's free camera stands on the engine's user camera, which leaves Update to it.
struct FreeCamera : CameraUser_Z {
    static BaseObject_Z* New() { return new FreeCamera; }
    void Update(f32) override {}
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, as the lines below fill gData.
        ResetProgramState();
        MathInitTables();
        // Collections() casts gData.ClassMgr to CountingClasses without a check, so a test must
        // not put another type here.
        gData.ClassMgr = new CountingClasses;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        c.RegisterClass("Camera_Z", "ResourceObject_Z", Camera_Z::NewObject);
        // The engine's class name is bound to the recording type, so engine code that creates a
        // world by name gets a RecWorld. The tests' static_casts to RecWorld, and likewise to
        // RecSubWorld, rest on this.
        c.RegisterClass("World_Z", "ResourceObject_Z", RecWorld::New);
        c.RegisterClass("SubWorld_Z", "ResourceObject_Z", RecSubWorld::New);
        c.RegisterClass("ObjectsGame_Z", "BaseObject_Z", ObjectsGame_Z::NewObject);
        c.RegisterClass("ObjectsGameClip_Z", "BaseObject_Z", ObjectsGameClip_Z::NewObject);
        c.RegisterClass("LodMove_Z", "BaseObject_Z", LodMove_Z::NewObject);
        c.RegisterClass("Agent_Z", "ABC_Agent", nullptr);
        c.RegisterClass("CameraAgent_Z", "Agent_Z", RecCam::New);
        c.RegisterClass("LodAgent_Z", "Agent_Z", RecLod::New);
        c.RegisterClass("RtcAgent_Z", "Agent_Z", RecRtc::New);
        c.RegisterClass("RtcPlayer_Z", "BaseObject_Z", RtcPlayer_Z::NewObject);
        c.RegisterClass("CameraEngineZone_Z", "BaseObject_Z", CameraEngineZone_Z::NewObject);
        // AddTemplate("Hero") gives a node of the same name. A player needs that template, while a
        // missing agent class falls back to "LodAgent_Z", as with "Nomove".
        c.RegisterClass("Hero", "LodAgent_Z", MovingPlayer::New);
        c.RegisterClass("CameraOccluder_Z", "BaseObject_Z", CameraOccluder_Z::NewObject);
        c.RegisterClass("CameraStream_Z", "BaseObject_Z", CameraStream_Z::NewObject);
        c.RegisterClass("CameraUser_Z", "BaseObject_Z", FreeCamera::New);
        // These four slots borrow members of the fixture, so they are not deleted in TearDown.
        gData.ScriptMgr = &script;
        gData.SystemDatas = &datas;
        gData.WorldMgr = &worlds;
        gData.MainRdr = &renderer;
        mgr = new GameManager_Z;
        gData.GameMgr = mgr;
    }
    void TearDown() override {
        // Cleared before the delete, so code run by the destructor finds no manager instead of a
        // half-destroyed one.
        gData.GameMgr = nullptr;
        delete mgr;
        // Sweeps up the objects the test left while the class manager still exists. Each record is
        // tested when its turn comes, since an earlier deletion may have emptied it.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ClassMgr;
        delete gData.MatrixBuffer;
        // The borrowed members are still alive here, as the fixture is destroyed after TearDown.
        ResetProgramState();
    }

    Node_ZHdl NewNode(const char* name, const Node_ZHdl& parent = Node_ZHdl(), Vec3f pos = Vec3f(0, 0, 0)) {
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        n->SetTranslation(pos);
        n->Changed();
        if (parent.IsValid()) parent->AddSon(n, false, false);
        // Updated after it is attached, so the world transform takes the parent into account.
        // Without a parent the node stays detached.
        n->Update();
        return n;
    }
    // A world named name with a root node.
    World_ZHdl NewWorld(const char* name) {
        World_ZHdl w = gData.ClassMgr->NewObject(Name_Z("World_Z"), Name_Z(name));
        // The root stands at the origin, so a position given to a node directly under it is also
        // its world position. No game is made here.
        w->Root = NewNode("ROOT");
        return w;
    }
    // A player template (a node named cls with a son).
    void AddTemplate(const char* cls) {
        Node_ZHdl t = NewNode(cls);
        NewNode("BODY", t);
        datas.Templates.push_back(t);
    }
    Game_Z* GameOf(const World_ZHdl& w) { return mgr->GetGame(mgr->GetGameIdByWorld(w)); }
    s32 Collections() const { return static_cast<CountingClasses*>(gData.ClassMgr)->Collections; }
    // Null for an empty handle as well as for an object of another type, so one null check covers
    // both.
    template <class T> T* As(const BaseObject_ZHdl& h) { return dynamic_cast<T*>(h.GetPtr()); }
    // The mover the camera of a player slot follows (null handle without a camera engine).
    LodMove_ZHdl CameraMover(Game_Z* g, s32 slot) {
        CameraAgent_Z* cam = g->CameraAgents[slot];
        // A dynamic_cast of null gives null, so a camera without a manipulator ends in the null
        // handle too. The slot is not checked and must exist.
        CameraEngine_Z* engine = cam ? dynamic_cast<CameraEngine_Z*>(cam->GetCameraManipulator(-1).GetPtr()) : nullptr;
        return engine ? engine->GetLodMove() : LodMove_ZHdl();
    }

    RecScript script;
    TemplateDatas datas;
    RecWorldMgr worlds;
    Renderer_Z renderer;
    GameManager_Z* mgr = nullptr;
};
