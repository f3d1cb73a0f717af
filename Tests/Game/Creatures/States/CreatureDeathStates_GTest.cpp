// The death road through real states in the rig: DEATHBLUR's fade, mute, music zone and the
// cut-scene named by what killed the hero (the chase overriding it), its missing pieces and a
// cut-scene already playing; DEATHEND's clock and its leaving (music, mute, one life);
// CHECKPOINT's refusal, fades, restore and missions; DROWN.
#include <string>
#include <vector>

#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Tests/Support/CreatureRigHurt.h"

class CreatureDeathStatesTest : public CreatureHurtRigTest {
protected:
    void StepUntil(Rig& r, MOVE_STATES s, s32 n) {
        for (s32 i = 0; i < n && r.M->CurrentState != s; ++i) Step();
    }
    Rig& DeadHero(s32 cause) {
        Rig& r = Hero();
        Health = 0;
        r.M->DeathType = cause;
        r.M->ForceCurrentState(DEATHBLUR);
        return r;
    }
};

// The cut-scene by cause: drowning, human, dog, fall, long fall, any other value the healing one;
// during a chase always the human one. The road: a 1.0 s fade, mute 3, music zone 0, the level
// agent's fade flag off, then DEATHEND.
TEST_F(CreatureDeathStatesTest, TheDeathCutsceneIsChosenByTheCause) {
    const struct {
        s32 Cause;
        bool Chase;
        const char* Name;
    } rows[] = {{0, false, "DTH_DROW"}, {1, false, "DTH_HUMA"}, {2, false, "DTH_DOG"}, {3, false, "DTH_FALL"},
                {4, false, "DTH_LONG"}, {5, false, "DTH_HEAL"}, {7, false, "DTH_HEAL"}, {-1, false, "DTH_HEAL"},
                {4, true, "DTH_HUMA"}};
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        Chase = row.Chase;
        Rig& r = DeadHero(row.Cause);
        Step();
        SCOPED_TRACE(row.Name);
        ASSERT_EQ(r.M->CurrentState, DEATHBLUR) << r.Dump();
        ASSERT_EQ(EventsOf("fadeout").size(), 1u);
        EXPECT_FLOAT_EQ(EventsOf("fadeout")[0].Value, 1.0f);
        EXPECT_EQ(CountSound("sound", 18), 1);
        EXPECT_EQ(CountKind("chasestart"), row.Chase ? 1 : 0);
        EXPECT_EQ(CountKind("rtc"), 0);
        const s32 start = r.Frames.back().Frame;
        StepUntil(r, DEATHEND, 100);
        ASSERT_EQ(r.M->CurrentState, DEATHEND) << r.Dump();
        EXPECT_NEAR((r.FirstFrameIn(DEATHEND) - start) * Dt, 1.0f, 2.5f * Dt);
        const std::vector<RigEvent> rtc = EventsOf("rtc");
        ASSERT_EQ(rtc.size(), 1u);
        EXPECT_EQ(rtc[0].Text, row.Name);
        const std::vector<RigEvent> mute = EventsOf("mute");
        ASSERT_EQ(mute.size(), 1u);
        EXPECT_EQ(mute[0].Id, 3);
        ASSERT_EQ(EventsOf("musiczone").size(), 1u);
        EXPECT_EQ(EventsOf("musiczone")[0].Id, 0);
        EXPECT_GE(CountKind("fadeafter"), 1);
        for (const RigEvent& e : EventsOf("fadeafter")) EXPECT_EQ(e.Id, 0);
        EXPECT_EQ(CountKind("life"), 0);
        EXPECT_EQ(CountKind("conditions"), 1);  // DEATHBLUR's leaving
    }
}

