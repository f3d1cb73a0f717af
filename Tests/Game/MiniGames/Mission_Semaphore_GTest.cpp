// The semaphore station: the arm table between zones, the preloading (ends once every listed
// cutscene is loaded, also with more loaded, and at once on a restart with them kept), a right pair
// starting its cutscene once, the guard's look ignoring the arms, the courses from "NB_VIZE" to the
// win, the last cutscene, the guards following the steps, dog mode, a bounded first step, a station
// without cutscenes doing nothing, and the clean-up's shut commands.
#include "Game/MiniGames/Mission_Semaphore.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/PageSemaphore.h"
#include "Tests/Support/MiniGameFixture.h"
#include "Tests/Support/SkelRecord.h"

namespace {

class ScriptedSema : public Mission_Semaphore {
public:
    SemaphoreInput ReadInput() override { return In; }
    s32 LoadedCutscenes() override { return Loaded; }
    const char* LevelName() override { return "HEIST"; }
    bool GuardWatches(s32 g) override { return g >= 0 && g < GuardCount && Guards[g].GetPtr(); }
    bool GuardIdle(s32 g) override { return g >= 0 && g < 5 && !Looking[g]; }
    void GuardLook(s32 g) override {
        Looking[g] = true;
        Looks.push_back(g);
    }
    void GuardBackToIdle(s32 g) override { Looking[g] = false; }
    void HeroAction(s32 anim) override { Actions.push_back(anim), Last = anim; }
    s32 HeroActionAnim() override { return Last; }
    bool HeroLayerPlays(s32) override { return true; }
    void HeroState(s32 state) override { States.push_back(state); }
    bool MakeCarrier() override { return false; }
    void RemoveCarrier() override {}
    void CameraBack() override { ++CameraBacks; }
    void TintActors() override {}
    void CarryFlag() override {}
    void PickUpFlag() override {
        if (RealPickUp) Mission_Semaphore::PickUpFlag();
    }
    bool RealPickUp = false;
    void FaceHero() override {}
    void MissionSuccess() override { ++Successes; }
    SemaphoreInput In;
    s32 Loaded = 0;
    bool Looking[5] = {};
    std::vector<s32> Looks, Actions, States;
    s32 Last = -1, CameraBacks = 0, Successes = 0;
};

class SemaStation : public MiniGameTest {
protected:
    ScriptedSema* Make(const char* lines, s32 guards = 1) {
        using E = LevelObjectEntry;
        std::vector<LevelObjectEntry> level = {{"SEM", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G"},
                                               {"CAMERA_POS", "SEM"}, {"CAMERA_TARGET", "SEM"}, {"ANCHOR", "SEM"}};
        for (s32 g = 0; g < guards; ++g) {
            Guards.push_back("GUARD" + std::to_string(g));
            level.push_back({Guards.back().c_str(), "SEM"});
        }
        Build(level);
        Materials("SEM", 12);
        Hero();
        return Begin<ScriptedSema>("SEM", MISSION_TYPE_SEMAPHORE);
    }
    // The lines of n step cutscenes, the first step and the last cutscene.
    static std::string Lines(s32 steps, s32 vize = -1, bool last = false, s32 guards = 1, bool dog = false) {
        std::string s = "POS_RTC ANCHOR\nRTC_PERSO CARRIER\n";
        for (s32 i = 0; i < steps; ++i) s += "RTC RTC_SEM" + std::to_string(i) + "\n";
        for (s32 g = 0; g < guards; ++g) s += "ENEMY GUARD" + std::to_string(g) + "\n";
        if (vize >= -100 && vize != -1) s += "NB_VIZE " + std::to_string(vize) + "\n";
        if (last) s += "LASTRTC RTC_SEMLAST\n";
        if (dog) s += "SEMA_DOG\n";
        return s;
    }
    // Loads every cutscene and runs a frame.
    void Load(ScriptedSema* m) {
        m->Loaded = m->PreloadWait;
        Step(0.02f);
    }
    // Both arms on the wanted pair for one frame.
    void Signal(ScriptedSema* m) {
        static const f32 kL[5] = {0.9f, 0.6f, 0.0f, 0.0f, 0.0f}, kR[5] = {0.0f, 0.0f, 0.0f, 0.6f, 0.9f}, kU[5] = {0.0f, 0.6f, 0.9f, 0.6f, 0.0f};
        m->In.AL = kL[m->WantedA], m->In.AR = kR[m->WantedA], m->In.AU = kU[m->WantedA];
        m->In.BL = kL[m->WantedB], m->In.BR = kR[m->WantedB], m->In.BU = kU[m->WantedB];
        Step(0.02f);
        m->In = SemaphoreInput{};
    }
    bool Shown(const std::string& name) const {
        const Node_Z* n = Named(name);
        return n && !(n->GetFlag() & NODE_HIDDEN);
    }
    std::vector<std::string> Started() const {
        std::vector<std::string> out;
        for (const std::string& p : Pushed)
            if (p.rfind("StartPreLoadedRTC", 0) == 0) out.push_back(p.substr(18, p.find(' ', 18) - 18));
        return out;
    }
    std::string Text;
    std::deque<std::string> Guards;
};

TEST(SemaphoreArmTest, PositionsBetweenZones) {
    struct Case {
        f32 l, r, u, d;
        s32 before, after;
    };
    const Case cases[] = {
        {0.9f, 0.0f, 0.2f, 0.0f, -1, 0}, {0.0f, 0.5f, 0.5f, 0.0f, -1, 3}, {0.1f, 0.1f, 0.8f, 0.0f, -1, 2},
        {0.6f, 0.0f, 0.2f, 0.0f, 3, 3},  {0.5f, 0.0f, 0.2f, 0.0f, 4, 4},  {0.8f, 0.0f, 0.5f, 0.0f, -1, 1},
        {0.5f, 0.0f, 0.5f, 0.0f, -1, 1}, {0.4f, 0.0f, 0.5f, 0.0f, 2, 2},  {0.0f, 0.9f, 0.1f, 0.1f, -1, 4},
        {0.9f, 0.0f, 0.1f, 0.5f, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mission_Semaphore::ArmPosition(c.before, c.l, c.r, c.u, c.d), c.after) << c.l << " " << c.r << " " << c.u << " " << c.d;
}

TEST_F(SemaStation, PreloadsEveryCutsceneAndWaitsForThem) {
    Text = Lines(3, -1, true);
    auto* m = Make(Text.c_str());
    ASSERT_NE(m, nullptr);
    const std::vector<std::string> want = {"INITPreLoadingRTC", "PreLoadingRTC RTC_SEM0 HEIST", "PreLoadingRTC RTC_SEM1 HEIST",
                                           "PreLoadingRTC RTC_SEM2 HEIST", "PreLoadingRTC RTC_SEMLAST HEIST"};
    EXPECT_EQ(Pushed, want);
    EXPECT_EQ(m->PreloadWait, 4);
    m->Loaded = 3;
    Step(0.02f, 5);
    EXPECT_EQ(m->PreloadWait, 4);
    EXPECT_EQ(m->GetMissionRunningTime(), 0.0f);  // nothing runs, the base update included
    m->Loaded = 6;  // more than listed (one loaded already): still over
    Step(0.02f);
    EXPECT_EQ(m->PreloadWait, -1);
    EXPECT_EQ(Played.back(), 102);
    // A restart with the cutscenes kept loaded runs at once.
    Pushed.clear();
    m->SetUpMission(true);
    EXPECT_EQ(m->PreloadWait, -1);
    EXPECT_TRUE(Pushed.empty());
    // A restart without them loaded preloads again and waits.
    m->Loaded = 0;
    m->SetUpMission(true);
    EXPECT_EQ(m->PreloadWait, 4);
    m->Loaded = 4;
    Step(0.02f);
    EXPECT_EQ(m->PreloadWait, -1);
}

TEST_F(SemaStation, RightPairStartsItsCutsceneOnce) {
    Text = Lines(3);
    auto* m = Make(Text.c_str());
    ASSERT_NE(m, nullptr);
    Load(m);
    Pushed.clear();
    // One arm right and the other wrong: nothing.
    m->In.AL = m->WantedA == 0 ? 0.0f : 0.9f;
    m->In.AU = 0.0f;
    m->In.BU = m->WantedB == 2 ? 0.0f : 0.9f;
    Step(0.02f);
    EXPECT_TRUE(Pushed.empty());
    Signal(m);
    const std::vector<std::string> want = {"StartPreLoadedRTC RTC_SEM0 HEIST ANCHOR", "KeepPreloadedRunningRTC RTC_SEM0 HEIST"};
    EXPECT_EQ(Pushed, want);
    EXPECT_EQ(m->LastSound, 108);
    EXPECT_TRUE(m->CutsceneRunning);
    EXPECT_EQ(m->States.back(), SEMAPHORE_CORE);
    // Held until the cutscene ends: nothing more.
    for (s32 i = 0; i < 5; ++i) Signal(m);
    EXPECT_EQ(Pushed.size(), 2u);
    PageSemaphore* page = HudOf(Hero())->GetPageSemaphore();
    EXPECT_EQ(page->SignalText[0], '\0');
    EXPECT_EQ(page->ArmA.GetPtr(), nullptr);
    RtcStart("RTC_SEM0");
    RtcEnd("RTC_SEM0");
    EXPECT_EQ(m->CurrentStep, 1);
    EXPECT_EQ(m->CameraBacks, 1);
    EXPECT_EQ(m->Actions.back(), 326);
}

TEST_F(SemaStation, GuardLooksAfterIdleAndTheArmsAreIgnored) {
    Text = Lines(2);
    auto* m = Make(Text.c_str());
    ASSERT_NE(m, nullptr);
    Load(m);
    Step(0.1f, 14);  // 1.4 s idle: not yet
    EXPECT_TRUE(m->Looks.empty());
    Step(0.1f, 2);
    ASSERT_EQ(m->Looks.size(), 1u);
    EXPECT_EQ(m->Actions.back(), 323);
    Step(0.02f);
    EXPECT_TRUE(m->GuardLooking);
    Pushed.clear();
    Signal(m);
    EXPECT_TRUE(Pushed.empty());
    EXPECT_EQ(HudOf(Hero())->GetPageSemaphore()->ArmB.GetPtr(), nullptr);
    // Back to idle: sound 102 and the pose again, signals count again.
    m->Looking[0] = false;
    Played.clear();
    Step(0.02f);
    EXPECT_FALSE(m->GuardLooking);
    EXPECT_EQ(Played.front(), 102);
    EXPECT_EQ(m->Actions.back(), 326);
    Signal(m);
    EXPECT_EQ(Started().size(), 1u);
}

TEST_F(SemaStation, CoursesFromTheFirstStepToTheWin) {
    Text = Lines(3, 1);
    auto* m = Make(Text.c_str());
    ASSERT_NE(m, nullptr);
    Load(m);
    for (s32 i = 0; i < 8; ++i) {
        Signal(m);
        const std::string name = m->CurrentCutscene();
        RtcStart(name.c_str());
        if (i < 7) { EXPECT_EQ(m->Successes, 0); }
        RtcEnd(name.c_str());
    }
    const std::vector<std::string> want = {"RTC_SEM1", "RTC_SEM2", "RTC_SEM0", "RTC_SEM1", "RTC_SEM2", "RTC_SEM0", "RTC_SEM1", "RTC_SEM2"};
    EXPECT_EQ(Started(), want);
    EXPECT_EQ(m->Successes, 1);
    EXPECT_EQ(m->State, 1);
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
    EXPECT_EQ(m->LastSound, 110);
}

TEST_F(SemaStation, LastCutsceneReplacesTheThirdCoursesLastStep) {
    Text = Lines(2, -1, true);
    auto* m = Make(Text.c_str());
    ASSERT_NE(m, nullptr);
    Load(m);
    std::vector<s32> sounds;
    for (s32 i = 0; i < 6; ++i) {
        Signal(m);
        sounds.push_back(m->LastSound);
        const std::string name = m->CurrentCutscene();
        RtcStart(name.c_str());
        RtcEnd(name.c_str());
    }
    const std::vector<std::string> want = {"RTC_SEM0", "RTC_SEM1", "RTC_SEM0", "RTC_SEM1", "RTC_SEM0", "RTC_SEMLAST"};
    EXPECT_EQ(Started(), want);
    EXPECT_EQ(sounds, (std::vector<s32>{108, 108, 108, 108, 108, 110}));
    EXPECT_EQ(m->Successes, 1);
}

TEST_F(SemaStation, GuardsFollowTheStepsAndDogModeHidesThem) {
    Text = Lines(4, -1, false, 2, true);
    auto* m = Make(Text.c_str(), 2);
    ASSERT_NE(m, nullptr);
    Load(m);
    std::vector<s32> guards;
    for (s32 i = 0; i < 5; ++i) {
        guards.push_back(m->CurrentGuard);
        Signal(m);
        const std::string name = m->CurrentCutscene();
        RtcStart(name.c_str());
        EXPECT_FALSE(Shown("GUARD0"));
        EXPECT_FALSE(Shown("GUARD1"));
        RtcEnd(name.c_str());
        EXPECT_TRUE(Shown("GUARD" + std::to_string(m->CurrentGuard)));
    }
    EXPECT_EQ(guards, (std::vector<s32>{0, 1, 1, 1, 0}));
}

TEST_F(SemaStation, FirstStepBoundedAndNoCutsceneNoStation) {
    struct Case {
        s32 vize, first;
    };
    for (const Case& c : {Case{7, 2}, Case{-4, 0}, Case{1, 1}}) {
        Text = Lines(3, c.vize);
        auto* m = Make(Text.c_str());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->CurrentStep, c.first) << c.vize;
        ReleaseAll();
    }
    Text = "POS_RTC ANCHOR\nENEMY GUARD0\n";
    auto* m = Make(Text.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->Playing);
    EXPECT_TRUE(Pushed.empty());
    Signal(m);
    Step(0.1f, 30);
    EXPECT_TRUE(Started().empty());
    EXPECT_TRUE(m->Looks.empty());
}

TEST_F(SemaStation, CleanUpShutsEveryCutscene) {
    Text = Lines(2, -1, true);
    auto* m = Make(Text.c_str());
    ASSERT_NE(m, nullptr);
    Pushed.clear();
    m->CleanMission();
    const std::vector<std::string> want = {"ShutPreloadedRTC RTC_SEM0 HEIST", "ShutPreloadedRTC RTC_SEM1 HEIST",
                                           "ShutPreloadedRTC RTC_SEMLAST HEIST", "ShutPreloadingRTC HEIST"};
    EXPECT_EQ(Pushed, want);
}

}  // namespace

TEST_F(SemaStation, EveryGuardStartsIdleAtTheSetUp) {
    Text = Lines(2, -1, false, 2);
    auto* m = Make(Text.c_str(), 2);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->GuardCount, 2);
    // Guards still looking (or playing nothing) when the station is set up again: both idle after it.
    m->Looking[0] = m->Looking[1] = true;
    m->SetUpMission(true);
    EXPECT_FALSE(m->Looking[0]);
    EXPECT_FALSE(m->Looking[1]);
    Load(m);
    EXPECT_FALSE(m->GuardLooking) << "the hero may signal at once";
}

