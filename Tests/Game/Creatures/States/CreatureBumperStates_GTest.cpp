// The bumper states in the rig: the real catch and the four kinds, the scaled jump of a held
// bumper (a zero-length compression included), the catapult (straight above too), the link kept
// until the descent, the pole caught in flight, the landings (a dangerous height, a chained bumper,
// a jump, the stick, the end of 222), the chase caught from every state, the cancel hop, and the
// states entered by name without a bumper.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/Ropes_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CreatureRigLevelObjects.h"

namespace {
constexpr f32 BumpDt = 1.0f / 60.0f;

class CreatureBumperStatesTest : public CreatureRigLevelObjectsTest {
protected:
    // The bumper jump: 1.0 high, 2.0 long at 4 a second (the run speed is 3).
    static constexpr f32 H = 1.0f, L = 2.0f, S = 4.0f;
    void SetUp() override {
        CreatureRigLevelObjectsTest::SetUp();
        KeptHooks = gCreatureExtrasHooks;
        ObjRopes_G::Instances.Flush();
        Param(16, H);
        Param(17, L);
        Param(18, S / 3.0f);
        // The plain jump (a JUMP out of a landing).
        Param(1, 0.5f);
        Param(2, 2.0f);
        Param(3, 1.0f);
    }
    void TearDown() override {
        // The rope manager's call-backs and ropes of a test stay with it.
        gCreatureExtrasHooks = KeptHooks;
        ObjRopes_G::Instances.Flush();
        CreatureRigLevelObjectsTest::TearDown();
    }
    CreatureExtrasHooks_G KeptHooks;
    // The hands the pole catch searches from: the midpoint of bones 77 and 81 when the skeleton
    // has them, else the creature's node.
    static Vec3f HandsOf(CreaturesMove_G* c) {
        c->UpdateFastPtrs();
        PlayAnim_Z* player = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
        Skel_Z* skel = player ? player->GetSkel() : nullptr;
        if (skel && skel->GetNbBonesStored() > 81) return (c->GetBoneOrgPosInWorld(77) + c->GetBoneOrgPosInWorld(81)) * 0.5f;
        return c->FastNode->GetWorldTranslation();
    }
    // A pole of the level's rope manager (answering the creature core's rope call-backs): a bar
    // 4 long along x through at.
    static ObjRopes_G* PoleAcross(const Vec3f& at) {
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("ObjRopes_G")) < 0) c.RegisterClass("ObjRopes_G", "BaseObject_Z", ObjRopes_G::NewObject);
        Ropes_G::InstallCreatureHooks();
        ObjRopes_G* r = static_cast<ObjRopes_G*>(c.NewObject(Name_Z("ObjRopes_G")).GetPtr());
        if (!r) return nullptr;
        r->RopeType = ROPE_TYPE_POLE;
        r->Radius = 0.03f;
        const Vec3f points[2] = {at - Vec3f(2, 0, 0), at + Vec3f(2, 0, 0)};
        r->SetPoints(points, 2);
        return r;
    }
    Rig& OnBumper(IT_Bumper* b, const char* object, f32 landLength = 0.3f) {
        const Vec3f at = BumperCentre[static_cast<Node_Z*>(b->GetNode())] + Vec3f(0, BumperTop, 0);
        Rig& r = Spawn(Hero(), at, object);
        StateAnims(object, {36, 37, 38, 219, 220, 221, 223});
        Anim(object, 222, landLength);
        Anim(object, 224, landLength);
        return r;
    }
    // The flight a dynamic jump of the shape starts, on a scratch creature.
    std::vector<f32> ShapeOf(Rig& r, f32 h, f32 l, f32 s) {
        CreaturesMove_G* m = r.M;
        const f32 keep[5] = {m->DynJumpWork[0], m->DynJumpWork[1], m->DynJumpWork[2], m->DynJumpWork[3], m->DynJumpWork[4]};
        PST_TOOLS_DynamicJump(m, h, l, s, 0.1f, 0.0f);
        std::vector<f32> out(m->DynJumpWork, m->DynJumpWork + 3);
        for (s32 i = 0; i < 5; ++i) m->DynJumpWork[i] = keep[i];
        return out;
    }
    // Steps until the state is entered (at most n frames): the frame it was, -1 when never.
    s32 Until(Rig& r, s32 state, s32 n) {
        for (s32 i = 0; i < n; ++i) {
            StepAll(BumpDt);
            for (s32 e : r.Frames.back().Entered)
                if (e == state) return r.Frames.back().Frame;
        }
        return -1;
    }
    // The first frame the state was entered, stepping on until then (at most n frames).
    s32 Reach(Rig& r, s32 state, s32 n) {
        const s32 f = r.FirstFrameIn(state);
        return f >= 0 ? f : Until(r, state, n);
    }
    static s32 DialogId(const char* name) { return static_cast<s32>(Name_Z(name).GetID()); }
    static s32 CountOf(const std::string& kind, s32 id) {
        s32 n = 0;
        for (const RigEvent& e : Events()) n += e.Kind == kind && e.Id == id;
        return n;
    }
    void Fresh() {
        Rigs.clear();
        Events().clear();
        RigTrace::Calls.clear();
    }
    static RigBumperSettings Kind(const char* keyword, f32 compression = 0.5f) {
        RigBumperSettings s;
        s.Keyword = keyword;
        s.Compression = compression;
        return s;
    }
    static void Expect3(const std::vector<f32>& got, const std::vector<f32>& want, const char* what) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f * (1.0f + std::fabs(want[i]))) << what << " slot " << i;
    }
};
}  // namespace

