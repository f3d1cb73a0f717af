// Skid ground: the test, SKIDWAIT's skating velocity and animation, the skid jump and its landing,
// the double jump, called frame by frame with the fields set, and a skate over the rig's patch.
#include <cmath>

#include "Tests/Support/CreatureRigSlide.h"

namespace {

class CreatureSkidStatesTest : public CreatureSlideRigTest {
protected:
    Rig& Skater(bool player = true, bool fenworth = false, const char* object = "SKATER") {
        RigOwnerSettings s = Hero();
        s.Player = player;
        s.Fenworth = fenworth;
        return SlideSpawn(s, Vec3f(139.5f, 0, 46), object);
    }
    // Standing on the skid patch, as the collision pass reports it.
    static void OnSkid(CreaturesMove_G* c, Node_Z* ground, u32 flags) {
        c->LineHitObject = ground;
        c->GroundFlags = flags;
        c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_GROUND_CONTACT);
    }
    void OnSkid(CreaturesMove_G* c) { OnSkid(c, Slides.Skid, 0x1400002); }
    static void Still(CreaturesMove_G* c, const Vec3f& v) {
        c->StateVelocity = v;
        c->EffectiveSpeed = v;
        c->VerySmoothEffectiveSpeed = v;
    }
    // One step of the skid velocity with the stick's strength k.
    static Vec3f Skid(const Vec3f& s, const Vec3f& stick, f32 k, f32 dt = Dt) {
        return s + (Vec3f(0, -9.8f, 0) - s * 0.5f + stick * k) * dt;
    }
    static void ExpectVec(const Vec3f& a, const Vec3f& b, f32 tol = 1e-5f) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }
    static s32 Landings(CreaturesMove_G* c) {
        s32 n = 0;
        for (const ABC_Message* m = c->FastAgent->GetIncomingMessages(); m; m = m->Next)
            n += m->Msg == 235 && m->Param == -1612.0f;
        return n;
    }
};

TEST_F(CreatureSkidStatesTest, OnlyAPlayerWithoutTheKitchenBoysAbilitySkids) {
    struct Row {
        bool Player, Fenworth, Ground;
        u32 Flags;
        bool Want;
    };
    const Row rows[] = {
        {true, false, true, 0x1400002, true},  {false, false, true, 0x1400002, false}, {true, true, true, 0x1400002, false},
        {true, false, false, 0x1400002, false}, {true, false, true, 0x1800002, false}, {true, false, true, 0x400002, false},
    };
    s32 i = 0;
    for (const Row& row : rows) {
        const std::string object = "SK" + std::to_string(i++);
        Rig& r = Skater(row.Player, row.Fenworth, object.c_str());
        OnSkid(r.M, row.Ground ? Slides.Skid : nullptr, row.Flags);
        EXPECT_EQ(PST_Tools_IsSkidUnder(r.M), row.Want) << i;
    }
    EXPECT_FALSE(PST_Tools_IsSkidUnder(nullptr));
}