namespace {
// A cutscene player whose scene the test builds by hand: one record and one character player.
struct RatCutscenePlayer : RtcPlayer_Z {
    static BaseObject_Z* New() { return new RatCutscenePlayer; }
    void AddRecord(Node_Z* n) {
        const s32 k = Node.Add();
        Node[k].Node = Node_ZHdl(n->GetHandle());
    }
    void AddPlayer(const PlayAnim_ZHdl& p) { Players.Add(p); }
};
struct RatSkinObject : Object_Z {
    static BaseObject_Z* New() { return new RatSkinObject; }
};
}  // namespace

// The flag pick-up from a real cutscene scene: the playing cutscene's node of the skinned object
// "RTC_SEM2" with its character player posing a loaded skeleton "RAT_01" (its link bone, 17).
class SemaRatStation : public SemaStation {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        SemaStation::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("RtcPlayer_Z")) < 0) c.RegisterClass("RtcPlayer_Z", "Manipulator_Z", RatCutscenePlayer::New);
        if (c.GetClassIndex(Name_Z("RtcAgent_Z")) < 0) c.RegisterClass("RtcAgent_Z", "Agent_Z", RtcAgent_Z::NewObject);
        if (c.GetClassIndex(Name_Z("Rtc_Z")) < 0) c.RegisterClass("Rtc_Z", "ResourceObject_Z", Rtc_Z::NewObject);
        if (c.GetClassIndex(Name_Z("PlayAnim_Z")) < 0) c.RegisterClass("PlayAnim_Z", "Manipulator_Z", PlayAnim_Z::NewObject);
        if (c.GetClassIndex(Name_Z("Skel_Z")) < 0)
            c.RegisterClass("Skel_Z", "PointsData_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        if (c.GetClassIndex(Name_Z("LodData_Z")) < 0) c.RegisterClass("LodData_Z", "ObjectData_Z", LodData_Z::NewObject);
        c.RegisterClass("RatSkinObject", "Object_Z", RatSkinObject::New);
    }
    // The cutscene `cutscene` playing a character at p: its object named object, its skeleton
    // skel (its link bone at 0.5 up and 0.2 forward of the figure's origin).
    Node_Z* Rat(const char* cutscene, const char* object, const char* skel, const Vec3f& p) {
        ClassManager_Z& c = *gData.ClassMgr;
        const std::string own = std::string(cutscene) + "_" + skel;
        Node_Z* n = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z((own + "_RAT").c_str())));
        // The figure's object, shared by every node that shows it.
        auto* lod = dynamic_cast<Lod_Z*>(c.GetHandleByName(Name_Z(object)).GetPtr());
        if (!lod) {
            lod = static_cast<Lod_Z*>(c.NewObject(Name_Z("Lod_Z"), Name_Z(object)).GetPtr());
            auto* skin = static_cast<Object_Z*>(c.NewObject(Name_Z("RatSkinObject"), Name_Z((std::string(object) + "_SKIN").c_str())).GetPtr());
            skin->SetType(OBJ_SKIN);
            lod->SetType(OBJ_LOD);
            lod->GetLevels().Add(Object_ZHdl(skin->GetHandle()));
        }
        n->SetObject(lod);
        auto* data = static_cast<LodData_Z*>(c.NewObject(Name_Z("LodData_Z"), Name_Z((own + "_DATA").c_str())).GetPtr());
        // The ground bone and the link bone (standard bone 17) that holds what the figure carries.
        SkelBlock block = SkelBlock::Tree({"SOL", "LINK"}, {-1, 0});
        block.Bones[1].Translation[1] = 0.5f;
        block.Bones[1].Translation[2] = 0.2f;
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource(skel, block)});
        Skel_Z* s = made.empty() ? nullptr : dynamic_cast<Skel_Z*>(made[0].GetPtr());
        if (!s) return nullptr;
        s->Update();
        data->GetLevelDatas().Add(ObjectDatas_ZHdl(made[0]));
        n->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        auto* agent = static_cast<RtcAgent_Z*>(c.NewObject(Name_Z("RtcAgent_Z"), Name_Z((own + "_AG").c_str())).GetPtr());
        if (!agent->GetPlayer().GetPtr()) agent->Init();
        auto* rtc = static_cast<Rtc_Z*>(c.NewObject(Name_Z("Rtc_Z"), Name_Z(cutscene)).GetPtr());
        agent->SetRtc(Rtc_ZHdl(rtc->GetHandle()));
        auto* player = dynamic_cast<RatCutscenePlayer*>(agent->GetPlayer().GetPtr());
        if (!player) return nullptr;
        player->AddRecord(n);
        PlayAnim_ZHdl anim(c.NewObject(Name_Z("PlayAnim_Z"), Name_Z((own + "_ANIM").c_str())));
        if (PlayAnim_Z* a = anim) {
            a->Init();
            a->SetNode(Node_ZHdl(n->GetHandle()));
        }
        player->AddPlayer(anim);
        if (Game_Z* g = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr) g->RtcAgents.Add(RtcAgent_ZHdl(agent->GetHandle()));
        return n;
    }
    static void Move(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p);
        n->Changed();
        n->Update();
    }
    // The carried flag at p.
    Node_Z* Flag(ScriptedSema* m, const Vec3f& p) {
        Node_Z* f = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("SEMRAT_FLAG")));
        f->SetTranslation(p);
        f->Changed();
        f->Update();
        f->Hide(false);
        m->FlagObjects[0] = Node_ZHdl(f->GetHandle());
        m->FlagCount = 1;
        m->CarriedFlag = 0;
        return f;
    }
};

