// Timed platforms (the collapse, the opening, the recovery and the next cycle) and platform
// groups (the shared length, the phase of the shared clock, suspend and restore).
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Game/Items/IT_TIMED_PLATFORM_G.h"
#include "Game/Items/PLTF02_GROUP.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ItemsFixture.h"

namespace {
// Lets a test fill the animation tables by hand, so a group can find an animation of a chosen
// length with no resource loaded. The fixture installs one as gData.AnimationMgr for the length of
// a test.
struct PlatformAnimClasses : AnimationManager_Z {
    s32 AddClass(const Name_Z& name) {
        s32 id = -1;
        GetClassID(name, name, id, true);
        return id;
    }
    // The table is keyed by the animation's index within its class and holds the handle's raw
    // value. cls indexes m_Classes directly, so it must be an id that AddClass returned.
    void Put(s32 cls, s32 index, const BaseObject_ZHdl& anim) { m_Classes[cls].Table.Insert(S32Hash_Z{index, anim.GetValue()}); }
};

// A group whose animation class a test gives.
struct TestGroup : PLTF02_GROUP {
    static BaseObject_Z* New() { return new TestGroup; }
    // Call this before RegisterWithGame, because registration reads the class's animation 0 to
    // settle the group's length and start time.
    void UseClass(s32 c) { AnimClass = c; }
};

// Swaps in a hand-filled animation manager and resets the length state that groups share through
// statics, so that no test inherits the length set by an earlier one.
class TimedPlatformTest : public ItemsTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        ItemsTest::RegisterMore(c);
        c.RegisterClass("TestGroup", "PLTF02_GROUP", TestGroup::New);
        if (c.GetClassIndex(Name_Z("Animation_Z")) < 0) c.RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
    }
    void SetUp() override {
        ItemsTest::SetUp();
        SavedAnims = gData.AnimationMgr;
        gData.AnimationMgr = &Anims;
        // Below zero means no group has set the shared length yet; the first group with a length
        // above zero replaces it.
        PLTF02_GROUP::animDefaultDuration = -1.0f;
        PLTF02_GROUP::lengthReported = false;
    }
    void TearDown() override {
        // The global pointer must leave Anims before the fixture, which owns it, is destroyed.
        gData.AnimationMgr = SavedAnims;
        PLTF02_GROUP::animDefaultDuration = -1.0f;
        ItemsTest::TearDown();
    }
    // Builds a node that starts solid and ties platform and node to each other before registering.
    // Returns null if the agent is not of the expected class, so callers check the result.
    IT_TIMED_PLATFORM_G* Platform(const char* name) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
        Node_Z* node = Named(name);
        node->EnableFlag(NODE_COLLIDES);
        auto* p = dynamic_cast<IT_TIMED_PLATFORM_G*>(scripts->NewAgent(Name_Z("IT_TIMED_PLATFORM_G"), nullptr).GetPtr());
        if (!p) return nullptr;
        Node_ZHdl h = H(node);
        p->UseNode(h);
        node->SetAgent(Agent_ZHdl(p->GetHandle()));
        p->RegisterWithGame(Game);
        return p;
    }
    // A group on its own node; its class gets an animation 0 of the length (below 0: none).
    TestGroup* Group(const char* name, f32 length) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
        Node_Z* node = Named(name);
        auto* g = static_cast<TestGroup*>(gData.ClassMgr->NewObject(Name_Z("TestGroup"), Name_Z(name)).GetPtr());
        Node_ZHdl h = H(node);
        g->UseNode(h);
        const s32 cls = Anims.AddClass(Name_Z(name));
        if (length >= 0.0f) {
            BaseObject_ZHdl a = gData.ClassMgr->NewObject(Name_Z("Animation_Z"), Name_Z("ANIM"));
            static_cast<Animation_Z*>(a.GetPtr())->Duration = length;
            Anims.Put(cls, 0, a);
        }
        // The group is returned unregistered, which lets the caller set the clock first.
        g->UseClass(cls);
        return g;
    }
    // The script manager runs for the seconds, in steps of 0.1 s.
    void Run(f32 seconds) {
        // The small margin absorbs the rounding of the summed steps, so that Run(1.0f) makes ten
        // updates and not an eleventh.
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += 0.1f) scripts->Update(0.1f);
    }
    static bool Solid(Agent_Z* a) { return (static_cast<Node_Z*>(a->GetNode())->GetFlag() & NODE_COLLIDES) != 0; }

    PlatformAnimClasses Anims;
    AnimationManager_Z* SavedAnims = nullptr;
};
}  // namespace

