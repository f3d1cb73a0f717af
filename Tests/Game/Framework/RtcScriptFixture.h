// The cutscene script tests' fixture: a game command fixture with the level DOCK listing the
// cutscene INTRO (kind INGAME), a game on the world DOCK, and on demand: creature agents on nodes
// of that world, a game camera (CameraMove_G) behind the game's first camera agent, a sound manager
// that records the dialogue streams it is asked to play and a main player. Header only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/FriendsMove_G.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Creatures/CreaturesBoneManip.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/RtcScripted_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"

// The game's first camera agent: its camera manipulator is the one the test gives it.
struct RtcTestCamera : CameraAgent_Z {
    static BaseObject_Z* New() { return new RtcTestCamera; }
    const Manipulator_ZHdl& GetCameraManipulator(s32) override { return Camera; }
    // The viewport's camera held (a cutscene's own camera shows) or given back.
    void Suspend() override { ++Suspends, Held = true; }
    void Restore() override { ++Restores, Held = false; }
    Manipulator_ZHdl Camera;
    s32 Suspends = 0, Restores = 0;
    bool Held = false;
};

// The dialogue streams asked for: name, node, agent and message; a stream of a name in Known
// plays on track 3 with the duration Duration.
struct RtcStreamRecorder : SoundManager_Z {
    struct Play {
        std::string Name;
        Node_ZHdl Node;
        ABC_AgentHdl Agent;
        s32 Message;
    };
    std::vector<Play> Plays;
    std::vector<std::string> Known;
    f32 Duration = 0.0f;
    s32 Stops = 0;
    s32 PlayStreamSound(const char* name, u32, const Node_ZHdl& node, BoneNode_Z*, const ABC_AgentHdl& agent,
                        s32 message) override {
        Plays.push_back({name, node, agent, message});
        for (const std::string& k : Known)
            if (k == name) return 3;
        return -1;
    }
    f32 GetStreamSoundDuration(s32 track) override { return track == 3 ? Duration : 0.0f; }
    void StopStreamSound(s32, f32) override { ++Stops; }
};

// A player that counts its HUD's hidings and showings.
struct RtcTestPlayer : Player_G {
    static BaseObject_Z* New() { return new RtcTestPlayer; }
    s32 Hidden = 0, Shown = 0;
    void HidePlayerInterface() override { ++Hidden; }
    void ShowPlayerInterface() override { ++Shown; }
};