TEST_F(CreatureBumperStatesTest, ThePlainBumperCompressesEjectsAndJumpsItsStandardJump) {
    IT_Bumper* b = Bumper(Vec3f(182, 0, -15), Kind("BUMPER_IMMEDIAT", 0.5f), "BUMPA");
    Rig& r = OnBumper(b, "HEROA");
    Hold(r, Stick(0, 0), 1);
    const s32 link = Until(r, BUMPERSLINK, 10);
    ASSERT_GE(link, 0) << r.Dump();
    EXPECT_EQ(r.M->CurrentBumper.GetValue(), Hdl(b).GetValue());
    EXPECT_EQ(b->Compressions, 1);
    EXPECT_EQ(r.M->IgnoredNode.GetValue(), b->GetNode().GetValue());
    const s32 eject = Reach(r, BUMPERSEJECT, 60);
    ASSERT_GE(eject, 0) << r.Dump();
    // Compressed for its 0.5 s: the first frame past it.
    EXPECT_NEAR(static_cast<f32>(eject - link) * BumpDt, 0.5f + 0.5f * BumpDt, BumpDt) << r.Dump();
    // Ejected at once (the ejection's moment passed): the flight starts in the same frame.
    if (r.FirstFrameIn(BUMPERSJUMP) < 0) Until(r, BUMPERSJUMP, 5);
    ASSERT_GE(r.FirstFrameIn(BUMPERSJUMP), eject) << r.Dump();
    EXPECT_EQ(b->Ejections, 1);
    Expect3(std::vector<f32>(r.M->DynJumpWork, r.M->DynJumpWork + 3), ShapeOf(r, H, L, S), "kind 0");
    EXPECT_EQ(r.M->CurrentAnim, 221);
}

TEST_F(CreatureBumperStatesTest, TheNoLinkBumperThrowsOnTheFirstFrame) {
    IT_Bumper* b = Bumper(Vec3f(184, 0, -15), Kind("BUMPER_IMMEDIAT_NOLINK"), "BUMPB");
    Rig& r = OnBumper(b, "HEROB");
    const s32 link = Until(r, BUMPERSLINK, 10);
    ASSERT_GE(link, 0) << r.Dump();
    const std::vector<s32> entered = r.StatesBetween(link, link);
    EXPECT_NE(std::find(entered.begin(), entered.end(), BUMPERSJUMP), entered.end()) << r.Dump();
    EXPECT_EQ(r.CountOf(BUMPERSEJECT), 0);
    EXPECT_EQ(b->Compressions, 0);
    EXPECT_EQ(b->Ejections, 1);
    Expect3(std::vector<f32>(r.M->DynJumpWork, r.M->DynJumpWork + 3), ShapeOf(r, H, L, S), "kind 1");
}

