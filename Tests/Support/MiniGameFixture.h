// MiniGameFixture: the level of ItemsFixture.h for the mini-games' tests:
// - the mission manager of the game's script manager, and Begin: a mission of a kind bound to a
//   mission volume made by Build, listed, set up and started;
// - a main player with his HUD (InGamePlayer_G) whose static action ends ActionTime seconds after
//   it starts (restarted when a mission writes it again) and then reports StaticActionEnded to the
//   missions, as the hero's STATIC_ACTION does;
// - a sound double with scripted durations (Durations[id], 0.5 s by default): Played lists what
//   the missions played, Playing what still plays; interface sounds in InterfacePlayed;
// - a cutscene double: RtcStart / RtcEnd pass RtcStarted and RtcShut to the missions;
// - a mission volume built in code: Build's entries give the sons, user-define lines and node
//   parameters; Materials(volume, n) gives it n material entries;
// - scripted pads (the pad stand-in's script through Script, the frame clock stepped by Step);
// - a seeded generator (Seed) for the engine's Random().
// Step(dt, frames) runs the frames: the pads' clock, the manager's update, the hero's action and
// the sounds' clocks. Later mini-games extend it. Header only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"
#include "Tests/Support/ItemsFixture.h"

class MiniGameTest : public ItemsTest {
protected:
    static inline MiniGameTest* Current = nullptr;

    void RegisterMore(ClassManager_Z& c) override {
        ItemsTest::RegisterMore(c);
        c.RegisterClass("InGamePlayer_G", "BaseObject_Z", InGamePlayer_G::NewObject);
        if (c.GetClassIndex(Name_Z("MaterialAnim_Z")) < 0) c.RegisterClass("MaterialAnim_Z", "ResourceObject_Z", MaterialAnim_Z::NewObject);
    }
    void SetUp() override {
        ItemsTest::SetUp();
        Current = this;
        SavedPlayerHooks = gPlayerHooks.GetMainPlayer;
        if (!gPlayerHooks.GetMainPlayer)
            gPlayerHooks.GetMainPlayer = [] { return Current ? Current->Scripts->GetMainPlayer(0) : nullptr; };
        gMiniGameHooks.PlaySound = [](MissionTemplate_G*, s32 id) { Current->StartSound(id); };
        gMiniGameHooks.StopSound = [](MissionTemplate_G*, s32 id) { Current->Playing.erase(id); };
        gMiniGameHooks.IsSoundPlaying = [](MissionTemplate_G*, s32 id) { return Current->Playing.count(id) != 0; };
        gMiniGameHooks.PlayInterfaceSound = [](s32 id) {
            Current->InterfacePlayed.push_back(id);
            Current->InterfaceOn[id] = true;
        };
        gMiniGameHooks.StopInterfaceSound = [](s32 id) { Current->InterfaceOn[id] = false; };
        gMiniGameHooks.AnimCarriesMessage = [](CreaturesMove_G* m, s32 msg) {
            for (const auto& a : Current->AnimMessages)
                if (a.first == m->CurrentAnim && a.second == msg) return true;
            return false;
        };
        MiniGameTools_G::ResetReports();
        PADHostReset();
        Frame = 0;
        PADHostSetFrameClock([] { return Frame; });
        KPADInit();
        Missions()->ReleaseAllMissions(false, true);
    }
    void TearDown() override {
        Missions()->ReleaseAllMissions(false, true);
        gMiniGameHooks = MiniGameHooks_G{};
        gPlayerHooks.GetMainPlayer = SavedPlayerHooks;
        PADHostReset();
        Current = nullptr;
        ItemsTest::TearDown();
    }

    // ---- the main player ----
    Player_G* Hero(const Vec3f& at = Vec3f(50, 0, 0)) {
        if (Player_G* made = Scripts->GetMainPlayer(0)) return made;
        Player_G* p = MainPlayer(at);
        if (p) p->Hud = gData.ClassMgr->NewObject(Name_Z("InGamePlayer_G"));
        return p;
    }
    InGamePlayer_G* HudOf(Player_G* p) const { return p ? dynamic_cast<InGamePlayer_G*>(p->GetHud()) : nullptr; }
    CreaturesMove_G* HeroMove() { return MiniGameTools_G::MainMove(); }