// Through the rig: a hero standing on the patch skates (SKIDWAIT), pushed along +z over its edge
// it stands again (WAIT); a creature that is no player, or the kitchen boy, started in SKIDWAIT
// leaves it on its next frame.
TEST_F(CreatureSkidStatesTest, TheHeroSkatesOnThePatchAndStopsPastItsEdge) {
    Rig& hero = SlideSpawn(Hero(), Vec3f(125, 0.01f, 17.5f), "HERO1");
    Hold(hero, RigPadFrame(), 10);
    Hold(hero, Stick(0, 1), 200);
    RigOwnerSettings other;
    other.Start = SKIDWAIT;
    Rig& npc = SlideSpawn(other, Vec3f(122, 0.01f, 12), "NPC1");
    RigOwnerSettings boy = Hero();
    boy.Fenworth = true;
    boy.Start = SKIDWAIT;
    Rig& kitchen = SlideSpawn(boy, Vec3f(128, 0.01f, 12), "BOY1");
    Steps(150);
    const s32 skate = hero.FirstFrameIn(SKIDWAIT);
    ASSERT_GE(skate, 0) << hero.Dump();
    s32 wait = -1;
    for (const RigFrame& f : hero.Frames)
        if (f.Frame > skate)
            for (s32 e : f.Entered)
                if (e == WAIT && wait < 0) wait = f.Frame;
    ASSERT_GT(wait, skate) << hero.Dump();
    EXPECT_GT(hero.Frames[static_cast<size_t>(wait)].Pos.z, 19.9f) << hero.Dump();
    EXPECT_EQ(hero.Frames[static_cast<size_t>(skate + 12)].Anim, 237) << hero.Dump();
    for (Rig* r : {&npc, &kitchen}) {
        const s32 in = r->FirstFrameIn(SKIDWAIT);
        ASSERT_GE(in, 0) << r->Dump();
        // The state after SKIDWAIT, by its next frame at the latest.
        const std::vector<s32> seq = r->StatesBetween(in, in + 1);
        size_t k = 0;
        while (k < seq.size() && seq[k] != SKIDWAIT) ++k;
        ASSERT_LT(k + 1, seq.size()) << r->Dump();
        EXPECT_EQ(seq[k + 1], WAIT) << r->Dump();
        EXPECT_EQ(r->CountOf(SKIDWAIT), 1) << r->Dump();
    }
}

TEST_F(CreatureSkidStatesTest, SkidWaitStartsFromTheHorizontalSmoothedSpeedAndSmoothsAtOnce) {
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    OnSkid(c);
    c->VerySmoothEffectiveSpeed = Vec3f(1, 2, 3);
    c->EffectiveSpeed = Vec3f(2, 0, 2);
    c->RunForce = VEC3F_NULL;
    PCommand_Z pad = Pad();
    Call(PST_Func_SkidWait, c, SKIDWAIT, true, pad);
    EXPECT_EQ(c->CurrentState, SKIDWAIT);
    const Vec3f s1 = PST_Tools_SmoothToward(Vec3f(1, 0, 3), Vec3f(2, 0, 2), 1.2f, Dt);
    ExpectVec(c->StateVelocity, Skid(s1, VEC3F_NULL, 6.0f));
    ExpectVec(c->TotalSpeed, c->StateVelocity);
    EXPECT_EQ(c->CurrentAnim, 236);
    // Off the patch it stands.
    OnSkid(c, Slides.SkidEdge, 0x2);
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, pad);
    EXPECT_EQ(c->CurrentState, WAIT);
}

// The stick released: only the friction of 70 slows the skate; pushed against the motion the
// skating plays faster (1 - d x 74), with it at 1.0; released again it keeps the last speed.
TEST_F(CreatureSkidStatesTest, TheSkateDecaysAndItsAnimationFollowsThePush) {
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    PCommand_Z pad = Pad();
    OnSkid(c);
    Call(PST_Func_SkidWait, c, SKIDWAIT, true, pad);
    // Released.
    Still(c, Vec3f(2, 0, 0));
    c->RunForce = VEC3F_NULL;
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, pad);
    EXPECT_NEAR(c->StateVelocity.x, 2.0f * (1.0f - 0.5f * Dt), 1e-5f);
    EXPECT_EQ(c->CurrentAnim, 236);
    // Against the motion.
    Still(c, Vec3f(2, 0, 0));
    c->RunForce = Vec3f(-1, 0, 0);
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, pad);
    const Vec3f s = Skid(Vec3f(2, 0, 0), Vec3f(-1, 0, 0), 6.0f);
    ExpectVec(c->StateVelocity, s);
    const f32 d = s * Vec3f(-1, 0, 0);
    ASSERT_LT(d, 0.0f);
    EXPECT_EQ(c->CurrentAnim, 237);
    EXPECT_NEAR(c->AnimSpeed, 1.0f - d * 0.5f, 1e-5f);
    const f32 fast = c->AnimSpeed;
    // Released: the idle skate, at the last speed.
    Still(c, Vec3f(2, 0, 0));
    c->RunForce = VEC3F_NULL;
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, pad);
    EXPECT_EQ(c->CurrentAnim, 236);
    EXPECT_NEAR(c->AnimSpeed, fast, 1e-5f);
    // With the motion.
    Still(c, Vec3f(2, 0, 0));
    c->RunForce = Vec3f(1, 0, 0);
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, pad);
    EXPECT_EQ(c->CurrentAnim, 237);
    EXPECT_FLOAT_EQ(c->AnimSpeed, 1.0f);
    // A press: the skid jump at parameter 75.
    PCommand_Z jump = Pad(true);
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, jump);
    EXPECT_EQ(c->CurrentState, SKIDJUMP);
    EXPECT_FLOAT_EQ(c->StateVelocity.y, 3.0f);
}