TEST_F(CreatureBumperStatesTest, TheHeldBumperScalesItsJumpByTheHoldTime) {
    struct Row {
        const char* What;
        f32 Compression;
        s32 Held;   // frames of BUMPERSLINK, its entry included, with CONTEXT held
        f32 Power;  // the expected p
    } const rows[] = {
        {"released after 40 %", 1.0f, 24, 0.4f},
        {"released at once", 1.0f, 0, 0.1f},
        {"held the whole time", 0.5f, 30, 1.0f},
        {"held longer", 0.5f, 50, 1.0f},
        {"a compression of no length", 0.0f, 0, 1.0f},
    };
    f32 x = 186.0f;
    s32 k = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        Fresh();
        const std::string name = "BUMPC" + std::to_string(k), object = "HEROC" + std::to_string(k);
        ++k;
        IT_Bumper* b = Bumper(Vec3f(x, 0, -10), Kind("BUMPER_COMPRESSION", row.Compression), name.c_str());
        x += 1.5f;
        Rig& r = OnBumper(b, object.c_str());
        // Not accepted without CONTEXT_USE.
        Hold(r, Stick(0, 0), 3);
        StepsAll(3, BumpDt);
        EXPECT_EQ(r.CountOf(BUMPERSLINK), 0);
        // The catch needs CONTEXT_USE; the compression lasts while CONTEXT is held.
        Hold(r, Stick(0, 0, row.Held > 0 ? std::vector<s32>{PAD_CONTEXT_USE, PAD_CONTEXT} : std::vector<s32>{PAD_CONTEXT_USE}), 1);
        Hold(r, Stick(0, 0, {PAD_CONTEXT_USE, PAD_CONTEXT}), row.Held - 1);
        Hold(r, Stick(0, 0), 200);
        const s32 link = Until(r, BUMPERSLINK, 1);
        ASSERT_GE(link, 0) << r.Dump();
        if (row.Held > 0) {
            EXPECT_EQ(r.M->CurrentAnim, 219);
        }
        const s32 eject = Reach(r, BUMPERSEJECT, 80);
        ASSERT_GE(eject, 0) << r.Dump();
        const f32 p = std::max(0.1f, std::isfinite(r.M->BumperPower) ? r.M->BumperPower : -1.0f);
        EXPECT_NEAR(p, row.Power, 1e-4f) << r.Dump();
        if (r.FirstFrameIn(BUMPERSJUMP) < 0) Until(r, BUMPERSJUMP, 5);
        ASSERT_GE(r.FirstFrameIn(BUMPERSJUMP), eject) << r.Dump();
        Expect3(std::vector<f32>(r.M->DynJumpWork, r.M->DynJumpWork + 3),
                ShapeOf(r, row.Power * H, row.Power * L, std::sqrt(row.Power) * S), row.What);
        // The same gravity as the full jump: the flight takes sqrt(p) of its time.
        EXPECT_NEAR(r.M->DynJumpWork[DYNJUMP_GRAVITY], ShapeOf(r, H, L, S)[DYNJUMP_GRAVITY], 1e-3f);
    }
}

TEST_F(CreatureBumperStatesTest, TheCatapultFliesToItsDestinationWhateverTheStick) {
    RigBumperSettings s = Kind("BUMPER_CATAPULTE", 0.3f);
    s.DestinationAt = Vec3f(3, -BumperTop, 0);  // on the floor
    IT_Bumper* b = Bumper(Vec3f(182, 0, 0), s, "BUMPD");
    // A flight of 1 s (3 at the run speed 3): its descent stays above the creatures' lowest speed.
    b->EjectionHeight = 0.5f;
    b->EjectionSpeedFactor = 1.0f;
    const Vec3f dest = static_cast<Node_Z*>(b->Destination)->GetWorldTranslation();
    Rig& r = OnBumper(b, "HEROD");
    // A dangerous height would be reported: the catapult still never goes to IMPACTFALL.
    AnswerPending({"PST_DoesImpactHeight"});
    Hold(r, Stick(0, 0, {PAD_CONTEXT_USE, PAD_CONTEXT}), 2);
    Hold(r, Stick(-1, -1, {PAD_CONTEXT_USE}), 300);  // the stick pushes away from the destination
    ASSERT_GE(Reach(r, BUMPERSJUMP, 60), 0) << r.Dump();
    EXPECT_EQ(CountOf("dialog", DialogId("RATAPULT_USE")), 1);
    s32 landed = -1;
    for (s32 i = 0; i < 200 && landed < 0; ++i) {
        StepAll(BumpDt);
        if (r.M->CurrentAnim == 222) landed = i;
    }
    ASSERT_GE(landed, 0) << r.Dump();
    EXPECT_EQ(r.CountOf(IMPACTFALL), 0);
    const Vec3f at = PosOf(r);
    EXPECT_NEAR(at.x, dest.x, 0.15f) << r.Dump();
    EXPECT_NEAR(at.z, dest.z, 0.15f) << r.Dump();
}

