// CreatureRigHurt: the rig's pieces for the hero's hits, falls, water, death, checkpoint and catch
// by humans. Its surfaces stand only between x 40 and 50 (no other family's there): a floor, a
// pool of water (surface kind 3) over a bottom 3 below, a bumper patch whose object is a clone of
// "IT_Bumper", a patch of slide ground, and the death cut-scene's group node "RTC_DEATH" with its marker "PERSO_POS".
// The services the states ask (health, difficulty events, players, the main camera, the HUD and
// its fades, the missions and the chase, conditions, collectables, lives, the death cut-scene,
// music, mute, the console's "PlayLevelMUSIC") record into the rig's events and answer what the
// test sets; the player's mover fields and the watcher stay the real ones of Player_G.
// Header only.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Tests/Support/CreatureRig.h"

// A sound manager that keeps the mute states asked of it.
struct RigHurtSounds : SoundManager_Z {
    void SetMuteState(u32 bits) override { CreatureRigTest_RecordMute(bits); }
    static inline void (*CreatureRigTest_RecordMute)(u32 bits) = nullptr;
};

// A surface that only the rays whose include mask meets its material see (the water: the depth
// probes see it, the ground rays do not).
struct RigMaskedSurface : CreatureSurface {
    static BaseObject_Z* New() { return new RigMaskedSurface; }
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64 include,
                           u64 exclude) override {
        if (!(Material & include)) return false;
        return CreatureSurface::GetCollisionLines(node, data, s, res, include, exclude);
    }
    bool GetCollisionSphere(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, ColSphereResultArray_Z&, u64, u64) override { return false; }
};

class CreatureHurtRigTest : public CreatureRigTest {
protected:
    // The hurt family's ground: x 40 to 50 (floor z -40 to -5, water z 0 to 10).
    static constexpr f32 HurtX = 45.0f;
    static inline const Vec3f FloorAt{45.0f, 0.0f, -25.0f};
    static inline const Vec3f WaterAt{45.0f, 0.0f, 5.0f};
    static inline const Vec3f BumperAt{47.0f, 0.01f, -35.0f};
    // A flat patch of slide ground (surface kind 1) just over the floor.
    static inline const Vec3f SlideAt{42.0f, 0.01f, -11.0f};
    static constexpr u64 HurtSlideMaterial = 0x400002ull;
    // Water of surface kind 3 that only the first depth probe meets (0x8): the feet pass through
    // it, and the depth is measured while they are just below its surface.
    static constexpr u64 HurtWaterMaterial = 0xC00008ull;