TEST_F(CreatureSkidStatesTest, SkidWaitAsksItsExitsInOrder) {
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    PCommand_Z pad = Pad();
    struct Row {
        const char* Yes;
        MOVE_STATES Want;
    };
    for (const Row& row : {Row{"PST_TOOLS_CheckCarryObject", CARRYSTART}, Row{"PST_DoesImpactPlayer", IMPACT}}) {
        AnswerPending({row.Yes});
        OnSkid(c);
        Call(PST_Func_SkidWait, c, SKIDWAIT, true, pad);
        EXPECT_EQ(c->CurrentState, row.Want) << row.Yes;
    }
    AnswerPending();
    Events().clear();
    OnSkid(c);
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, pad);
    std::vector<std::string> asked;
    for (const RigEvent& e : EventsOf("ask")) asked.push_back(e.Text);
    EXPECT_EQ(asked, (std::vector<std::string>{"PST_TOOLS_CheckCarryObject", "PST_DoesImpactPlayer"}));
}

// The double jump: refused on the first frame, in a dangerous fall and below 0.3 x the height
// above the ground; granted, 0.5 is added upward.
TEST_F(CreatureSkidStatesTest, TheDoubleJumpIsRefusedEarlyInADangerousFallAndNearTheGround) {
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    PCommand_Z jump = Pad(true);
    struct Row {
        bool First, Danger, DoubleAbility;
        f32 Gap;
        MOVE_STATES Want;
    };
    const Row rows[] = {
        {true, false, true, 1.0f, SKIDJUMP},  {false, true, true, 1.0f, SKIDJUMP}, {false, false, true, 0.2f, SKIDJUMP},
        {false, false, false, 1.0f, SKIDJUMP}, {false, false, true, 0.22f, SKIDDOUBLEJUMP},
    };
    for (const Row& row : rows) {
        AnswerPending(row.Danger ? std::vector<std::string>{"PST_DoesImpactHeight"} : std::vector<std::string>{});
        r.S->DoubleJump = row.DoubleAbility;
        c->DisableMoveFlagsHigh(0xFFFFFFFFu);
        c->LineHitObject = nullptr;
        c->FramePos = Vec3f(125, 1, 15);
        Still(c, Vec3f(1, 2, 0));
        c->GroundWork2 = row.Gap;
        if (!row.First) {
            PCommand_Z none = Pad();
            Call(PST_Func_SkidJump, c, SKIDJUMP, true, none);
            Still(c, Vec3f(1, 2, 0));
        }
        Call(PST_Func_SkidJump, c, SKIDJUMP, row.First, jump, Dt, 0.05f);
        SCOPED_TRACE(row.Gap);
        EXPECT_EQ(c->CurrentState, row.Want);
        const Vec3f s = Skid(Vec3f(1, 2, 0), VEC3F_NULL, 2.0f);
        ExpectVec(c->StateVelocity, row.Want == SKIDDOUBLEJUMP ? s + Vec3f(0, 0.5f, 0) : s);
    }
}