// DEATHEND's clock stands at 0 while a command is queued or a packed file is open; 0.5 s after,
// CHECKPOINT; its leaving runs "PlayLevelMUSIC", mutes 0 and takes exactly one life.
TEST_F(CreatureDeathStatesTest, TheCutsceneEndWaitsForTheLoadAndTakesOneLife) {
    Rig& r = DeadHero(5);
    StepUntil(r, DEATHEND, 100);
    ASSERT_EQ(r.M->CurrentState, DEATHEND);
    gData.Cons->PushCommand("Wait", false);
    gData.ClassMgr->SetBigFileOpened(true);
    const size_t calls = RigTrace::Calls.size();
    Steps(40);
    ASSERT_EQ(r.M->CurrentState, DEATHEND) << r.Dump();
    s32 held = 0;
    for (size_t i = calls; i < RigTrace::Calls.size(); ++i) {
        if (RigTrace::Calls[i].State != DEATHEND || RigTrace::Calls[i].Leaving) continue;
        EXPECT_LT(RigTrace::Calls[i].TimeInState, 1.5f * Dt);
        ++held;
    }
    EXPECT_EQ(held, 40);
    gData.ClassMgr->SetBigFileOpened(false);
    Steps(10);
    EXPECT_EQ(r.M->CurrentState, DEATHEND);  // the command still queued
    for (s32 i = 0; i < 10 && gData.Cons->NbPushedCommand() > 0; ++i) gData.Cons->GetInterp()->Update(Dt);
    ASSERT_EQ(gData.Cons->NbPushedCommand(), 0);
    const s32 loaded = RigTrace::FrameNo;
    RtcPlaying = true;
    Steps(40);
    EXPECT_EQ(r.M->CurrentState, DEATHEND);  // the cut-scene plays
    RtcPlaying = false;
    StepUntil(r, CHECKPOINT, 100);
    ASSERT_EQ(r.CountOf(CHECKPOINT), 1) << r.Dump();
    EXPECT_GE(RigTrace::FrameNo - loaded, static_cast<s32>(0.5f / Dt));
    EXPECT_EQ(CountKind("music cmd"), 1);
    const std::vector<RigEvent> mute = EventsOf("mute");
    ASSERT_EQ(mute.size(), 2u);
    EXPECT_EQ(mute[1].Id, 0);
    EXPECT_EQ(CountKind("life"), 1);
    Steps(60);
    EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
    EXPECT_EQ(CountKind("life"), 1);
}

// A level without "RTC_DEATH", without "PERSO_POS" under it, or without the main camera: the
// life is taken and the hero goes straight to CHECKPOINT.
TEST_F(CreatureDeathStatesTest, AMissingCutsceneTakesTheLifeAtOnce) {
    for (s32 missing = 0; missing < 3; ++missing) {
        TearDown();
        SetUp();
        if (missing == 0) RtcGroup->SetName(Name_Z("RTC_OTHER"), true);
        if (missing == 1) RtcMarker->SetName(Name_Z("OTHER_POS"), true);
        if (missing == 2) CameraOn = false;
        Rig& r = DeadHero(3);
        Step();
        SCOPED_TRACE(missing);
        EXPECT_EQ(r.CountOf(CHECKPOINT), 1) << r.Dump();
        EXPECT_EQ(CountKind("life"), 1);
        EXPECT_EQ(CountKind("rtc"), 0);
        EXPECT_EQ(r.CountOf(DEATHEND), 0);
    }
}

// A cut-scene already playing holds the death: no fade until it ends.
TEST_F(CreatureDeathStatesTest, ACutsceneAlreadyPlayingHoldsTheDeath) {
    RtcPlaying = true;
    Chase = true;
    Rig& r = DeadHero(5);
    Steps(80);
    EXPECT_EQ(r.M->CurrentState, DEATHBLUR);
    EXPECT_EQ(CountKind("fadeout"), 0);
    EXPECT_EQ(CountKind("rtc"), 0);
    EXPECT_GE(CountKind("chasestart"), 80);  // told every frame of the hold
    RtcPlaying = false;
    Step();
    EXPECT_EQ(CountKind("fadeout"), 1);
    StepUntil(r, DEATHEND, 100);
    EXPECT_EQ(r.M->CurrentState, DEATHEND);
}

// A refusal goes to WAIT at once: no fade, the position and the detection fields unchanged;
// the teleport flag overrides it.
TEST_F(CreatureDeathStatesTest, ARefusedReturnChangesNothing) {
    for (const bool teleport : {false, true}) {
        TearDown();
        SetUp();
        Refuse = true;
        Rig& r = Hero();
        PlayerOfHero(r)->CheckPointPos = Vec3f(47, 0, -20);
        PlayerMove_G* p = MoveOfHero(r);
        p->DetectionGauge = 0.5f;
        p->DetectionHold = 2.0f;
        p->Seen = 1;
        r.Owner->TeleportPending = teleport;
        const Vec3f at = r.M->FastNode->GetWorldTranslation();
        r.M->ForceCurrentState(CHECKPOINT);
        Step();
        SCOPED_TRACE(teleport);
        if (!teleport) {
            EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
            EXPECT_EQ(CountKind("fadeout"), 0);
            EXPECT_EQ(CountKind("died"), 0);
            EXPECT_FLOAT_EQ(p->DetectionGauge, 0.5f);
            EXPECT_EQ(CountKind("sightpage"), 0);
            EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().z, at.z, 1e-4f);
        } else {
            EXPECT_EQ(r.M->CurrentState, CHECKPOINT);
            EXPECT_EQ(CountKind("fadeout"), 1);
            EXPECT_FALSE(r.Owner->TeleportPending);
            EXPECT_FLOAT_EQ(p->DetectionGauge, 0.0f);
            EXPECT_FLOAT_EQ(p->DetectionHold, 0.0f);
            EXPECT_EQ(p->Seen, 0);
            EXPECT_EQ(CountKind("sightpage"), 1);
        }
    }
}