// Times below count from the step: still solid at 0.8 s, open at 1.2 s and 4.7 s, solid again at
// 5.2 s.
TEST_F(TimedPlatformTest, ThePlatformGivesWayAfterASecondAndRecoversAtFive) {
    IT_TIMED_PLATFORM_G* p = Platform("PLAT");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->HasFlag(TIMED_PLATFORM_KIND_FLAG));
    Run(1.0f);
    EXPECT_EQ(p->GetLastAnim(), -1);
    p->Receive(TIMED_PLATFORM_MSG_STEPPED, BaseObject_ZHdl(), -1612.0f);
    // An update of zero seconds lets the step take effect without using up any of the cycle's
    // time.
    scripts->Update(0.0f);
    EXPECT_EQ(p->GetLastAnim(), TIMED_PLATFORM_ANIM_COLLAPSE);
    EXPECT_TRUE(Solid(p));
    Run(0.8f);
    EXPECT_TRUE(Solid(p));
    // A second step during the cycle changes nothing.
    p->Receive(TIMED_PLATFORM_MSG_STEPPED, BaseObject_ZHdl(), -1612.0f);
    // Had the second step at 0.8 s restarted the cycle, the platform would still be solid here, at
    // 1.2 s.
    Run(0.4f);
    EXPECT_FALSE(Solid(p));
    EXPECT_EQ(p->GetLastAnim(), TIMED_PLATFORM_ANIM_COLLAPSE);
    Run(3.5f);
    EXPECT_FALSE(Solid(p));
    Run(0.5f);
    EXPECT_TRUE(Solid(p));
    EXPECT_EQ(p->GetLastAnim(), TIMED_PLATFORM_ANIM_RECOVER);
    // Exactly one of the two behaviours is active; which one depends on the update the recovery
    // fell in, so only the sum is checked.
    EXPECT_EQ(p->CheckPlayer(BHV_IS_ACTIVE, nullptr) + p->CheckRespawn(BHV_IS_ACTIVE, nullptr), 1);
    // Without a recovery animation it is ready at once: the next step starts a new cycle.
    Run(0.3f);
    EXPECT_EQ(p->CheckPlayer(BHV_IS_ACTIVE, nullptr), 1);
    EXPECT_EQ(p->CheckRespawn(BHV_IS_ACTIVE, nullptr), 0);
    p->Receive(TIMED_PLATFORM_MSG_STEPPED, BaseObject_ZHdl(), -1612.0f);
    scripts->Update(0.0f);
    EXPECT_EQ(p->GetLastAnim(), TIMED_PLATFORM_ANIM_COLLAPSE);
    Run(1.2f);
    EXPECT_FALSE(Solid(p));
}

TEST_F(TimedPlatformTest, TheFirstGroupSetsTheSharedLengthAndLaterOnesStartInPhase) {
    ScriptManager_G& s = *Scripts;
    s.PlatformPhaseTime = 0.0f;
    s.PlatformAnimLength = 0.0f;
    TestGroup* none = Group("G_NONE", -1.0f);
    none->RegisterWithGame(Game);
    EXPECT_LT(PLTF02_GROUP::animDefaultDuration, 0.0f);
    EXPECT_LT(none->GetSynchroTime(), 0.0f);  // plays nothing
    s.UpdatePlatForms(1.0f);
    EXPECT_FLOAT_EQ(s.PlatformPhaseTime, 0.0f);  // the clock waits for a length
    TestGroup* first = Group("G_FIRST", 4.0f);
    first->RegisterWithGame(Game);
    EXPECT_FLOAT_EQ(PLTF02_GROUP::animDefaultDuration, 4.0f);
    EXPECT_FLOAT_EQ(s.PlatformAnimLength, 4.0f);
    EXPECT_FLOAT_EQ(first->GetSynchroTime(), 0.0f);
    // A shorter group starts at the clock less its length, once, even past twice its length.
    const struct {
        // Clock 3.5 with length 1.5 gives 2.0, not the 0.5 of a full wrap. A clock equal to the
        // length is left as it is, and the 6.0 group does not replace the shared 4.0.
        f32 Clock, Length, Start;
    } cases[] = {{3.5f, 1.5f, 2.0f}, {1.0f, 1.5f, 1.0f}, {3.0f, 6.0f, 3.0f}, {1.5f, 1.5f, 1.5f}};
    s32 n = 0;
    for (const auto& c : cases) {
        s.PlatformPhaseTime = c.Clock;
        TestGroup* g = Group(("G_" + std::to_string(n++)).c_str(), c.Length);
        g->RegisterWithGame(Game);
        EXPECT_FLOAT_EQ(g->GetSynchroTime(), c.Start) << c.Clock << " " << c.Length;
        EXPECT_FLOAT_EQ(PLTF02_GROUP::animDefaultDuration, 4.0f);
    }
}

// The zero-length groups leave the shared length unset, so the later group of 2.0 can still
// provide it. Two such groups yield a single report.
TEST_F(TimedPlatformTest, AZeroLengthIsNeverTheSharedOneAndIsReportedOnce) {
    AssertCapture capture;
    Group("G_ZERO", 0.0f)->RegisterWithGame(Game);
    Group("G_ZERO2", 0.0f)->RegisterWithGame(Game);
    EXPECT_LT(PLTF02_GROUP::animDefaultDuration, 0.0f);
    EXPECT_EQ(capture.records.size(), 1u);
    Group("G_TWO", 2.0f)->RegisterWithGame(Game);
    EXPECT_FLOAT_EQ(PLTF02_GROUP::animDefaultDuration, 2.0f);
}

TEST_F(TimedPlatformTest, ASuspendedGroupJumpsToTheClocksPhaseWhenRestored) {
    ScriptManager_G& s = *Scripts;
    s.PlatformPhaseTime = 0.5f;
    TestGroup* g = Group("G_SUS", 2.0f);
    g->RegisterWithGame(Game);
    EXPECT_FLOAT_EQ(g->GetSynchroTime(), 0.5f);
    // Marked at construction: the first restore re-synchronises, a second does not.
    s.PlatformPhaseTime = 1.0f;
    g->Restore();
    EXPECT_FLOAT_EQ(g->GetSynchroTime(), 1.0f);
    s.PlatformPhaseTime = 1.5f;
    g->Restore();
    EXPECT_FLOAT_EQ(g->GetSynchroTime(), 1.0f);
    g->Suspend();
    // The clock wraps at the shared length of 2.0: 1.5 + 0.75 = 2.25, which becomes 0.25.
    s.UpdatePlatForms(0.75f);
    g->Restore();
    EXPECT_FLOAT_EQ(g->GetSynchroTime(), 0.25f);
}