// The landing: off skid ground WAIT at once; on it 239 (sound 13, message 235) during which a
// press jumps again; at its end SKIDWAIT. Not before 0.25 s; a dangerous fall ends in IMPACTFALL.
TEST_F(CreatureSkidStatesTest, TheSkidJumpLandsOnTheSkidOrStandsOffIt) {
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    Anim("SKATER", 239, 0.4f);
    PCommand_Z none = Pad();
    PCommand_Z jump = Pad(true);
    auto jumping = [&] {
        c->DisableMoveFlagsHigh(0xFFFFFFFFu);
        Call(PST_Func_SkidJump, c, SKIDJUMP, true, none);
        Still(c, Vec3f(1, -1, 0));
    };
    // Off the skid.
    jumping();
    OnSkid(c, Slides.SkidEdge, 0x2);
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.3f);
    EXPECT_EQ(c->CurrentState, WAIT);
    // Too early.
    jumping();
    OnSkid(c);
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.2f);
    EXPECT_EQ(c->CurrentState, SKIDJUMP);
    EXPECT_EQ(c->CurrentAnim, 238);
    // On the skid: the landing animation.
    Events().clear();
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.3f);
    EXPECT_EQ(c->CurrentState, SKIDJUMP);
    EXPECT_EQ(c->CurrentAnim, 239);
    EXPECT_EQ(CountSound("sound", 13), 1);
    EXPECT_EQ(Landings(c), 1);
    // A press during it jumps again (re-entered) at parameter 75.
    c->RunningState = SKIDJUMP;
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, jump, Dt, 0.35f);
    EXPECT_EQ(c->RunningState, INVALIDSTATE);
    EXPECT_FLOAT_EQ(c->StateVelocity.y, 3.0f);
    // Its end: SKIDWAIT; off the skid during it: WAIT.
    PST_TOOLS_SetAnim(c, 239);
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.35f);
    EXPECT_EQ(c->CurrentState, SKIDJUMP);
    c->FastAgent->GetAnimPlayer()->Update(0.5f);
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.8f);
    EXPECT_EQ(c->CurrentState, SKIDWAIT);
    PST_TOOLS_SetAnim(c, 239);
    OnSkid(c, Slides.SkidEdge, 0x2);
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.35f);
    EXPECT_EQ(c->CurrentState, WAIT);
    // A dangerous fall on the ground after 0.1 s.
    AnswerPending({"PST_DoesImpactHeight"});
    jumping();
    OnSkid(c);
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.05f);
    EXPECT_EQ(c->CurrentState, SKIDJUMP);
    EXPECT_TRUE(c->EventFlagsHigh & STATE_EVENT_HIGH_DANGEROUS_FALL);
    EXPECT_EQ(c->StateWorkInt, 28);
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.15f);
    EXPECT_EQ(c->CurrentState, IMPACTFALL);
    // Left: the layer-1 overlay cleared, the normal-state bit back.
    c->StateLeaving = true;
    PST_Func_SkidJump(c, Dt, none);
    c->StateLeaving = false;
    EXPECT_TRUE(c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_NORMAL_STATE);
}