TEST_F(CreatureBumperStatesTest, ACatapultStraightAboveHopsUpFinitelyWithOneReport) {
    RigBumperSettings s = Kind("BUMPER_CATAPULTE", 0.2f);
    s.DestinationAt = Vec3f(0, 1.0f, 0);
    IT_Bumper* b = Bumper(Vec3f(190, 0, 0), s, "BUMPUP");
    Rig& r = OnBumper(b, "HEROUP");
    AssertCapture capture;
    Hold(r, Stick(0, 0, {PAD_CONTEXT_USE, PAD_CONTEXT}), 3);
    Hold(r, Stick(0, 0), 300);
    ASSERT_GE(Reach(r, BUMPERSJUMP, 60), 0) << r.Dump();
    f32 top = 0.0f;
    s32 wait = -1;
    for (s32 i = 0; i < 240 && wait < 0; ++i) {
        StepAll(BumpDt);
        const Vec3f p = PosOf(r);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << r.Dump();
        top = std::max(top, p.y);
        if (r.M->CurrentState == WAIT) wait = i;
    }
    EXPECT_GE(wait, 0) << r.Dump();
    EXPECT_GT(top, BumperTop + 0.5f) << r.Dump();
    EXPECT_TRUE(GetToolFaults(r.M) & TOOL_FAULT_JUMP_SHAPE);
    s32 reports = 0;
    for (const AssertRecord& a : capture.records) reports += a.message.find("jump shape") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(CreatureBumperStatesTest, InactiveBumpersAreNeverAccepted) {
    struct Row {
        const char* What;
        RigBumperSettings Settings;
    };
    RigBumperSettings none = Kind("SOMETHING_ELSE");
    RigBumperSettings noCancel = Kind("BUMPER_CATAPULTE");
    noCancel.Cancel = false;
    RigBumperSettings noDest = Kind("BUMPER_CATAPULTE");
    noDest.Destination = false;
    const Row rows[] = {{"no kind keyword", none}, {"no CANCEL", noCancel}, {"no DESTINATION", noDest}};
    f32 x = 192.0f;
    s32 k = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        Fresh();
        const std::string name = "BUMPE" + std::to_string(k), object = "HEROE" + std::to_string(k);
        ++k;
        IT_Bumper* b = Bumper(Vec3f(x, 0, -15), row.Settings, name.c_str());
        x += 1.5f;
        EXPECT_EQ(b->Mode, BUMPER_KIND_INACTIVE);
        Rig& r = OnBumper(b, object.c_str());
        Hold(r, Stick(0, 0, {PAD_CONTEXT_USE, PAD_CONTEXT}), 20);
        StepsAll(20, BumpDt);
        EXPECT_EQ(r.CountOf(BUMPERSLINK), 0) << r.Dump();
        EXPECT_EQ(r.M->CurrentState, WAIT);
    }
}

