// The creature agent's behaviours, message by message: the animation change, the contact, the
// cutscene wait, the teleport zones and the return, the weapon trail, footsteps, footprints, the
// mission start and the particles.
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Tests/Game/Creatures/CreatureBonesFixture.h"

namespace {
// Drives the creature agents' message behaviours and checks their effects. A test sends messages
// with Receive, lets a frame handle them with Run, and then reads what happened from the agent,
// its mover or the shared lists. SetUp fills the global hook tables with small functions that
// append to gCalls and gPrints or answer from gDead, gCarried and gTrailBones. Messages that come
// from an animation carry as their value the index of a record, which Record adds in the same
// frame. The second fixture swaps in a recording sound manager, so sounds can be checked the same
// way.
struct Call {
    std::string What;
    s32 A = 0;
    f32 F = 0.0f;
    const void* P = nullptr;
};
// The hook functions capture nothing, so what they record and answer has to live at namespace
// level; SetUp empties it because it outlasts a test.
std::vector<Call> gCalls;
std::vector<CreatureFootPrint_G> gPrints;
bool gDead = false;
Agent_Z* gCarried = nullptr;
// Index 0 is the bone of messages 182 and 183, index 1 that of 184 and 185.
BoneNode_Z* gTrailBones[2] = {};

struct TeleportHero : Player_G {
    static BaseObject_Z* New() { return new TeleportHero; }
    bool HasKavo() override { return true; }
};

class CreatureBehaviorsTest : public CreatureBonesTest {
protected:
    void SetUp() override {
        CreatureBonesTest::SetUp();
        gData.ClassMgr->RegisterClass("TeleportHero", "Player_G", TeleportHero::New);
        gCalls.clear();
        gPrints.clear();
        gDead = false;
        gCarried = nullptr;
        gTrailBones[0] = gTrailBones[1] = nullptr;
        CreatureExtrasHooks_G& h = gCreatureExtrasHooks;
        h.RtcInterpNextCommand = [] { return gCalls.push_back({"rtc"}), true; };
        // Of the place only x is kept, which is enough to tell the zone at 5 from its child at 12.
        h.SetCheckPoint = [](Creatures_G*, const Vec3f& p, const Quat&) { gCalls.push_back({"checkpoint", 0, p.x}); };
        h.IsPlayerDead = [] { return gDead; };
        h.GetCarriedAgent = [](CreaturesMove_G*) { return gCarried; };
        h.ResetPlayerCamera = [](Creatures_G*) { gCalls.push_back({"camera"}); };
        h.StartFadeFromBlack = [](Creatures_G*, f32 t) { gCalls.push_back({"fade", 0, t}); };
        h.StartMissionsNamed = [](u32 name) { gCalls.push_back({"mission", static_cast<s32>(name)}); };
        // The name is cut to its low 16 bits because an f32 cannot hold all whole numbers above 2
        // to the power of 24 exactly.
        h.PlayParticleOnBone = [](u32 name, Node_Z* n, s32 bone, Skel_Z*) {
            gCalls.push_back({"particle", bone, static_cast<f32>(name & 0xFFFF), n});
        };
        h.PlayParticleOriented = [](const char* name, Node_Z*, const Vec3f&, const Quat&) { gCalls.push_back({name}); };
        h.AddFootPrint = [](Creatures_G*, const CreatureFootPrint_G& p) { gPrints.push_back(p); };
        h.IsFireCheatOn = [] { return true; };
        h.CreateWeaponTrail = [](Creatures_G*) { return gCalls.push_back({"trail made"}), true; };
        // Setting and getting work on the same array, so a behaviour reads back the bone an
        // earlier message stored.
        h.SetTrailBone = [](Creatures_G*, s32 which, BoneNode_Z* b) { gTrailBones[which] = b; };
        h.GetTrailBone = [](Creatures_G*, s32 which) { return gTrailBones[which]; };
        h.SetTrailOn = [](Creatures_G*, bool on, u32 value) { gCalls.push_back({on ? "trail on" : "trail off", static_cast<s32>(value)}); };
        gCreatureHooks.StopCarry = [](CreaturesMove_G*, bool, bool, f32) { gCalls.push_back({"drop"}); };
        gCreatureFrameHooks.PlayParticle = [](const char* name, Node_Z*, bool, const Vec3f*, s32) { gCalls.push_back({name}); };
    }
    void TearDown() override {
        gCreatureHooks.StopCarry = nullptr;
        CreatureBonesTest::TearDown();
    }
    void Run() { scripts->Update(Dt); }
    // A message record of this frame (read by the agents in the next run): its index.
    static s32 Record(Skel_Z* skel, BoneNode_Z* bone, Node_Z* node, const char* name = "", u32 param = 0) {
        const s32 index = gData.AnimationMgr->GetRegMessageNb();
        RegMessage_Z* r = gData.AnimationMgr->AddRegMessage();
        if (!r) return -1;
        r->Skel = skel;
        r->Bone = bone;
        r->Node = node;
        r->Name = Name_Z(name);
        r->Param = param;
        return index;
    }
    s32 Count(const char* what) const {
        s32 n = 0;
        for (const Call& c : gCalls) n += c.What == what;
        return n;
    }
    TeleportHero* Hero(const Vec3f& at = Vec3f(0, 0, 0)) {
        TeleportHero* p = NewBodyCreature<TeleportHero>("TeleportHero", at);
        if (p) p->GetCreatureMove()->UpdateFastPtrs();
        return p;
    }
};

TEST_F(CreatureBehaviorsTest, TheAnimationChangeTruncates) {
    TeleportHero* p = Hero();
    Run();
    // -3.9 tells truncation from rounding down: it must become -3, not -4; 0.2 becomes 0.
    for (const f32 v : {12.7f, -3.9f, 0.2f}) {
        p->Receive(CREATURE_MSG_ANIM_CHANGE, BaseObject_ZHdl(), v);
        Run();
        EXPECT_EQ(p->GetCreatureMove()->CurrentAnim, static_cast<s32>(std::trunc(v))) << v;
    }
}

TEST_F(CreatureBehaviorsTest, AContactAnswersOnceUntilTheNextReset) {
    // (A plain creature: the friends' and players' reset keeps only the public behaviours.)
    Creatures_G* p = NewBodyCreature<Creatures_G>("Creatures_G");
    Node_Z* n = p->GetNode();
    p->Receive(CREATURE_MSG_CONTACT, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_TRUE(n->GetFlag() & 0x10000000);
    // Cleared by hand, so that finding the bit set again would mean a second answer.
    n->DisableFlag(0x10000000);
    p->Receive(CREATURE_MSG_CONTACT, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_FALSE(n->GetFlag() & 0x10000000);
    p->Reset();
    p->Receive(CREATURE_MSG_CONTACT, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_TRUE(n->GetFlag() & 0x10000000);
}

TEST_F(CreatureBehaviorsTest, TheCutsceneWaitHandlesOneMessagePerActivation) {
    TeleportHero* p = Hero();
    Run();
    p->Receive(CREATURE_MSG_RTC_DONE, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_EQ(Count("rtc"), 0);  // not active
    p->CheckRtcScriptMessage(BHV_ACTIVATE, nullptr);
    // Two messages wait in the same frame, but the first one handled switches the behaviour off,
    // so one call is recorded.
    p->Receive(CREATURE_MSG_RTC_DONE, BaseObject_ZHdl(), 0.0f);
    p->Receive(CREATURE_MSG_RTC_DONE, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_EQ(Count("rtc"), 1);
    p->Receive(CREATURE_MSG_RTC_DONE, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_EQ(Count("rtc"), 1);  // it deactivated itself
}

TEST_F(CreatureBehaviorsTest, ATeleportZoneSendsThePlayerToItsFirstChild) {
    // Child gives the zone a node to go to, Carrying puts a box in the player's hands, and
    // OnlyCarried leaves out the enter message. A dead player still gets the checkpoint but ends
    // in DEATHBLUR. Without a child no checkpoint is set, yet the box is dropped; with the carried
    // message alone it is not dropped but told itself.
    struct Row {
        const char* What;
        bool Child, Dead, Carrying, OnlyCarried;
        MOVE_STATES State;
        s32 Checkpoints, Drops;
        bool Told;
    } const rows[] = {
        {"alive", true, false, false, false, CHECKPOINT, 1, 0, false},
        {"dead", true, true, false, false, DEATHBLUR, 1, 0, false},
        {"carrying", true, false, true, false, CHECKPOINT, 1, 1, false},
        {"a zone without child", false, false, true, false, WAIT, 0, 1, false},
        {"the carried message alone", true, false, true, true, WAIT, 0, 0, true},
    };
    for (const Row& r : rows) {
        gCalls.clear();
        TeleportHero* p = Hero();
        CreaturesMove_G* m = p->GetCreatureMove();
        // The zone stands at x 5 and its child is placed 7 from it, so the world place the
        // checkpoint hook must see is 12.
        Creatures_G* zone = NewBodyCreature<Creatures_G>("Creatures_G", Vec3f(5, 0, 0));
        if (r.Child) {
            Node_Z* child = CreatureNode("DEST", false, Vec3f(7, 0, 0));
            static_cast<Node_Z*>(zone->GetNode())->AddSon(Node_ZHdl(child->GetHandle()), false, true);
            // The child's world place has to be worked out from its new parent before the
            // behaviour asks for it.
            child->Update();
        }
        // Made in rows without carrying too, so the check of its message queue below has an object
        // to look at.
        Creatures_G* box = NewBodyCreature<Creatures_G>("Creatures_G", Vec3f(9, 0, 0));
        gCarried = r.Carrying ? box : nullptr;
        gDead = r.Dead;
        Run();
        // Set after the first Run, so the start of the agent cannot change the state that the row
        // begins with.
        m->SetCurrentState(WAIT);
        if (!r.OnlyCarried) p->Receive(CREATURE_MSG_TELEPORT_ENTER, zone->GetHandle(), 0.0f);
        p->Receive(CREATURE_MSG_TELEPORT_CARRIED, zone->GetHandle(), 0.0f);
        // Cleared right before the frame, so a true afterwards comes from this teleport.
        p->TeleportPending = false;
        Run();
        EXPECT_EQ(m->GetCurrentState(), r.State) << r.What;
        EXPECT_EQ(Count("checkpoint"), r.Checkpoints) << r.What;
        if (r.Checkpoints) {
            for (const Call& c : gCalls)
                if (c.What == "checkpoint") {
                    EXPECT_NEAR(c.F, 12.0f, 1e-5f) << r.What;  // the child's world place
                }
            EXPECT_TRUE(p->TeleportPending) << r.What;
        }
        EXPECT_EQ(Count("drop"), r.Drops) << r.What;
        // The box's queue is read before the next Run, which would hand it the message; with
        // nothing waiting the pointer is null and the comparison gives false.
        const ABC_Message* told = box->GetIncomingMessages();
        EXPECT_EQ(told && told->Msg == CREATURE_MSG_TELEPORT_CARRIED && told->Param == -1612.0f, r.Told) << r.What;
        // The 165s are gone: nothing happens again.
        gCalls.clear();
        Run();
        EXPECT_EQ(Count("checkpoint"), 0) << r.What;
        p->GetNode()->EnableFlag(NODE_HIDDEN);
        gCarried = nullptr;
    }
    // A creature that is no player only loses the messages.
    gCalls.clear();
    // The zone has a child, so the missing checkpoint is due to the receiver being no player.
    Creatures_G* c = NewBodyCreature<Creatures_G>("Creatures_G");
    Creatures_G* zone = NewBodyCreature<Creatures_G>("Creatures_G");
    Node_Z* child = CreatureNode("DEST2", false, Vec3f(7, 0, 0));
    static_cast<Node_Z*>(zone->GetNode())->AddSon(Node_ZHdl(child->GetHandle()), false, true);
    c->Receive(CREATURE_MSG_TELEPORT_ENTER, zone->GetHandle(), 0.0f);
    Run();
    EXPECT_EQ(Count("checkpoint"), 0);
    EXPECT_FALSE(c->TeleportPending);
}

TEST_F(CreatureBehaviorsTest, TheReturnStreamsTheWorldAndTheStreamingEndFadesIn) {
    TeleportHero* p = Hero(Vec3f(1, 0, 1));
    CreaturesMove_G* m = p->GetCreatureMove();
    p->ReturnPos = Vec3f(4, 1, 4);
    Run();
    m->SetCurrentState(WAIT);
    p->Receive(CREATURE_MSG_TELEPORT_RETURN, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_EQ(m->GetCurrentState(), INIT);
    EXPECT_EQ(Count("camera"), 1);
    Game_Z* g = Game;
    EXPECT_EQ(g->StreamMessage, CREATURE_MSG_STREAMED);  // nothing to stream here: told at once
    // The streaming message was sent during this frame, and its answer, the fade, comes in the
    // next Run.
    EXPECT_EQ(Count("fade"), 0);
    // Hidden by hand, so the check below proves that the fade step shows the creature again.
    p->HideCreature();
    Run();
    ASSERT_EQ(Count("fade"), 1);
    for (const Call& c : gCalls)
        if (c.What == "fade") {
            EXPECT_EQ(c.F, 0.5f);
        }
    EXPECT_FALSE(p->GetNode()->GetFlag() & NODE_HIDDEN);
    // It starts again at once: a second return is answered.
    p->Receive(CREATURE_MSG_TELEPORT_RETURN, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_EQ(Count("camera"), 2);
    // A creature that is no player only loses the message.
    Creatures_G* c = NewBodyCreature<Creatures_G>("Creatures_G");
    c->Receive(CREATURE_MSG_TELEPORT_RETURN, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_EQ(Count("camera"), 2);
}

TEST_F(CreatureBehaviorsTest, TheTrailFollowsItsStepOrder) {
    // Messages are sent in the order listed, and Calls is the complete expected sequence. 182 and
    // 184 set a bone, 183 and 185 clear it. The trail goes on once both bones are set: 182 alone
    // makes it, 182 with the second bone present also turns it on. In the last row 185 makes the
    // trail too before turning it off, and the first bone stays.
    struct Row {
        const char* What;
        std::vector<int> Messages;
        bool FirstBone, SecondBone;  // set before
        std::vector<std::string> Calls;
        bool FirstAfter, SecondAfter;
    } const rows[] = {
        {"the first bone alone", {182}, false, false, {"trail made"}, true, false},
        {"the first bone, the second set", {182}, false, true, {"trail made", "trail on"}, true, true},
        {"both in one frame", {182, 184}, false, false, {"trail made", "trail on"}, true, true},
        {"on and off in one frame", {182, 183}, false, true, {"trail made", "trail on", "trail off"}, false, true},
        {"the second off", {185}, true, true, {"trail made", "trail off"}, true, false},
    };
    for (const Row& r : rows) {
        TeleportHero* p = Hero();
        Skel_Z* skel = SkelOf(p);
        BoneNode_Z* b0 = skel->GetBoneNode(40);
        BoneNode_Z* b1 = skel->GetBoneNode(50);
        // Bones are placed directly, without messages, and gCalls is emptied after the Run below,
        // so the row's own messages account for the recorded calls.
        gTrailBones[0] = r.FirstBone ? b0 : nullptr;
        gTrailBones[1] = r.SecondBone ? b1 : nullptr;
        Run();
        gCalls.clear();
        for (const int msg : r.Messages) {
            BoneNode_Z* bone = msg == 182 || msg == 183 ? b0 : b1;
            // The record's parameter 77 must come back as the value of the "trail on" call.
            p->Receive(msg, BaseObject_ZHdl(), static_cast<f32>(Record(skel, bone, p->GetNode(), "", 77)));
        }
        Run();
        std::vector<std::string> calls;
        for (const Call& c : gCalls) calls.push_back(c.What);
        EXPECT_EQ(calls, r.Calls) << r.What;
        for (const Call& c : gCalls)
            if (c.What == "trail on") {
                EXPECT_EQ(c.A, 77) << r.What;
            }
        EXPECT_EQ(gTrailBones[0] != nullptr, r.FirstAfter) << r.What;
        EXPECT_EQ(gTrailBones[1] != nullptr, r.SecondAfter) << r.What;
        p->GetNode()->EnableFlag(NODE_HIDDEN);
    }
}

TEST_F(CreatureBehaviorsTest, TheFootstepSoundComesFromTheRopeTheStateOrTheGround) {
    gCreatureExtrasHooks.GetRopeStepSound = [](ObjRopes_G*) { return 91; };
    // Low and High bound the sound number; Surface is the flag FootstepSound must write. The first
    // code sits from bit 18 and the second from bit 22, which leaves four bits for the first. The
    // rope, wall and raft rows also carry ground 3, so 91, 80 to 82 and 97 instead of 64 to 66
    // show that these win over the ground.
    struct Row {
        const char* What;
        MOVE_STATES State;
        u32 Ground;
        bool Rope;
        s32 Low, High;
        bool Surface;
    } const rows[] = {
        {"on a rope", WALK, 3u << 18, true, 91, 91, false},
        {"climbing a wall", WALLCLIMBMOVE, 3u << 18, false, 80, 82, false},
        {"on a ball", BALLWALKING, 0, false, 83, 85, false},
        {"on the raft", RAFT, 3u << 18, false, 97, 97, false},
        {"ground 3", WALK, 3u << 18, false, 64, 66, true},
        {"ground 10", WALK, 10u << 18, false, 55, 57, true},
        {"ground 2", WALK, 2u << 18, false, 55, 57, true},
        {"ground 4", WALK, 4u << 18, false, 52, 54, true},
        {"ground 1", WALK, 1u << 18, false, 61, 63, true},
        {"ground 5", WALK, 5u << 18, false, 58, 60, true},
        {"ground 7", WALK, 7u << 18, false, 67, 69, true},
        {"ground 8", WALK, 8u << 18, false, 73, 75, true},
        {"ground 6", WALK, 6u << 18, false, 70, 72, true},
        {"second code 6", WALK, 6u << 22, false, 78, 78, false},
        {"second code 5", WALK, 5u << 22, false, 79, 79, false},
        {"anything else", WALK, 9u << 18, false, 49, 51, false},
    };
    TeleportHero* p = Hero();
    CreaturesMove_G* m = p->GetCreatureMove();
    // The hook answers 91 without looking at the rope, so the address of a plain int will do.
    int rope = 0;
    InitRandom(7);
    for (const Row& r : rows) {
        m->SetCurrentState(r.State);
        m->GroundFlags = r.Ground;
        m->CurrentRope = r.Rope ? &rope : nullptr;
        for (int i = 0; i < 20; ++i) {
            // Starts as the opposite of the expected value, so a call that fails to write it is
            // noticed.
            bool surface = !r.Surface;
            const s32 s = p->FootstepSound(surface);
            EXPECT_GE(s, r.Low) << r.What;
            EXPECT_LE(s, r.High) << r.What;
            EXPECT_EQ(surface, r.Surface) << r.What;
        }
    }
    // The mover must not keep the address of a local that is about to go.
    m->CurrentRope = nullptr;
}

TEST_F(CreatureBehaviorsTest, FootstepsSetFireOnlyWhenEverythingHoldsAndAreAlwaysConsumed) {
    // The first and third rows set fire; the others break one condition at a time: 0.05 s into
    // WALK, a speed of 0.05, or a record without a bone. The fire cheat is on throughout, through
    // the hook set in SetUp.
    struct Row {
        const char* What;
        MOVE_STATES State;
        f32 TimeInState;
        f32 Speed;
        bool Bone;
        bool Fire;
    } const rows[] = {
        {"running on ground", RUN, 1.0f, 1.0f, true, true},
        {"the first tenth of WALK", WALK, 0.05f, 1.0f, true, false},
        {"later in WALK", WALK, 0.5f, 1.0f, true, true},
        {"standing still", RUN, 1.0f, 0.05f, true, false},
        {"a record without bone", RUN, 1.0f, 1.0f, false, false},
    };
    for (const Row& r : rows) {
        TeleportHero* p = Hero();
        CreaturesMove_G* m = p->GetCreatureMove();
        Skel_Z* skel = SkelOf(p);
        Run();
        // State, time, ground and speed are written after the first Run, so the message frame
        // meets the row's values.
        m->SetCurrentState(r.State);
        m->TimeInState = r.TimeInState;
        m->GroundFlags = 3u << 18;
        m->Speed = Vec3f(r.Speed, 0, 0);
        gCalls.clear();
        p->Receive(CREATURE_MSG_FOOTSTEP, BaseObject_ZHdl(),
                   static_cast<f32>(Record(skel, r.Bone ? skel->GetBoneNode(86) : nullptr, p->GetNode())));
        Run();
        EXPECT_EQ(Count("FX_ONFIRE"), r.Fire ? 1 : 0) << r.What;
        Run();  // consumed: nothing the next time
        EXPECT_EQ(Count("FX_ONFIRE"), r.Fire ? 1 : 0) << r.What;
        p->GetNode()->EnableFlag(NODE_HIDDEN);
    }
}

TEST_F(CreatureBehaviorsTest, FootprintsFadeForFiveSecondsOffCodeTwoAndStayOnCodeOne) {
    // RatWork is the time since code 2 in seconds, and the opacity is 1 minus a fifth of it: 1 s
    // gives 0.8, 4 s gives 0.2, and at 5 s there is no print. The value -1 means code 2 was not
    // touched. Code 1 prints at full opacity with RatWork at -1 and at 2.5 alike, where fading
    // would give 0.5 for the latter.
    struct Row {
        const char* What;
        f32 RatWork;
        u32 Ground;
        s32 Prints;
        f32 Opacity;
    } const rows[] = {
        {"just off code 2", 1.0f, 0, 1, 0.8f},
        {"4 s off", 4.0f, 0, 1, 0.2f},
        {"5 s off", 5.0f, 0, 0, 0.0f},
        {"on code 2", 0.0f, 0x20000000, 0, 0.0f},
        {"never on code 2", -1.0f, 0, 0, 0.0f},
        {"on code 1", -1.0f, 0x10000000, 1, 1.0f},
        {"code 1 while fading", 2.5f, 0x10000000, 1, 1.0f},
    };
    for (const Row& r : rows) {
        TeleportHero* p = Hero(Vec3f(0, 1, 0));
        CreaturesMove_G* m = p->GetCreatureMove();
        Skel_Z* skel = SkelOf(p);
        Run();
        m->RatWork = r.RatWork;
        m->GroundFlags = r.Ground;
        // With the normal straight up the ground plane runs level through the node at y 1, and the
        // print lies 0.01 above it.
        m->GroundNormalBelow = Vec3f(0, 1, 0);
        gPrints.clear();
        gCalls.clear();
        p->Receive(CREATURE_MSG_FOOTPRINT, BaseObject_ZHdl(), static_cast<f32>(Record(skel, skel->GetBoneNode(86), p->GetNode())));
        p->Receive(CREATURE_MSG_FOOTPRINT, BaseObject_ZHdl(), static_cast<f32>(Record(skel, skel->GetBoneNode(90), p->GetNode())));
        Run();
        ASSERT_EQ(static_cast<s32>(gPrints.size()), 2 * r.Prints) << r.What;  // two messages print two
        EXPECT_EQ(Count("FX_Footprint"), 2 * r.Prints) << r.What;
        for (const CreatureFootPrint_G& f : gPrints) {
            EXPECT_NEAR(f.Opacity, r.Opacity, 1e-5f) << r.What;
            EXPECT_NEAR(f.Pos.y, 1.01f, 1e-4f) << r.What;  // on the ground plane through the node, lifted
            EXPECT_EQ(f.Size, 0.016f);
            EXPECT_EQ(f.Life, 4.0f);
        }
        // The list was not emptied, so an unchanged size shows that both messages were consumed.
        Run();
        EXPECT_EQ(static_cast<s32>(gPrints.size()), 2 * r.Prints) << r.What;
        p->GetNode()->EnableFlag(NODE_HIDDEN);
    }
}

TEST_F(CreatureBehaviorsTest, MissionsAndParticlesAreStartedAndPausesConsumed) {
    TeleportHero* p = Hero();
    Skel_Z* skel = SkelOf(p);
    Run();
    p->Receive(CREATURE_MSG_START_MISSION, BaseObject_ZHdl(), static_cast<f32>(Record(skel, nullptr, nullptr, "MISSVOL")));
    p->Receive(CREATURE_MSG_PARTICLES, BaseObject_ZHdl(), static_cast<f32>(Record(skel, skel->GetBoneNode(33), p->GetNode(), "FX_DUST")));
    // These messages are taken without a recorded call; the size of 2 checked below would grow
    // otherwise.
    p->Receive(CREATURE_MSG_PARTICLES_PAUSE, BaseObject_ZHdl(), 0.0f);
    p->Receive(CREATURE_MSG_PARTICLES_PAUSE, BaseObject_ZHdl(), 0.0f);
    p->Receive(CREATURE_MSG_PARTICLES_RESET, BaseObject_ZHdl(), 0.0f);
    Run();
    ASSERT_EQ(Count("mission"), 1);
    ASSERT_EQ(Count("particle"), 1);
    for (const Call& c : gCalls) {
        if (c.What == "mission") {
            EXPECT_EQ(static_cast<u32>(c.A), Name_Z("MISSVOL").ID);
        }
        if (c.What == "particle") {
            EXPECT_EQ(c.A, 33);
            EXPECT_EQ(c.P, p->GetNode().GetPtr());
        }
    }
    EXPECT_EQ(gCalls.size(), 2u);  // 31 and 32 do nothing else
    gCalls.clear();
    Run();
    EXPECT_TRUE(gCalls.empty());
}
}  // namespace

#include "Engine/Runtime/SoundManager_Z.h"

namespace {
// A creature with a sound class, so that its sounds reach the sound manager.
struct SoundCreature : Creatures_G {
    static BaseObject_Z* New() { return new SoundCreature; }
    void UseSoundClass(s32 c) { SoundClass = c; }
};

// The sounds played and the pitches set.
struct SoundRecorder : SoundManager_Z {
    struct Play {
        u32 Flags;
        Node_Z* Node;
        BoneNode_Z* Bone;
    };
    // The sound handle is not recorded, so the tests check where and how often a sound plays, not
    // which one.
    s32 PlaySound(Sound_ZHdl&, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone) override {
        Plays.push_back({flags, static_cast<Node_Z*>(node.GetPtr()), bone});
        return 1;
    }
    void SetPitchRatio(f32 ratio, const Sound_ZHdl&, const Node_ZHdl&, BoneNode_Z*, s32) override { Pitches.push_back(ratio); }
    std::vector<Play> Plays;
    std::vector<f32> Pitches;
};

class CreatureSoundsTest : public CreatureBehaviorsTest {
protected:
    void SetUp() override {
        CreatureBehaviorsTest::SetUp();
        gData.ClassMgr->RegisterClass("SoundCreature", "Creatures_G", SoundCreature::New);
        gData.SoundMgr = &Sound;
    }
    void TearDown() override {
        // Sound dies with the fixture, so the global pointer is cleared before anything else is
        // torn down.
        gData.SoundMgr = nullptr;
        CreatureBehaviorsTest::TearDown();
    }
    SoundRecorder Sound;
};

TEST_F(CreatureSoundsTest, TheNoteTrackSoundPlaysOncePerActivation) {
    SoundCreature* c = NewBodyCreature<SoundCreature>("SoundCreature");
    ASSERT_NE(c, nullptr);
    c->UseSoundClass(0);
    c->Receive(CREATURE_MSG_NOTE_SAMPLE, BaseObject_ZHdl(), 0.0f);
    Run();
    ASSERT_EQ(Sound.Plays.size(), 1u);
    EXPECT_EQ(Sound.Plays[0].Flags, 15u);
    EXPECT_EQ(Sound.Plays[0].Node, c->GetNode().GetPtr());  // the agent's own node
    c->Receive(CREATURE_MSG_NOTE_SAMPLE, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_EQ(Sound.Plays.size(), 1u);  // it stays started
    // Reset starts a new activation, and the next message plays a second sound.
    c->Reset();
    c->Receive(CREATURE_MSG_NOTE_SAMPLE, BaseObject_ZHdl(), 0.0f);
    Run();
    EXPECT_EQ(Sound.Plays.size(), 2u);
}

TEST_F(CreatureSoundsTest, AFootstepPlaysAtItsBoneWithAPitchAndALandingStepOnTheAgent) {
    SoundCreature* c = NewBodyCreature<SoundCreature>("SoundCreature");
    ASSERT_NE(c, nullptr);
    c->UseSoundClass(0);
    CreaturesMove_G* m = c->GetCreatureMove();
    Skel_Z* skel = SkelOf(c);
    ASSERT_NE(skel, nullptr);
    Run();
    m->SetCurrentState(RUN);
    m->GroundFlags = 3u << 18;
    InitRandom(11);
    // The footstep names bone 86 through its record; the landing step is sent with a plain 0 and
    // must play without a bone.
    c->Receive(CREATURE_MSG_FOOTSTEP, BaseObject_ZHdl(), static_cast<f32>(Record(skel, skel->GetBoneNode(86), c->GetNode())));
    c->Receive(CREATURE_MSG_LANDING_STEP, BaseObject_ZHdl(), 0.0f);
    Run();
    ASSERT_EQ(Sound.Plays.size(), 2u);
    EXPECT_EQ(Sound.Plays[0].Bone, skel->GetBoneNode(86));
    EXPECT_EQ(Sound.Plays[0].Node, c->GetNode().GetPtr());
    EXPECT_EQ(Sound.Plays[1].Bone, nullptr);
    ASSERT_EQ(Sound.Pitches.size(), 1u);  // the landing step keeps its pitch
    EXPECT_GE(Sound.Pitches[0], 0.8f);
    EXPECT_LT(Sound.Pitches[0], 1.0f);
    // The first tenth of a second of WALK is silent, and the messages still go.
    m->SetCurrentState(WALK);
    m->TimeInState = 0.05f;
    c->Receive(CREATURE_MSG_FOOTSTEP, BaseObject_ZHdl(), static_cast<f32>(Record(skel, skel->GetBoneNode(86), c->GetNode())));
    Run();
    EXPECT_EQ(Sound.Plays.size(), 2u);
    // Past the first tenth the sound would play if the message were still waiting, so an unchanged
    // count shows it was consumed.
    m->TimeInState = 0.5f;
    Run();
    EXPECT_EQ(Sound.Plays.size(), 2u);
}
}  // namespace