TEST_F(CreatureSkidStatesTest, TheDoubleJumpAppliesNoPhysicsFirstAndLandsInItsOrder) {
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    PCommand_Z none = Pad();
    // The first frame: sound 4, animation 240, nothing moved.
    c->FramePos = Vec3f(125, 2, 15);
    Still(c, Vec3f(1, 3.5f, 0));
    c->TotalSpeed = Vec3f(7, 7, 7);
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, true, none);
    EXPECT_EQ(c->StateVelocity, Vec3f(1, 3.5f, 0));
    EXPECT_EQ(c->TotalSpeed, Vec3f(7, 7, 7));
    EXPECT_EQ(c->CurrentAnim, 240);
    EXPECT_EQ(CountSound("sound", 4), 1);
    EXPECT_FLOAT_EQ(c->StateWorkValue2, 2.0f);
    // In the air, later: the skid physics of the air.
    c->DisableMoveFlagsHigh(0xFFFFFFFFu);
    c->LineHitObject = nullptr;
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, false, none, Dt, 0.05f);
    ExpectVec(c->StateVelocity, Skid(Vec3f(1, 3.5f, 0), VEC3F_NULL, 2.0f));
    // On the ground after 0.1 s: the landing animation first, then the landing's ground tests.
    struct Row {
        Node_Z* Ground;
        u32 Flags;
        bool Danger;
        MOVE_STATES Want;
    };
    const Row rows[] = {
        {Slides.Skid, 0x1400002, true, IMPACTFALL}, {Slides.SlideFlat, 0x400002, false, GLISMOVE},
        {Slides.Skid, 0x1400002, false, SKIDWAIT},  {Slides.SkidEdge, 0x1800002, false, SKIDDOUBLEJUMP},
    };
    for (const Row& row : rows) {
        AnswerPending(row.Danger ? std::vector<std::string>{"PST_DoesImpactHeight"} : std::vector<std::string>{});
        Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, true, none);
        OnSkid(c, row.Ground, row.Flags);
        Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, false, none, Dt, 0.2f);
        EXPECT_EQ(c->CurrentAnim, 241);
        EXPECT_EQ(c->LandingAnim, 241);
        EXPECT_EQ(c->CurrentState, SKIDDOUBLEJUMP);
        Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, false, none, Dt, 0.25f);
        EXPECT_EQ(c->CurrentState, row.Want) << row.Flags;
    }
    // On plain ground (sticky ground without the ability): the landing message once, then the
    // landed exits: a press with the jump ability, the stick, no ground.
    EXPECT_EQ(Landings(c), 1);
    EXPECT_TRUE(c->JumpAnimFlag);
    PCommand_Z jump = Pad(true);
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, false, jump, Dt, 0.3f);
    EXPECT_EQ(c->CurrentState, JUMP);
    c->RunForce = Vec3f(0.5f, 0, 0);
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, false, none, Dt, 0.3f);
    EXPECT_EQ(c->CurrentState, WALK);
    c->RunForce = VEC3F_NULL;
    c->DisableMoveFlagsHigh(0xFFFFFFFFu);
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, false, none, Dt, 0.3f);
    EXPECT_EQ(c->CurrentState, WAIT);
    // Left: the cling off, the descent flag cleared, the effect stopped.
    c->EnableMoveFlagsLow(STATE_MOVE_LOW_CLING);
    c->StateWorkFlag2 = true;
    const s32 stops = Particles.Stops;
    c->StateLeaving = true;
    PST_Func_SkidDoubleJump(c, Dt, none);
    c->StateLeaving = false;
    EXPECT_FALSE(c->GetMoveFlagsLow() & STATE_MOVE_LOW_CLING);
    EXPECT_FALSE(c->StateWorkFlag2);
    EXPECT_EQ(Particles.Stops, stops + 1);
}

// A hit comes before the landings: in the skid jump, and in the double jump on the ground even
// from a dangerous height, the creature goes to IMPACT; a double jump that lands on a slide object
// slides on it.
TEST_F(CreatureSkidStatesTest, AHitComesBeforeTheLandingsAndASlideObjectIsSlidOn) {
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    PCommand_Z none = Pad();
    AnswerPending({"PST_DoesImpactPlayer", "PST_DoesImpactHeight"});
    c->DisableMoveFlagsHigh(0xFFFFFFFFu);
    Call(PST_Func_SkidJump, c, SKIDJUMP, true, none);
    OnSkid(c);
    Call(PST_Func_SkidJump, c, SKIDJUMP, false, none, Dt, 0.3f);
    EXPECT_EQ(c->CurrentState, IMPACT);
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, true, none);
    OnSkid(c);
    PST_TOOLS_SetAnim(c, 241);
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, false, none, Dt, 0.3f);
    EXPECT_EQ(c->CurrentState, IMPACT);
    AnswerPending();
    MakeSlideObject();
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, true, none);
    OnSkid(c, Slides.SlideObject, 0x2);
    c->TotalSpeed = Vec3f(0, -1, 0);
    PST_TOOLS_SetAnim(c, 241);
    Call(PST_Func_SkidDoubleJump, c, SKIDDOUBLEJUMP, false, none, Dt, 0.3f);
    EXPECT_EQ(c->CurrentState, GLISMOVEONOBJECT);
}