TEST_F(SemaRatStation, TheFlagPassesToTheRatsBoneWithinReachAndFollowsIt) {
    Text = Lines(3);
    auto* m = Make(Text.c_str());
    ASSERT_NE(m, nullptr);
    Load(m);
    m->RealPickUp = true;
    ASSERT_STREQ(m->CurrentCutscene(), "RTC_SEM0");
    // A figure of another skeleton right at the flag takes nothing, nor the rat of another cutscene.
    ASSERT_NE(Rat("RTC_SEM0", "RTC_SEM2", "DOG_01", Vec3f(2.0f, -0.5f, -0.2f)), nullptr);
    Node_Z* flag = Flag(m, Vec3f(2.0f, 0.0f, 0.0f));
    m->PickUpFlag();
    EXPECT_TRUE(flag->GetFlag() & NODE_HIDDEN);
    EXPECT_NEAR(m->FacePoint.x, 2.0f, 1e-5f);  // the face point is the record's node
    Game_Z* game = gData.GameMgr->GetGame(0);
    game->RtcAgents.Flush();
    Node_Z* rat = Rat("RTC_SEM1", "RTC_SEM2", "RAT_01", Vec3f(2.0f, -0.5f, -0.2f));
    ASSERT_NE(rat, nullptr);
    m->PickUpFlag();
    EXPECT_TRUE(flag->GetFlag() & NODE_HIDDEN);
    EXPECT_NEAR(flag->GetWorldTranslation().x, 2.0f, 1e-5f);
    EXPECT_FALSE(m->FlagFollowsRat);
    // Its cutscene playing, the rat's bone 17 out of reach first (0.5 away, 0.25 squared).
    m->CurrentStep = 1;
    ASSERT_STREQ(m->CurrentCutscene(), "RTC_SEM1");
    Move(rat, Vec3f(2.5f, -0.5f, -0.2f));
    m->PickUpFlag();
    EXPECT_TRUE(flag->GetFlag() & NODE_HIDDEN);
    EXPECT_NEAR(flag->GetWorldTranslation().x, 2.0f, 1e-5f);
    EXPECT_NEAR(m->FacePoint.x, 2.5f, 1e-5f);
    // Within reach (0.3 away): the flag is shown at the bone.
    Move(rat, Vec3f(2.3f, -0.5f, -0.2f));
    m->PickUpFlag();
    flag->Update();  // the frame's node update
    EXPECT_TRUE(m->FlagFollowsRat);
    EXPECT_FALSE(flag->GetFlag() & NODE_HIDDEN);
    EXPECT_NEAR(flag->GetWorldTranslation().x, 2.3f, 1e-4f);
    EXPECT_NEAR(flag->GetWorldTranslation().y, 0.0f, 1e-4f);
    EXPECT_NEAR(flag->GetWorldTranslation().z, 0.0f, 1e-4f);
    // From then on it follows the bone, however far the rat runs.
    Move(rat, Vec3f(5.0f, 1.0f, 3.0f));
    m->PickUpFlag();
    flag->Update();  // the frame's node update
    EXPECT_NEAR(flag->GetWorldTranslation().x, 5.0f, 1e-4f);
    EXPECT_NEAR(flag->GetWorldTranslation().y, 1.5f, 1e-4f);
    EXPECT_NEAR(flag->GetWorldTranslation().z, 3.2f, 1e-4f);
}