TEST_F(CreatureBumperStatesTest, TheFlightStaysLinkedUntilTheDescentAndCatchesAPole) {
    IT_Bumper* b = Bumper(Vec3f(182, 0, 5), Kind("BUMPER_IMMEDIAT_NOLINK"), "BUMPF");
    Rig& r = OnBumper(b, "HEROF");
    ASSERT_GE(Reach(r, BUMPERSJUMP, 10), 0) << r.Dump();
    // Linked while rising, the link dropped on the first frame of the descent after 0.1 s.
    const Node_ZHdl node = b->GetNode();
    EXPECT_EQ(r.M->IgnoredNode.GetValue(), node.GetValue());
    s32 unlinked = -1;
    for (s32 i = 0; i < 60 && unlinked < 0; ++i) {
        StepAll(BumpDt);
        if (r.M->IgnoredNode.GetValue() != node.GetValue()) unlinked = i;
        else EXPECT_FALSE(r.M->StateWorkFlag2) << i;
    }
    ASSERT_GE(unlinked, 0) << r.Dump();
    EXPECT_GT(r.M->TimeInState, 0.1f);
    // The frame before rose no more.
    ASSERT_GE(r.Frames.size(), 2u);
    EXPECT_LE(r.Frames[r.Frames.size() - 2].TotalSpeed.y, 0.0f) << r.Dump();
    EXPECT_GT(r.Frames[r.Frames.size() - 8].TotalSpeed.y, 0.0f) << r.Dump();
    EXPECT_TRUE(r.M->StateWorkFlag2);
    // A pole of the rope manager at the hands in flight, CONTEXT_USE pressed: POLEGRAB, holding it.
    ObjRopes_G* pole = PoleAcross(HandsOf(r.M));
    ASSERT_NE(pole, nullptr);
    r.Pad.clear();
    r.Next = 0;
    Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 5);
    StepAll(BumpDt);
    EXPECT_EQ(r.M->CurrentState, POLEGRAB) << r.Dump();
    EXPECT_EQ(r.M->GetCurrentRope(), pole);
}

TEST_F(CreatureBumperStatesTest, TheLandingsExits) {
    struct Row {
        const char* What;
        bool Dangerous;      // PST_DoesImpactHeight answers yes
        const char* Keyword; // the launching bumper's kind
        bool SecondBumper;   // another bumper where it lands
        std::vector<s32> PadAfter;  // held after the touch-down
        Vec3f StickAfter;
        s32 Expect;
    } const rows[] = {
        {"a dangerous height", true, "BUMPER_IMMEDIAT_NOLINK", false, {}, {0, 0, 0}, IMPACTFALL},
        {"a dangerous height after the plain bumper", true, "BUMPER_IMMEDIAT", false, {}, {0, 0, 0}, IMPACTFALL},
        {"a dangerous height after a held bumper", true, "BUMPER_COMPRESSION", false, {}, {0, 0, 0}, WAIT},
        {"a dangerous height after a catapult", true, "BUMPER_CATAPULTE", false, {}, {0, 0, 0}, WAIT},
        {"another bumper", false, "BUMPER_IMMEDIAT_NOLINK", true, {}, {0, 0, 0}, BUMPERSLINK},
        {"a jump", false, "BUMPER_IMMEDIAT_NOLINK", false, {PAD_JUMP}, {0, 0, 0}, JUMP},
        {"the stick", false, "BUMPER_IMMEDIAT_NOLINK", false, {}, {0.3f, 0, 0.2f}, RUN},
        {"nothing", false, "BUMPER_IMMEDIAT_NOLINK", false, {}, {0, 0, 0}, WAIT},
    };
    f32 z = -19.0f;
    s32 k = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        Fresh();
        gPendingExitTests = PendingExitTests_G{};
        const std::string name = "BUMPG" + std::to_string(k), object = "HEROG" + std::to_string(k);
        RigBumperSettings s = Kind(row.Keyword);
        s.DestinationAt = Vec3f(0, 0, 0.0f);
        IT_Bumper* b = Bumper(Vec3f(196, 0, z), s, name.c_str());
        IT_Bumper* second = nullptr;
        if (row.SecondBumper) second = Bumper(Vec3f(196, 0, z), Kind("BUMPER_IMMEDIAT"), (name + "N").c_str());
        ++k;
        z += 2.5f;
        Rig& r = OnBumper(b, object.c_str());
        if (row.Dangerous) AnswerPending({"PST_DoesImpactHeight"});
        else AnswerPending();
        Hold(r, Stick(0, 0, {PAD_CONTEXT_USE, PAD_CONTEXT}), 2);
        // A held bumper ejects on the button's release.
        if (std::strcmp(row.Keyword, "BUMPER_COMPRESSION") == 0) Hold(r, Stick(0, 0), 100);
        ASSERT_GE(Reach(r, BUMPERSJUMP, 60), 0) << r.Dump();
        // Once in the air the launching springboard is taken away: the landing is on the floor, or on
        // the second bumper in its place.
        static_cast<Node_Z*>(b->GetNode())->DisableFlag(NODE_COLLIDES);
        r.Pad.clear();
        r.Next = 0;
        s32 touch = -1;
        for (s32 i = 0; i < 200 && touch < 0; ++i) {
            r.Pad.push_back(Stick(0, 0));
            StepAll(BumpDt);
            if (r.M->CurrentState != BUMPERSJUMP || r.M->CurrentAnim == 222) touch = i;
        }
        ASSERT_GE(touch, 0) << r.Dump();
        if (row.Expect == IMPACTFALL) {
            EXPECT_EQ(r.M->CurrentState, IMPACTFALL) << r.Dump();
            continue;
        }
        EXPECT_EQ(CountOf("sound", 13), 1) << r.Dump();
        RigPadFrame after = Stick(row.StickAfter.x, row.StickAfter.z, row.PadAfter);
        if (second) after.Held = {PAD_CONTEXT_USE};
        Hold(r, after, 1);
        Hold(r, Stick(0, 0), 60);
        const s32 got = Until(r, row.Expect, 40);
        EXPECT_GE(got, 0) << r.Dump();
        if (second) {
            EXPECT_EQ(r.M->CurrentBumper.GetValue(), Hdl(second).GetValue());
        }
        if (row.Expect == WAIT) {
            // WAIT only once the landing's 0.3 s are over.
            EXPECT_EQ(r.CountOf(JUMP) + r.CountOf(RUN), 0);
        }
    }
}