    void SetUp() override {
        Rigs.clear();
        CreatureRigTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("UserDefine_Z")) < 0) c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        if (c.GetClassIndex(Name_Z("IT_Bumper")) < 0) c.RegisterClass("IT_Bumper", "Object_Z", CreatureSurface::New);
        c.CloneClass("RigBumperSurface", "IT_Bumper");
        if (c.GetClassIndex(Name_Z("RigMaskedSurface")) < 0) c.RegisterClass("RigMaskedSurface", "Object_Z", RigMaskedSurface::New);
        HurtFloor = Add({40, 0, -40}, {0, 0, 35}, {10, 0, 0}, CreatureWorld::FLOOR, "HURTFLOOR", "CreatureSurface");
        HurtPoolBottom = Add({40, -3, 0}, {0, 0, 10}, {10, 0, 0}, CreatureWorld::FLOOR, "HURTPOOLBOTTOM", "CreatureSurface");
        HurtWater = Add({40, 0, 0}, {0, 0, 10}, {10, 0, 0}, HurtWaterMaterial, "HURTWATER", "RigMaskedSurface");
        HurtBumper = Add({46, 0.01f, -36}, {0, 0, 2}, {2, 0, 0}, CreatureWorld::FLOOR, "HURTBUMPER", "RigBumperSurface");
        HurtSlide = Add({41, 0.01f, -12}, {0, 0, 2}, {2, 0, 0}, HurtSlideMaterial, "HURTSLIDE", "CreatureSurface");
        RtcGroup = NewWorldNode(World, nullptr, Vec3f(45, 0, -45), "RTC_DEATH");
        Node_Z* marker = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z("PERSO_POS")));
        RtcGroup->AddSon(Node_ZHdl(marker->GetHandle()), false, true);
        RtcMarker = marker;
        if (!HVBGameMgr_G::GetCurrent()) OwnGameMgr = new HVBGameMgr_G;
        SetDifficulty(2);
        Sounds = new RigHurtSounds;
        OldSounds = gData.SoundMgr;
        gData.SoundMgr = Sounds;
        RigHurtSounds::CreatureRigTest_RecordMute = [](u32 bits) { Record("mute", static_cast<s32>(bits)); };
        OldCons = gData.Cons;
        if (!gData.Cons) gData.Cons = Cons = new Console_Z;
        gData.Cons->AddCommand("PlayLevelMUSIC", [] {
            Record("music cmd", 0);
            return true;
        }, "");
        Health = 10;
        Players = 1;
        CameraOn = true;
        HudOn = true;
        FadeState = -1;
        FadeEnd = 0;
        Refuse = false;
        Chase = false;
        RtcPlaying = false;
        DiffValue = 0.0f;
        Commands.clear();
    }
    void TearDown() override {
        gData.SoundMgr = OldSounds;
        delete Sounds;
        if (Cons) {
            gData.Cons = OldCons;
            delete Cons;
        }
        delete OwnGameMgr;
        CreatureRigTest::TearDown();
    }

    static void SetDifficulty(s32 d) { HVBGameMgr_G::GetCurrent()->GetConfig().Difficulty = d; }

    // The hero (a player with a PlayerMove_G) standing at p; its first frame run; the services
    // recorded from then on (Player_G's construction installs its own answers first).
    Rig& Hero(const Vec3f& p = FloorAt, const char* object = "HERO") {
        RigOwnerSettings s;
        s.Player = true;
        s.Jump = true;
        Rig& r = Spawn(s, p, object);
        r.Pad.push_back(RigPadFrame{});
        for (const auto& a : HeroAnims) Anim(object, a.first, a.second);
        InstallHurt();
        Step();
        return r;
    }
    static PlayerMove_G* MoveOfHero(Rig& r) { return dynamic_cast<PlayerMove_G*>(r.M); }
    static Player_G* PlayerOfHero(Rig& r) { return dynamic_cast<Player_G*>(r.Owner); }

    // Every service of the family answered by the rig.
    void InstallHurt() {
        CreatureStateHooks_G& h = gCreatureStateHooks;
        h.SetImpact = [](CreaturesMove_G*, s32 points) {
            Health -= points;
            Record("impact", points);
        };
        h.IsPlayerDead = [] { return Health <= 0; };
        h.AddDifficultyEvent = [](s32 type, f32 value, f32 life) { Record("diff", type, std::to_string(life), value); };
        h.GetDifficultyValue = [](s32 type) { return type == 0 ? DiffValue : 0.0f; };
        h.GetPlayerCount = [](CreaturesMove_G*) { return Players; };
        h.HasMainCamera = [] { return CameraOn; };
        h.SendCamCommand = [](s32 id, const StateCamCommand_G& cmd) {
            Record("cam", id);
            Commands.push_back({id, cmd, RigTrace::FrameNo});
        };
        h.HasHud = [] { return HudOn; };
        h.StartFadeToBlack = [](f32 t) {
            Record("fadeout", 0, std::string(), t);
            FadeEnd = RigTrace::FrameNo + static_cast<s32>(t / Dt + 0.5f);
        };
        h.StartFadeFromBlack = [](f32 t) {
            Record("fade", 0, std::string(), t);
            FadeEnd = RigTrace::FrameNo + static_cast<s32>(t / Dt + 0.5f);
        };
        // A fade runs (state 1) until its time is over, unless the test holds a state.
        h.GetFadeState = [] { return FadeState >= 0 ? FadeState : (RigTrace::FrameNo < FadeEnd ? 1 : 0); };
        h.RefreshSightPage = [] { Record("sightpage", 0); };
        h.RefreshShakePage = [] { Record("shakepage", 0); };
        h.CancelCheckPoint = [](CreaturesMove_G*) { return Refuse; };
        h.PlayerDied = [](CreaturesMove_G*) { Record("died", 0); };
        h.IsChaseActive = [] { return Chase; };
        h.ChaseDeathRtcWillStart = [] { Record("chasestart", 0); };
        h.ChaseDeathRtcWillEnd = [] { Record("chaseend", 0); };
        h.CheckPointConditions = [] { Record("conditions", 0); };
        h.ResetAllGotoPlayer = [](CreaturesMove_G*) { Record("gotoreset", 0); };
        h.DecreaseLife = [](s32 n) {
            Record("life", n);
            Health = 10;
        };
        h.PlayDeathRtc = [](const char* name) { Record("rtc", 0, name); };
        h.SetFadeAfterRtc = [](bool fade) { Record("fadeafter", fade ? 1 : 0); };
        h.SetMusicZone = [](s32 zone) { Record("musiczone", zone); };
        gCommandHooks.IsPlayingRtc = [] { return RtcPlaying; };
    }

    // The sum of the health taken, and the events of a kind from a frame on.
    static s32 HealthTaken() {
        s32 n = 0;
        for (const RigEvent& e : Events()) n += e.Kind == "impact" ? e.Id : 0;
        return n;
    }
    static s32 CountKind(const std::string& kind) { return static_cast<s32>(EventsOf(kind).size()); }
    // The particle effects of that name the game's particle manager was asked to play.
    static std::vector<RigEvent> EffectsNamed(const char* name) {
        std::vector<RigEvent> out;
        for (const RigEvent& e : EventsOf("fx"))
            if (e.Id == static_cast<s32>(Name_Z(name).GetID())) out.push_back(e);
        return out;
    }

    // A node's settings text (its user-define), e.g. "ISDOG 1".
    static void Settings(Node_Z* node, const std::string& text) {
        auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z"), Name_Z("RIGSETTINGS")).GetPtr());
        u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
        node->SetUserDefine(u);
    }

    struct CamRecord {
        s32 Id;
        StateCamCommand_G Cmd;
        s32 Frame;
    };
    static inline std::vector<CamRecord> Commands;
    // The animations (id, length) every hero of the test gets at its spawn.
    std::vector<std::pair<s32, f32>> HeroAnims;
    static inline s32 Health = 10;
    static inline s32 Players = 1;
    static inline bool CameraOn = true, HudOn = true, Refuse = false, Chase = false, RtcPlaying = false;
    // The HUD's fade state as the test holds it (-1: 1 while a fade started by the states runs).
    static inline s32 FadeState = -1;
    static inline s32 FadeEnd = 0;
    static inline f32 DiffValue = 0.0f;

    Node_Z* HurtFloor = nullptr;
    Node_Z* HurtPoolBottom = nullptr;
    Node_Z* HurtWater = nullptr;
    Node_Z* HurtBumper = nullptr;
    Node_Z* HurtSlide = nullptr;
    Node_Z* RtcGroup = nullptr;
    Node_Z* RtcMarker = nullptr;

private:
    Node_Z* Add(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, u64 material, const char* name, const char* cls) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(name)).GetPtr());
        s->Set(o, e1, e2, material);
        Node_Z* n = NewWorldNode(World, s, Vec3f(0, 0, 0), name);
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }
    HVBGameMgr_G* OwnGameMgr = nullptr;
    RigHurtSounds* Sounds = nullptr;
    SoundManager_Z* OldSounds = nullptr;
    Console_Z* Cons = nullptr;
    Console_Z* OldCons = nullptr;
};