// The skid jump's first frame: animation 238, sound 11, the dangerous-fall mark cleared, the height
// taken, the overlay not started; the cheat sound 90 at a pitch in [0.7, 1.2) only for a player
// with the cheat on.
TEST_F(CreatureSkidStatesTest, TheSkidJumpStartsAndOnlyAPlayerWithTheCheatHearsTheCheatSound) {
    struct Row {
        bool Player, Cheat, Heard;
    };
    s32 i = 0;
    for (const Row& row : {Row{true, true, true}, Row{true, false, false}, Row{false, true, false}}) {
        CheatsOn = row.Cheat ? (1u << CHEAT_JUMP_SOUND) : 0u;
        const std::string object = "SKCHEAT" + std::to_string(i++);
        Rig& r = Skater(row.Player, false, object.c_str());
        CreaturesMove_G* c = r.M;
        c->FramePos = Vec3f(125, 1.5f, 15);
        c->EventFlagsHigh |= STATE_EVENT_HIGH_DANGEROUS_FALL;
        c->StateWorkInt = 28;
        Events().clear();
        PCommand_Z pad = Pad();
        Call(PST_Func_SkidJump, c, SKIDJUMP, true, pad);
        SCOPED_TRACE(i);
        EXPECT_EQ(c->CurrentAnim, 238);
        EXPECT_EQ(CountSound("sound", 11), 1);
        EXPECT_FALSE(c->EventFlagsHigh & STATE_EVENT_HIGH_DANGEROUS_FALL);
        EXPECT_EQ(c->StateWorkInt, -1);
        EXPECT_FLOAT_EQ(c->StateWorkValue2, 1.5f);
        EXPECT_FALSE(c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_NORMAL_STATE);
        EXPECT_EQ(CountSound("sound", 90), row.Heard ? 1 : 0);
        const std::vector<RigEvent> pitch = EventsOf("pitch");
        ASSERT_EQ(pitch.size(), row.Heard ? 1u : 0u);
        if (row.Heard) {
            EXPECT_GE(pitch[0].Value, 0.7f);
            EXPECT_LT(pitch[0].Value, 1.2f);
        }
        c->FastNode->EnableFlag(NODE_HIDDEN);
    }
    CheatsOn = 0;
}

// A player skating for more than 360 s asks for the companions' idle remark "NO_EVENT"; not
// before, and never for a creature that is no player (which does not skid at all).
TEST_F(CreatureSkidStatesTest, ALongSkateAsksForTheIdleRemark) {
    static s32 asked = 0;
    static bool named = false;
    asked = 0;
    named = false;
    const auto saved = gCreatureStateHooks.WantGroupDialog;
    gCreatureStateHooks.WantGroupDialog = [](CreaturesMove_G*, const Name_Z& event) {
        ++asked;
        named = event == Name_Z("NO_EVENT");
    };
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    PCommand_Z pad = Pad();
    OnSkid(c);
    Call(PST_Func_SkidWait, c, SKIDWAIT, true, pad);
    EXPECT_EQ(asked, 0);
    OnSkid(c);
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, pad, Dt, 359.0f);
    EXPECT_EQ(c->CurrentState, SKIDWAIT);
    EXPECT_EQ(asked, 0);
    OnSkid(c);
    Call(PST_Func_SkidWait, c, SKIDWAIT, false, pad, Dt, 361.0f);
    EXPECT_EQ(c->CurrentState, SKIDWAIT);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(named);
    gCreatureStateHooks.WantGroupDialog = saved;
}

TEST_F(CreatureSkidStatesTest, SkidRunDoesNothing) {
    Rig& r = Skater();
    CreaturesMove_G* c = r.M;
    PCommand_Z jump = Pad(true);
    OnSkid(c);
    Still(c, Vec3f(1, 0, 1));
    c->TotalSpeed = Vec3f(2, 0, 2);
    const s32 anim = c->CurrentAnim;
    for (bool first : {true, false}) {
        EXPECT_EQ(Call(PST_Func_SkidRun, c, SKIDRUN, first, jump), 0);
        EXPECT_EQ(c->CurrentState, SKIDRUN);
        EXPECT_EQ(c->StateVelocity, Vec3f(1, 0, 1));
        EXPECT_EQ(c->TotalSpeed, Vec3f(2, 0, 2));
        EXPECT_EQ(c->CurrentAnim, anim);
    }
}

}  // namespace