TEST_F(CreatureBumperStatesTest, TheChaseCatchesFromEveryBumperState) {
    const MOVE_STATES states[] = {BUMPERSLINK, BUMPERSEJECT, BUMPERSJUMP, BUMPERSCANCEL};
    f32 x = 182.0f;
    s32 k = 0;
    for (MOVE_STATES s : states) {
        SCOPED_TRACE(StateName(s));
        Fresh();
        const std::string name = "BUMPH" + std::to_string(k), object = "HEROH" + std::to_string(k);
        ++k;
        IT_Bumper* b = Bumper(Vec3f(x, 0, 12), Kind("BUMPER_IMMEDIAT", 5.0f), name.c_str());
        Play(b).EjectReady = false;
        x += 2.0f;
        Rig& r = OnBumper(b, object.c_str());
        r.S->Bumper = false;  // no catch of its own: the state is set by name
        StepsAll(2, BumpDt);
        r.M->ForceCurrentState(s);
        r.M->CurrentBumper = Hdl(b);
        StepAll(BumpDt);
        ASSERT_EQ(r.M->CurrentState, s) << r.Dump();
        r.M->EventFlags |= STATE_EVENT_LOW_CHASE_CAUGHT;
        StepAll(BumpDt);
        // The bumper state hands over to IMPACT on this frame; a catch by the chase is a hit that
        // IMPACT turns at once into the fall back to the checkpoint (TELEPORTFALL).
        const RigFrame& caught = r.Frames.back();
        ASSERT_FALSE(caught.Left.empty()) << r.Dump();
        EXPECT_EQ(caught.Left.front(), s) << r.Dump();
        ASSERT_FALSE(caught.Entered.empty()) << r.Dump();
        EXPECT_EQ(caught.Entered.front(), IMPACT) << r.Dump();
        EXPECT_EQ(r.M->CurrentState, TELEPORTFALL) << r.Dump();
    }
}