// An accepted return: fade out 0.3 s, the restore at 0.3 s (the missions told once), fade in
// 0.5 s, WAIT when the fade is over; without a HUD it still reaches WAIT.
TEST_F(CreatureDeathStatesTest, TheReturnFadesRestoresAndTellsTheMissions) {
    for (const bool hud : {true, false}) {
        TearDown();
        SetUp();
        HudOn = hud;
        Rig& r = Hero();
        PlayerOfHero(r)->CheckPointPos = Vec3f(47, 0, -20);
        r.M->ForceCurrentState(CHECKPOINT);
        Step();
        SCOPED_TRACE(hud);
        EXPECT_EQ(r.M->FadedToBlack, 1);
        EXPECT_EQ(CountKind("fadeout"), hud ? 1 : 0);
        const s32 start = RigTrace::FrameNo - 1;  // the entry frame
        StepUntil(r, WAIT, 200);
        ASSERT_EQ(r.M->CurrentState, WAIT) << r.Dump();
        EXPECT_EQ(CountKind("died"), 1);
        EXPECT_EQ(CountKind("gotoreset"), 1);
        EXPECT_EQ(CountKind("conditions"), 1);
        const std::vector<RigEvent> in = EventsOf("fade");
        ASSERT_GE(in.size(), 1u);
        EXPECT_FLOAT_EQ(in[0].Value, 0.5f);
        const s32 restored = EventsOf("died")[0].Frame;
        EXPECT_EQ(in[0].Frame, restored);
        EXPECT_NEAR((restored - start) * Dt, 0.3f, 1.5f * Dt);
        EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().x, 47.0f, 1e-3f);
        EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().z, -20.0f, 1e-3f);
        EXPECT_EQ(r.M->FadedToBlack, 0);
        const s32 waited = RigTrace::FrameNo - 1;
        if (hud) EXPECT_NEAR((waited - start) * Dt, 0.3f + 0.5f, 2.5f * Dt);
        else EXPECT_NEAR((waited - start) * Dt, 0.3f, 1.5f * Dt);
        Steps(20);
        EXPECT_EQ(CountKind("died"), 1);
    }
}

// CHECKPOINT left before 0.3 s still puts the hero back and tells the missions.
TEST_F(CreatureDeathStatesTest, AnEarlyLeavingStillRestores) {
    Rig& r = Hero();
    PlayerOfHero(r)->CheckPointPos = Vec3f(47, 0, -20);
    r.M->ForceCurrentState(CHECKPOINT);
    Steps(3);
    EXPECT_EQ(CountKind("died"), 0);
    r.M->ForceCurrentState(WAIT);
    Step();
    EXPECT_EQ(CountKind("died"), 1);
    EXPECT_EQ(CountKind("gotoreset"), 0);  // only the timed restore stops the collectables
    EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().x, 47.0f, 1e-3f);
}

// DROWN: the loss, cause 0, a 0.5 s fade, then after 1 s DEATHBLUR when dead, CHECKPOINT alive.
TEST_F(CreatureDeathStatesTest, TheDrowningEndsInTheDeathOrTheReturn) {
    for (const bool dead : {true, false}) {
        TearDown();
        SetUp();
        Health = dead ? 1 : 10;
        Rig& r = Hero();
        r.M->DeathType = 5;
        r.M->ForceCurrentState(DROWN);
        Step();
        SCOPED_TRACE(dead);
        EXPECT_EQ(HealthTaken(), 1);
        EXPECT_EQ(r.M->DeathType, 0);
        EXPECT_EQ(r.M->FadedToBlack, 1);
        ASSERT_EQ(EventsOf("fadeout").size(), 1u);
        EXPECT_FLOAT_EQ(EventsOf("fadeout")[0].Value, 0.5f);
        EXPECT_EQ(EffectsNamed("Fx_plonge").size(), 1u);
        const s32 start = r.Frames.back().Frame;
        const MOVE_STATES next = dead ? DEATHBLUR : CHECKPOINT;
        StepUntil(r, next, 100);
        ASSERT_EQ(r.CountOf(next), 1) << r.Dump();
        EXPECT_NEAR((r.FirstFrameIn(next) - start) * Dt, 1.0f, 2.5f * Dt);
    }
}