class RtcScriptTest : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Rtc_Z", "ResourceObject_Z", &Rtc_Z::NewObject);
        c.RegisterClass("RtcScripted_G", "RtcPlayer_Z", &RtcScripted_G::NewObject);
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("PlayAnim_Z", "Manipulator_Z", PlayAnim_Z::NewObject);
        c.RegisterClass("ObjectMove_Z", "Manipulator_Z", ObjectMove_Z::NewObject);
        c.RegisterClass("ObjectThrow_Z", "ObjectMove_Z", ObjectThrow_Z::NewObject);
        c.RegisterClass("CreaturesMove_G", "LodMove_Z", CreaturesMove_G::NewObject);
        c.RegisterClass("FriendsMove_G", "CreaturesMove_G", FriendsMove_G::NewObject);
        c.RegisterClass("PlayerMove_G", "FriendsMove_G", PlayerMove_G::NewObject);
        c.RegisterClass("CreaturesBoneManip", "Manipulator_Z", CreaturesBoneManip::NewObject);
        c.RegisterClass("CameraMove_G", "BaseObject_Z", CameraMove_G::NewObject);
        c.RegisterClass("RtcTestCamera", "Agent_Z", RtcTestCamera::New);
        c.RegisterClass("ObjectDatas_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
        scripts->Init();
        RtcScriptAgent_G::InitClass();
        BaseAgent_G::InitClass();
        Creatures_G::InitClass();
        c.RegisterClass("BaseAgent_G", "LodAgent_Z", BaseAgent_G::NewObject);
        c.RegisterClass("Creatures_G", "BaseAgent_G", Creatures_G::NewObject);
        c.RegisterClass("Friends_G", "Creatures_G", Friends_G::NewObject);
        c.RegisterClass("Player_G", "Friends_G", Player_G::NewObject);
        c.RegisterClass("RtcTestPlayer", "Player_G", RtcTestPlayer::New);
        gData.AnimationMgr = &anims;
        DeclareLevels();
        ASSERT_TRUE(Run("AddRTC DOCK INTRO INGAME NO"));
        world = NewWorld("DOCK");
        mgr->AddGame(world, "DOCK", 1, true, Name_Z("CameraAgent_Z"));
        game = GameOf(world);
        game->World = world;
        scripts->SetCurrentLevelData(LevelData_GHdl(Level("DOCK")->GetHandle()));
        RtcScriptAgent_G::IsRtcReallyStarted = false;
        RtcScriptAgent_G::dummyRtcStart[0] = 0;
    }
    void TearDown() override {
        gData.SoundMgr = nullptr;
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        Creatures_G::ShutClass();
        BaseAgent_G::ShutClass();
        RtcScriptAgent_G::ShutClass();
        RtcAgent_Z::ShutClass();
        Friends_G::FreeInstances();
        gData.AnimationMgr = nullptr;
        RtcScriptAgent_G::IsRtcReallyStarted = false;
        GameCommandTest::TearDown();
    }
    RtcScriptAgent_G* Make(const char* rtc, bool listed = true) {
        RtcAgent_ZHdl h(gData.ClassMgr->NewObject(Name_Z("RtcScriptAgent_G")));
        h->SetRtc(Rtc_ZHdl(gData.ClassMgr->NewObject(Name_Z("Rtc_Z"), Name_Z(rtc))));
        if (listed) game->RtcAgents.Add(h);
        auto* a = static_cast<RtcScriptAgent_G*>(static_cast<RtcAgent_Z*>(h));
        Game_ZHdl g(game->GetHandle());
        a->RegisterWithGame(g);
        return a;
    }
    static RegMessage_Z Msg(s32 id, u32 value, f32 time = 0.0f, const char* name = nullptr, f32 fvalue = 0.0f) {
        RegMessage_Z m;
        m.Clear();
        m.Number = id, m.Param = value, m.Time = time, m.Value = fvalue;
        if (name) m.Name = Name_Z(name);
        return m;
    }
    // The timed messages of that number waiting for the agent, by delay.
    std::vector<f32> Timed(const ABC_Agent* a, int msg = MSG_RTC_NEXT_COMMAND) const {
        std::vector<f32> out;
        for (const ABC_Message* m = scripts->GetTimedMessages(); m; m = m->Next)
            if (m->Msg == msg && m->Sender.GetPtr() == a) out.push_back(m->Time);
        return out;
    }
    std::vector<f32> Timed112(const ABC_Agent* a) const { return Timed(a); }
    // Messages of that number waiting in the agent's lists.
    static s32 Pending(const ABC_Agent* a, int msg) {
        s32 n = 0;
        for (const ABC_Message* m = a->GetCurrentMessages(); m; m = m->Next) n += m->Msg == msg;
        for (const ABC_Message* m = a->GetIncomingMessages(); m; m = m->Next) n += m->Msg == msg;
        return n;
    }
    // A creature agent of the class on a new node of the world at pos.
    template <class T = Creatures_G> T* NewCreature(const char* name, const Vec3f& pos = Vec3f(0, 0, 0), const char* cls = "Creatures_G") {
        T* a = dynamic_cast<T*>(scripts->NewAgent(cls).GetPtr());
        if (!a) return nullptr;
        Node_ZHdl node = NewNode(name, world->Root, pos);
        node->SetObjectDatas(ObjectDatas_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z"), Name_Z(name))));
        a->UseNode(node);
        Game_ZHdl g(game->GetHandle());
        a->RegisterWithGame(g);
        return a;
    }
    // The main player: a player agent in the game's first slot with its mover.
    RtcTestPlayer* NewMainPlayer(const Vec3f& pos = Vec3f(0, 0, 0)) {
        auto* p = NewCreature<RtcTestPlayer>("HERO", pos, "RtcTestPlayer");
        if (!p) return nullptr;
        if (game->PlayerAgents.GetSize() == 0) game->PlayerAgents.SetSize(1, true);
        if (game->PlayerMoves.GetSize() == 0) game->PlayerMoves.SetSize(1, true);
        game->PlayerAgents[0] = LodAgent_ZHdl(p->GetHandle());
        if (CreaturesMove_G* m = p->GetCreatureMove()) game->PlayerMoves[0] = LodMove_ZHdl(m->GetHandle());
        return p;
    }
    // A game camera behind the game's first camera agent.
    CameraMove_G* NewCamera() {
        auto* cam = static_cast<RtcTestCamera*>(gData.ClassMgr->NewObject(Name_Z("RtcTestCamera")).GetPtr());
        CameraMove_G* move = static_cast<CameraMove_G*>(gData.ClassMgr->NewObject(Name_Z("CameraMove_G")).GetPtr());
        cam->Camera = Manipulator_ZHdl(move->GetHandle());
        if (game->CameraAgents.GetSize() == 0) game->CameraAgents.SetSize(1, true);
        game->CameraAgents[0] = CameraAgent_ZHdl(cam->GetHandle());
        cam->SetViewport(0);
        camera = cam;
        return move;
    }
    RtcStreamRecorder* NewSound() {
        sound = std::make_unique<RtcStreamRecorder>();
        gData.SoundMgr = sound.get();
        return sound.get();
    }
    static Node_ZHdl H(const Node_Z* n) { return n ? Node_ZHdl(n->GetHandle()) : Node_ZHdl(); }
    static Node_ZHdl NodeOf(const Agent_Z* a) { return a ? Node_ZHdl(a->GetNode()) : Node_ZHdl(); }

    AnimationManager_Z anims;
    RtcTestCamera* camera = nullptr;  // the camera agent NewCamera made
    std::unique_ptr<RtcStreamRecorder> sound;
    World_ZHdl world;
    Game_Z* game = nullptr;
};