TEST_F(CreatureBumperStatesTest, TheCancelHopsToItsNodeAndLands) {
    struct Row {
        const char* What;
        bool OntoBumper;
        s32 Expect;
    } const rows[] = {{"onto the floor", false, WAIT}, {"onto another bumper", true, BUMPERSLINK}};
    f32 x = 186.0f;
    s32 k = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        Fresh();
        const std::string name = "BUMPI" + std::to_string(k), object = "HEROI" + std::to_string(k);
        ++k;
        RigBumperSettings s = Kind("BUMPER_IMMEDIAT", 5.0f);
        s.CancelAt = Vec3f(0, 0, 1.5f);
        IT_Bumper* b = Bumper(Vec3f(x, 0, 16), s, name.c_str());
        IT_Bumper* other = row.OntoBumper ? Bumper(Vec3f(x, 0, 17.5f), Kind("BUMPER_IMMEDIAT", 5.0f), (name + "N").c_str()) : nullptr;
        x += 3.0f;
        const Vec3f cancel = static_cast<Node_Z*>(b->CancelPoint)->GetWorldTranslation();
        Rig& r = OnBumper(b, object.c_str());
        r.S->Bumper = false;
        StepsAll(2, BumpDt);
        r.S->Bumper = true;
        r.M->ForceCurrentState(BUMPERSCANCEL);
        r.M->CurrentBumper = Hdl(b);
        const s32 got = Until(r, row.Expect, 200);
        ASSERT_GE(got, 0) << r.Dump();
        EXPECT_EQ(b->Cancels, 1);
        EXPECT_EQ(r.CountOf(BUMPERSCANCEL), 1);
        const Vec3f at = PosOf(r);
        if (other) {
            // Down on the other springboard's square around the node.
            EXPECT_LE(std::fabs(at.z - cancel.z), 0.5f) << r.Dump();
            EXPECT_EQ(r.M->CurrentBumper.GetValue(), Hdl(other).GetValue());
        } else {
            EXPECT_NEAR(at.z, cancel.z, 0.2f) << r.Dump();
        }
    }
}

TEST_F(CreatureBumperStatesTest, AStateEnteredByNameWithoutABumperWaitsOrFalls) {
    const MOVE_STATES states[] = {BUMPERSLINK, BUMPERSEJECT, BUMPERSJUMP, BUMPERSCANCEL};
    f32 z = -5.0f;
    for (MOVE_STATES s : states) {
        for (bool air : {false, true}) {
            SCOPED_TRACE(std::string(StateName(s)) + (air ? " in the air" : " on the ground"));
            Fresh();
            const std::string object = "NOBUMP" + std::to_string(static_cast<s32>(z)) + (air ? "A" : "G");
            Rig& r = Spawn(Hero(), Vec3f(198, air ? 3.0f : 0.0f, z), object.c_str());
            if (!air) StepsAll(2, BumpDt);
            r.M->ForceCurrentState(s);
            r.M->CurrentBumper = IT_BumperHdl();
            StepAll(BumpDt);
            EXPECT_EQ(r.M->CurrentState, air ? FALL : WAIT) << r.Dump();
            z += 1.0f;
        }
    }
}

TEST_F(CreatureBumperStatesTest, ABumperDeletedUnderTheCreatureCountsAsNone) {
    IT_Bumper* b = Bumper(Vec3f(186, 0, 8), Kind("BUMPER_IMMEDIAT", 5.0f), "BUMPSTALE");
    Rig& r = OnBumper(b, "HEROSTALE");
    ASSERT_GE(Until(r, BUMPERSLINK, 10), 0) << r.Dump();
    StepsAll(3, BumpDt);
    ASSERT_EQ(r.M->CurrentState, BUMPERSLINK) << r.Dump();
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(b->GetHandle()));
    StepAll(BumpDt);
    // Linked to the bumper, the creature did not touch it (no ground under its feet): it falls,
    // the handle let go, and comes to rest on what is left of it.
    EXPECT_EQ(r.M->CurrentState, FALL) << r.Dump();
    EXPECT_FALSE(r.M->CurrentBumper.GetPtr());
    s32 wait = -1;
    for (s32 i = 0; i < 60 && wait < 0; ++i) {
        StepAll(BumpDt);
        if (r.M->CurrentState == WAIT) wait = i;
    }
    EXPECT_GE(wait, 0) << r.Dump();
    EXPECT_EQ(r.CountOf(BUMPERSLINK), 1) << r.Dump();
}