    // ---- missions ----
    template <class M> M* Begin(const char* volume, MISSION_TYPE kind, bool start = true) {
        auto* v = AgentOn<MissionVolumeAgent_G>(volume);
        if (!v) return nullptr;
        v->MissionType = kind;
        if (!v->MissionDef) v->MissionDef = AddMission(kind, ++Records);
        auto* m = new M;
        m->SetMissionVolume(v);
        if (!Missions()->AppendMission(m)) return nullptr;
        if (start) {
            m->SetUpMission(false);
            m->StartMission();
        }
        return m;
    }
    // A record for a volume made by Build, of the kind.
    MissionDef_G* Record(const char* volume, MISSION_TYPE kind) {
        auto* v = AgentOn<MissionVolumeAgent_G>(volume);
        if (!v) return nullptr;
        v->MissionType = kind;
        if (!v->MissionDef) v->MissionDef = AddMission(kind, ++Records);
        return v->MissionDef;
    }
    // n material entries on the volume's collision volume.
    std::vector<MaterialAnim_Z*> Materials(const char* volume, s32 n) {
        std::vector<MaterialAnim_Z*> out;
        Node_Z* node = Named(volume);
        auto* vol = node ? dynamic_cast<LevelObjectVolume*>(node->GetObject()) : nullptr;
        if (!vol) return out;
        for (s32 i = 0; i < n; ++i) {
            auto* m = static_cast<MaterialAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("MaterialAnim_Z")).GetPtr());
            vol->GetMatAnims().Add(MaterialAnim_ZHdl(m->GetHandle()));
            out.push_back(m);
        }
        return out;
    }

    // ---- frames ----
    void Step(f32 dt, s32 frames = 1) {
        for (s32 f = 0; f < frames; ++f) {
            ++Frame;
            if (gData.InputMgr) gData.InputMgr->UpdateInput(dt);
            Missions()->Update(dt);
            StepHero(dt);
            StepSounds(dt);
        }
    }
    void StepHero(f32 dt) {
        CreaturesMove_G* m = HeroMove();
        if (!m) return;
        if (m->GetCurrentState() != STATIC_ACTION) return;
        if (m->RunningState != STATIC_ACTION) {  // entered or restarted
            m->RunningState = STATIC_ACTION;
            m->CurrentAnim = m->StaticActionAnim;
            ActionClock = 0.0f;
            Actions.push_back(m->StaticActionAnim);
        }
        ActionClock += dt;
        if (ActionClock >= ActionTime) {
            m->SetCurrentState(STATIC_WAIT);
            m->RunningState = STATIC_WAIT;
            m->CurrentAnim = m->StaticWaitAnim;
            Missions()->StaticActionEnded(Hero());
        }
    }
    void StepSounds(f32 dt) {
        for (auto it = Playing.begin(); it != Playing.end();) {
            it->second -= dt;
            it = it->second <= 0.0f ? Playing.erase(it) : std::next(it);
        }
    }
    void StartSound(s32 id) {
        Played.push_back(id);
        Playing[id] = Durations.count(id) ? Durations[id] : 0.5f;
    }

    // ---- cutscenes ----
    void RtcStart(const char* name) { Missions()->RtcStarted(Name_Z(name)); }
    void RtcEnd(const char* name) { Missions()->RtcShut(Name_Z(name)); }

    // ---- pads and the generator ----
    void Script(const char* text) {
        std::string error;
        ASSERT_TRUE(PADHostSetScriptText(text, error)) << error;
    }
    static void Seed(s32 seed) { InitRandom(seed); }

    static inline uint32_t Frame = 0;
    Player_G* (*SavedPlayerHooks)() = nullptr;
    s32 Records = 0;
    // The hero's static actions in the order they started; the time each lasts.
    std::vector<s32> Actions;
    f32 ActionTime = 0.5f;
    f32 ActionClock = 0.0f;
    // Animations that carry a timed message: (animation, message).
    std::vector<std::pair<s32, s32>> AnimMessages;
    // Sounds.
    std::map<s32, f32> Durations;
    std::map<s32, f32> Playing;
    std::vector<s32> Played;
    std::vector<s32> InterfacePlayed;
    std::map<s32, bool> InterfaceOn;
};
