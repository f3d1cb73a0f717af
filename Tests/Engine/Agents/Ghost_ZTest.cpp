// Ghost_Z: recording a node frame by frame, the best recording, playback with the table slerp, and
// the recording file (its bytes, the round trip, and files that do not hold together).
#include "Engine/Agents/Ghost_Z.h"
#include "Engine/Agents/SelfRunning_Z.h"
#include "Engine/Anim/Keyframer_Z.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/File_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/GhostRecordWriter.h"
#include "Tests/Support/TempDisc.h"

namespace {

// A recorder that logs the order of its frame's steps and answers a player state.
struct LoggingGhost : Ghost_Z {
    static BaseObject_Z* New() { return new LoggingGhost; }
    // The letter is added before the base call, so Order shows the sequence in which the steps
    // begin.
    void Save(f32 dt) override {
        Order += "S";
        Ghost_Z::Save(dt);
    }
    void Play(f32 dt) override {
        Order += "P";
        Ghost_Z::Play(dt);
    }
    // Replaces the base answer altogether and keeps the time it was asked for, so a test can check
    // both how often and when the question came.
    s32 GetPlayerState(f32 time) override {
        Asked.push_back(time);
        return Answer;
    }
    std::string Order;
    std::vector<f32> Asked;
    // Wider than one byte on purpose: the ghost keeps only the low byte, 0x34.
    s32 Answer = 0x1234;
};

// Both the cosine and the sine of 45 degrees, the half angle of a quarter turn.
const f32 kHalf = std::sqrt(0.5f);
// The Quat constructor takes w first, then x, y and z.
const Quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
const Quat kY90(kHalf, 0.0f, kHalf, 0.0f);

// Compares the bytes instead of using ==, so 0.0 and -0.0 differ and a NaN equals its own copy.
bool SameBits(f32 a, f32 b) { return std::memcmp(&a, &b, 4) == 0; }
bool SameBits(const Vec3f& a, const Vec3f& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(const Quat& a, const Quat& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}
bool SameBits(const NodeState& a, const NodeState& b) {
    return SameBits(a.Time, b.Time) && SameBits(a.Position, b.Position) && SameBits(a.Rotation, b.Rotation);
}

// The record keeps the rotation as x, y, z, w, while the Quat constructor starts with w, so the
// components are passed by name.
GhostRecordState State(float t, Vec3f p, const Quat& q) { return {t, p.x, p.y, p.z, q.x, q.y, q.z, q.w}; }

// Slerp in double precision, the shorter way.
Quat ReferenceSlerp(const Quat& a, Quat b, double u) {
    // The dot product is the cosine of the angle between the two quaternions; its sign tells which
    // way round is shorter.
    double d = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    // b and -b are the same rotation, so turning a negative dot positive by negating b picks the
    // shorter arc without changing the end.
    if (d < 0) {
        d = -d;
        b = Quat(-b.w, -b.x, -b.y, -b.z);
    }
    // Rounding can lift the dot of two unit quaternions just above 1, where acos gives NaN, hence
    // the min. The two rotations must differ, because the weights are divided by sin(th).
    const double th = std::acos(std::min(d, 1.0));
    const double s0 = std::sin((1 - u) * th) / std::sin(th), s1 = std::sin(u * th) / std::sin(th);
    return Quat(float(a.w * s0 + b.w * s1), float(a.x * s0 + b.x * s1), float(a.y * s0 + b.y * s1),
                float(a.z * s0 + b.z * s1));
}

// Compares component by component, so q and -q do not count as near although they are the same
// rotation. A test that uses this also checks the sign.
void ExpectNear(const Quat& q, const Quat& r, float tol, const std::string& what) {
    EXPECT_NEAR(q.x, r.x, tol) << what;
    EXPECT_NEAR(q.y, r.y, tol) << what;
    EXPECT_NEAR(q.z, r.z, tol) << what;
    EXPECT_NEAR(q.w, r.w, tol) << what;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class GhostTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The class manager comes from SceneTest::SetUp, so the base call has to come first.
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("PlayAnim_Z", "Manipulator_Z", PlayAnim_Z::NewObject);
        c.RegisterClass("Ghost_Z", "Manipulator_Z", Ghost_Z::NewObject);
        c.RegisterClass("LoggingGhost", "Ghost_Z", LoggingGhost::New);
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        // Both folders are the same one, so a file that a test writes can be opened again for
        // reading.
        FileHdl_Z::SetHostFolders(disc.Outside().c_str(), disc.Outside().c_str());
    }
    void TearDown() override {
        // The folder settings are dropped while disc, which owns the strings they were given,
        // still exists.
        FileHdl_Z::SetHostFolders(nullptr, nullptr);
        // The ghosts and their players are deleted while the manipulator manager still exists. The
        // null check also skips slots already emptied by an earlier deletion.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ManipulatorMgr;
        gData.ManipulatorMgr = nullptr;
        SceneTest::TearDown();
    }

    // Null when the class made is not a T, which the tests catch with ASSERT_NE where it matters.
    template <class T = Ghost_Z> T* NewGhost(const char* cls = "Ghost_Z") {
        return dynamic_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z("GHOST")).GetPtr());
    }
    // A root node placed at p, turned by q, its world transform up to date.
    Node_Z* Placed(const char* name, Vec3f p, const Quat& q) {
        Node_Z* n = NewNode(name);
        Place(n, p, q);
        return n;
    }
    static void Place(Node_Z* n, Vec3f p, const Quat& q) {
        n->SetTranslation(p);
        n->SetRotation(q);
        // Changed and Update both follow the new values, because the recorder reads the world
        // transform and would otherwise see the old place.
        n->Changed();
        n->Update();
    }
    // Goes through the manager instead of calling the ghost, so time, recording and playback
    // advance together as in a running game.
    void Frame(f32 dt) { gData.ManipulatorMgr->Update(dt); }

    static bool Load(Ghost_Z& g, const std::vector<uint8_t>& bytes) {
        File_Z f;
        // The file reads straight from the vector's memory, so bytes must outlive the load; it
        // does, as the load ends before this returns.
        f.Init(static_cast<s32>(bytes.size()), reinterpret_cast<const char*>(bytes.data()));
        return g.LoadFromFile(f);
    }
    // Saves into the output folder and answers the bytes written.
    std::vector<uint8_t> Saved(Ghost_Z& g, bool& ok) {
        File_Z f;
        EXPECT_TRUE(f.Open("ghost.rev", FILE_WRITE));
        ok = g.SaveToFile(f);
        // Closed before the bytes are read back, so that everything written is on disk.
        f.Close();
        // Read with a standard stream and not with File_Z, so a fault shared by its reading and
        // writing cannot hide. The file opened as ghost.rev is found under its upper-case name.
        std::ifstream in(disc.Outside() + "/GHOST.REV", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    TempDisc disc;
};

// ---- the recorder and its player ----

TEST_F(GhostTest, StartsIdleWithItsPlayerMadeByClassNameAndMarksIt) {
    Ghost_Z* g = NewGhost();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetFlags(), 0);
    EXPECT_EQ(g->GetCursor(), 0);
    EXPECT_FALSE(g->IsActive());
    EXPECT_EQ(g->GetGroup(), ag_no_group);
    EXPECT_EQ(g->GetRecording().GetSize(), 0);
    EXPECT_EQ(g->GetBest().GetSize(), 0);
    // A handle value of 0 means that no node has been set.
    EXPECT_EQ(g->GetRecordedNode().GetValue(), 0u);
    EXPECT_EQ(g->GetGhostNode().GetValue(), 0u);
    const BaseObject_ZHdl player = g->GetPlayer();
    ASSERT_TRUE(player.IsValid());
    EXPECT_EQ(gData.ClassMgr->GetClassName(player), Name_Z("PlayAnim_Z"));
    EXPECT_EQ(player->GetName(), Name_Z("Ghost_PlayAnim"));
    EXPECT_NE(dynamic_cast<PlayAnim_Z*>(player.GetPtr()), nullptr);

    // Clears the marks of earlier passes, so the first MarkHandles below has something new to mark
    // and answers true.
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(g->MarkHandles());
    EXPECT_EQ(gData.ClassMgr->IsMarked(player), HandleRec_Z::MARKED);
    EXPECT_FALSE(g->MarkHandles());  // already marked in this pass
}

TEST_F(GhostTest, StartSaveRecordsHeartbeatTimesFromZeroAndTheWorldStateEachFrame) {
    Node_Z* runner = Placed("RUNNER", Vec3f(1, 2, 3), kY90);
    Ghost_Z* g = NewGhost();
    // A time other than zero, so the check below proves that StartSave sets it back.
    g->SetTime(7.0f);
    ASSERT_TRUE(g->StartSave(H(runner)));
    EXPECT_TRUE(g->IsActive());
    EXPECT_EQ(g->GetTime(), 0.0f);
    EXPECT_EQ(g->GetFlags(), Ghost_Z::GHOST_RECORDING);
    EXPECT_EQ(g->GetRecordedNode().GetValue(), H(runner).GetValue());

    // The time advances before the state is stored, so the first state carries 0.25 and not 0.0.
    Frame(0.25f);
    const Quat turned(0.8f, 0.6f, 0.0f, 0.0f);
    Place(runner, Vec3f(-4, 5, 6.5f), turned);
    Frame(0.5f);

    const Ghost_Z::StateArray& r = g->GetRecording();
    ASSERT_EQ(r.GetSize(), 2);
    EXPECT_EQ(r[0].Time, 0.25f);
    // 0.25 + 0.5 is exact in binary, which allows a comparison without a tolerance.
    EXPECT_EQ(r[1].Time, 0.75f);
    EXPECT_TRUE(SameBits(r[0].Position, Vec3f(1, 2, 3)));
    EXPECT_TRUE(SameBits(r[1].Position, Vec3f(-4, 5, 6.5f)));
    EXPECT_TRUE(SameBits(r[1].Position, runner->GetWorldTranslation()));
    ExpectNear(r[0].Rotation, kY90, 1e-6f, "first");
    // The stored rotation is the one the node answers for the world, so it matches that to the
    // bit, but matches the quaternion given to the node only within a tolerance.
    EXPECT_TRUE(SameBits(r[1].Rotation, runner->GetRotInWorld()));
    ExpectNear(r[1].Rotation, turned, 1e-6f, "second");

    // A new recording starts empty at time 0.0.
    ASSERT_TRUE(g->StartSave(H(runner)));
    // The recorder was still running with two states when StartSave was called again, so the size
    // of 0 shows that they were dropped.
    EXPECT_EQ(g->GetRecording().GetSize(), 0);
    Frame(0.125f);
    ASSERT_EQ(g->GetRecording().GetSize(), 1);
    EXPECT_EQ(g->GetRecording()[0].Time, 0.125f);
}

TEST_F(GhostTest, StartSaveOnANodeThatNoLongerResolvesOnlyReplacesTheRecordedNode) {
    Node_Z* runner = Placed("RUNNER", Vec3f(1, 2, 3), kIdentity);
    Node_Z* gone = NewNode("GONE");
    const Node_ZHdl goneHdl = H(gone);
    // The handle keeps its value after the deletion but no longer leads to a node, which is the
    // situation the test needs.
    gData.ClassMgr->DeleteHandle(goneHdl);
    ASSERT_FALSE(goneHdl.IsValid());

    Ghost_Z* g = NewGhost();
    ASSERT_TRUE(g->StartSave(H(runner)));
    Frame(0.5f);
    Frame(0.5f);
    // The handle is stored even though the call fails. The two recorded states, the time of 1.0,
    // the flag and the activity stay as they were.
    EXPECT_FALSE(g->StartSave(goneHdl));
    EXPECT_EQ(g->GetRecordedNode().GetValue(), goneHdl.GetValue());
    EXPECT_EQ(g->GetRecording().GetSize(), 2);
    EXPECT_EQ(g->GetTime(), 1.0f);
    EXPECT_EQ(g->GetFlags(), Ghost_Z::GHOST_RECORDING);
    EXPECT_TRUE(g->IsActive());
    // The frames that follow add nothing while the recorded node does not resolve.
    Frame(0.5f);
    EXPECT_EQ(g->GetRecording().GetSize(), 2);

    // On a recorder that never started, the failed call must not set the flag or activate it
    // either.
    Ghost_Z* idle = NewGhost();
    EXPECT_FALSE(idle->StartSave(goneHdl));
    EXPECT_EQ(idle->GetFlags(), 0);
    EXPECT_FALSE(idle->IsActive());
}

TEST_F(GhostTest, UpdateBestGhostCopiesTheCurrentRecordingWhateverItHolds) {
    Node_Z* runner = Placed("RUNNER", Vec3f(0, 0, 0), kIdentity);
    Ghost_Z* g = NewGhost();
    ASSERT_TRUE(g->StartSave(H(runner)));
    // Three frames with a different position each, so a copy that mixed up the states would show.
    for (int i = 1; i <= 3; ++i) {
        Place(runner, Vec3f(float(i), 0, 0), kIdentity);
        Frame(0.5f);
    }
    const struct {
        bool emptyFirst;
        int size;
    } cases[] = {{false, 3}, {true, 0}};
    // The order matters, as both cases use the same ghost: the first copies three states, then the
    // emptied recording replaces them. The copy is not a contest, so an empty recording also
    // overwrites a full best one.
    for (const auto& c : cases) {
        if (c.emptyFirst) g->ResetGhost();
        g->UpdateBestGhost();
        ASSERT_EQ(g->GetBest().GetSize(), c.size);
        for (int i = 0; i < c.size; ++i) EXPECT_TRUE(SameBits(g->GetBest()[i], g->GetRecording()[i]));
    }
}

TEST_F(GhostTest, ResetTakesThePlayedGhostOutOfTheTreeAndEndsBoth) {
    Node_Z* runner = Placed("RUNNER", Vec3f(0, 0, 0), kIdentity);
    // The ghost's node hangs under a parent, so its removal can be seen from both sides.
    Node_Z* parent = InWorld(NewNode("P"));
    Node_Z* ghostNode = NewNode("G", parent);
    Ghost_Z* g = NewGhost();
    ASSERT_TRUE(g->StartSave(H(runner)));
    Frame(0.5f);
    g->UpdateBestGhost();
    // Playing starts while the recording goes on, so both flags are set and Reset has to end both.
    g->StartPlay(H(ghostNode));
    EXPECT_EQ(g->GetFlags(), Ghost_Z::GHOST_PLAYING | Ghost_Z::GHOST_RECORDING);
    g->Reset();
    EXPECT_EQ(ghostNode->GetParent(), nullptr);
    EXPECT_EQ(parent->GetHeadSon(), nullptr);
    EXPECT_EQ(g->GetFlags(), 0);
    EXPECT_EQ(g->GetRecordedNode().GetValue(), 0u);
    EXPECT_EQ(g->GetGhostNode().GetValue(), 0u);
    EXPECT_FALSE(g->IsActive());
    EXPECT_EQ(g->GetBest().GetSize(), 1);  // the recordings stay
    // A recorder that only records leaves every node where it is.
    Node_Z* other = NewNode("O", parent);
    // Only recording this time: the node is recorded and not played, so Reset must not detach it.
    ASSERT_TRUE(g->StartSave(H(other)));
    g->Reset();
    EXPECT_EQ(other->GetParent(), parent);
}

// ---- playback ----

TEST_F(GhostTest, SlerpIsExactAtItsEndsAndTakesTheShortWay) {
    // Both have unit length (0.64 + 0.36 = 1) and their dot product is 0.48, an angle of about 61
    // degrees, well away from the case where the reference would divide by zero.
    const Quat a(0.8f, 0.6f, 0.0f, 0.0f), b(0.6f, 0.0f, 0.0f, 0.8f);
    // At 0 and 1 the inputs must come back unchanged to the bit, with no rounding from the
    // interpolation.
    EXPECT_TRUE(SameBits(KeySlerp_Z(a, b, 0.0f), a));
    EXPECT_TRUE(SameBits(KeySlerp_Z(a, b, 1.0f), b));
    // The slerp under test works from a table, so between the ends it is held to the exact formula
    // only within 0.002.
    for (float u : {0.1f, 0.25f, 0.5f, 0.9f}) ExpectNear(KeySlerp_Z(a, b, u), ReferenceSlerp(a, b, u), 2e-3f, "u");
    // q and -q (all four components) are one rotation: no turn at all between them.
    const Quat minusA(-a.w, -a.x, -a.y, -a.z);
    // The dot product is -1. Once the sign is turned the angle is zero, so the result has to be a
    // itself and not a division by zero.
    ExpectNear(KeySlerp_Z(a, minusA, 0.5f), a, 1e-6f, "q, -q");
    // The identity to -Y90 goes the short way: half of it is +Y45, not the long way round.
    const Quat minusY90(-kY90.w, -kY90.x, -kY90.y, -kY90.z);
    // The dot product is about -0.707. On the short way half the turn has w = cos(22.5 degrees),
    // about 0.924; the long way would give about 0.383, so the bound of 0.9 tells them apart.
    const Quat half = KeySlerp_Z(kIdentity, minusY90, 0.5f);
    EXPECT_GT(half.w, 0.9f);
    ExpectNear(half, Quat(std::cos(0.3926991f), 0.0f, std::sin(0.3926991f), 0.0f), 2e-3f, "short way");
}

TEST_F(GhostTest, PlaybackFollowsTheBestRecordingForward) {
    const Quat minusIdentity(-1.0f, 0.0f, 0.0f, 0.0f);
    // 0.3926991 is pi/8, the half angle of a 45 degree turn.
    const Quat y45(std::cos(0.3926991f), 0.0f, std::sin(0.3926991f), 0.0f);
    Ghost_Z* g = NewGhost();
    // The last two states share the time 4.0 but differ in place and rotation, so the cases can
    // tell which of them is used.
    ASSERT_TRUE(Load(*g, GhostRecordBytes({State(1.0f, Vec3f(0, 0, 0), kIdentity),
                                           State(2.0f, Vec3f(10, 20, 30), kY90),
                                           State(4.0f, Vec3f(10, 20, 50), minusIdentity),
                                           State(4.0f, Vec3f(7, 7, 7), kY90)})));
    Node_Z* ghostNode = NewNode("G");
    g->StartPlay(H(ghostNode));
    EXPECT_EQ(g->GetFlags(), Ghost_Z::GHOST_PLAYING);
    EXPECT_EQ(g->GetCursor(), 0);
    EXPECT_FALSE(g->IsActive());  // the caller activates it

    struct Case {
        float time;
        int cursor;
        Vec3f position;
        Quat rotation;
        bool exact;
        const char* what;
    };
    // The cases run in this order on one ghost, and the cursor carries over from each to the next.
    // At 1.5 it stands on state 1 with ratio (1.5 - 1) / (2 - 1) = 0.5, giving (5, 10, 15). At 3.0
    // it stands on state 2 with ratio (3 - 2) / (4 - 2) = 0.5, giving z = 40. At 4.0 it stays
    // there, and only a later time moves it to state 3.
    const Case cases[] = {
        {0.5f, 0, Vec3f(0, 0, 0), kIdentity, true, "before the first state"},
        {1.0f, 0, Vec3f(0, 0, 0), kIdentity, true, "on the first state"},
        {1.5f, 1, Vec3f(5, 10, 15), y45, false, "half way, slerped"},
        {2.0f, 1, Vec3f(10, 20, 30), kY90, true, "on a state: ratio 1"},
        {3.0f, 2, Vec3f(10, 20, 40), y45, false, "towards a negated quaternion: the short way"},
        {4.0f, 2, Vec3f(10, 20, 50), minusIdentity, true, "on a state shared with the next one"},
        {9.0f, 3, Vec3f(7, 7, 7), kY90, true, "past the last: the later of equal times"},
        {1.5f, 3, Vec3f(7, 7, 7), kY90, true, "back in time: the cursor stays"},
    };
    for (const Case& c : cases) {
        // The time is set by hand and Play is called directly, so the manager adds nothing to it
        // and the ghost need not be active.
        g->SetTime(c.time);
        g->Play(0.0f);
        EXPECT_EQ(g->GetCursor(), c.cursor) << c.what;
        // On a state, before the first and past the last, the stored values must arrive to the
        // bit; only the half-way cases depend on interpolation.
        if (c.exact) {
            EXPECT_TRUE(SameBits(ghostNode->GetTranslation(), c.position)) << c.what;
            EXPECT_TRUE(SameBits(ghostNode->GetRotation(), c.rotation)) << c.what;
        } else {
            EXPECT_FLOAT_EQ(ghostNode->GetTranslation().x, c.position.x) << c.what;
            EXPECT_FLOAT_EQ(ghostNode->GetTranslation().y, c.position.y) << c.what;
            EXPECT_FLOAT_EQ(ghostNode->GetTranslation().z, c.position.z) << c.what;
            ExpectNear(ghostNode->GetRotation(), c.rotation, 2e-3f, c.what);
        }
    }
}

TEST_F(GhostTest, PlaybackUnderAParentPlacesTheGhostInTheWorld) {
    Ghost_Z* g = NewGhost();
    ASSERT_TRUE(Load(*g, GhostRecordBytes({State(0.0f, Vec3f(3, 4, 5), kY90)})));
    Node_Z* parent = Placed("P", Vec3f(1, 1, 1), kIdentity);
    Node_Z* ghostNode = NewNode("G", parent);
    g->StartPlay(H(ghostNode));
    // The state is a world position, so under the unturned parent at (1, 1, 1) the node's own
    // translation has to become (2, 3, 4) for the world to show (3, 4, 5).
    g->Play(0.0f);
    // Refreshes the world transforms from the parent down before they are read.
    parent->Update();
    EXPECT_FLOAT_EQ(ghostNode->GetWorldTranslation().x, 3.0f);
    EXPECT_FLOAT_EQ(ghostNode->GetWorldTranslation().y, 4.0f);
    EXPECT_FLOAT_EQ(ghostNode->GetWorldTranslation().z, 5.0f);
    ExpectNear(ghostNode->GetRotInWorld(), kY90, 1e-6f, "world rotation");
}

TEST_F(GhostTest, EachPlayedFrameAsksThePlayerStateOnceAndARecordingFrameRecordsFirst) {
    Node_Z* runner = Placed("RUNNER", Vec3f(0, 0, 0), kIdentity);
    Node_Z* ghostNode = NewNode("G");
    LoggingGhost* g = NewGhost<LoggingGhost>("LoggingGhost");
    ASSERT_NE(g, nullptr);
    // StartSave also activates the ghost, so the frames below reach it without a call to Activate.
    ASSERT_TRUE(g->StartSave(H(runner)));
    Frame(0.5f);
    EXPECT_EQ(g->Order, "S");
    EXPECT_TRUE(g->Asked.empty());  // not playing: never asked

    g->UpdateBestGhost();
    g->StartPlay(H(ghostNode));
    Frame(0.25f);
    Frame(0.25f);
    // One S from the frame before playing began, then SP for each of the two frames that both
    // record and play.
    EXPECT_EQ(g->Order, "SSPSP");
    ASSERT_EQ(g->Asked.size(), 2u);
    // The player state is asked for at the time already advanced for the frame: 0.5 + 0.25, then
    // 0.75 + 0.25.
    EXPECT_EQ(g->Asked[0], 0.75f);
    EXPECT_EQ(g->Asked[1], 1.0f);
    EXPECT_EQ(g->GetStoredPlayerState(), 0x34);  // the low byte

    // An empty best recording leaves the ghost alone and still asks.
    Place(ghostNode, Vec3f(9, 9, 9), kIdentity);
    // Reset ends recording and playing but keeps the recordings. ResetGhost then empties the
    // current one, and UpdateBestGhost copies that emptiness into the best.
    g->Reset();
    g->ResetGhost();
    g->UpdateBestGhost();
    g->StartPlay(H(ghostNode));
    // Needed because Reset deactivated the ghost and StartPlay does not activate it.
    g->Activate();
    // Its low byte is 0, so the stored state has to change from 0x34 to 0, which proves that it
    // was written again in this frame.
    g->Answer = 0x200;
    Frame(0.25f);
    EXPECT_EQ(g->Asked.size(), 3u);
    EXPECT_EQ(g->GetStoredPlayerState(), 0x00);
    EXPECT_TRUE(SameBits(ghostNode->GetTranslation(), Vec3f(9, 9, 9)));
    EXPECT_EQ(g->GetCursor(), 0);
}

// ---- the recording file ----

TEST_F(GhostTest, SaveWritesTheCountAndEachStateBigEndian) {
    Node_Z* runner = Placed("RUNNER", Vec3f(0, 0, 0), kIdentity);
    Ghost_Z* g = NewGhost();
    bool ok = false;
    // An empty recording is still a valid file: a count of zero in four bytes and nothing after
    // it.
    EXPECT_EQ(Saved(*g, ok), std::vector<uint8_t>({0, 0, 0, 0}));
    EXPECT_TRUE(ok);

    ASSERT_TRUE(g->StartSave(H(runner)));
    std::vector<GhostRecordState> expected;
    const Quat turns[] = {kIdentity, kY90, Quat(0.8f, 0.6f, 0.0f, 0.0f), Quat(0.6f, 0.0f, 0.0f, -0.8f), kIdentity};
    for (int i = 0; i < 5; ++i) {
        Place(runner, Vec3f(0.5f * float(i), -1.25f, 100.0f + float(i)), turns[i]);
        Frame(0.5f);
        // Built from what the node answers for the world and not from the values set above, since
        // the rotation may differ from those in its last bits. Indexing by i relies on each frame
        // having added exactly one state.
        expected.push_back(State(g->GetRecording()[i].Time, runner->GetWorldTranslation(), runner->GetRotInWorld()));
    }
    // SaveToFile writes the best recording, so the current one has to be copied there first.
    g->UpdateBestGhost();
    const std::vector<uint8_t> bytes = Saved(*g, ok);
    EXPECT_TRUE(ok);
    // Four bytes of count and five states of eight 4-byte floats: 4 + 5 * 32 = 164.
    EXPECT_EQ(bytes.size(), 164u);
    EXPECT_EQ(bytes, GhostRecordBytes(expected));
    // The first record starts with the time 0.5 as a big-endian float.
    ASSERT_GE(bytes.size(), 8u);
    // The count 5 comes first, then 0x3F000000, which is 0.5 as an IEEE 754 float.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), std::vector<uint8_t>({0, 0, 0, 5, 0x3F, 0, 0, 0}));
}

TEST_F(GhostTest, TheRoundTripIsExactToTheBitThroughMemoryAndHandleFiles) {
    // The smallest denormal, together with the negative zeros below, would be lost by any step
    // that does arithmetic on the values or flushes tiny ones to zero.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const std::vector<uint8_t> source = GhostRecordBytes({
        State(-0.0f, Vec3f(-0.0f, 0.0f, tiny), Quat(-0.0f, 1.0f, -0.0f, 0.0f)),
        State(0.1f, Vec3f(1e30f, -1e-30f, 3.14159f), Quat(0.5f, -0.5f, 0.5f, -0.5f)),
        State(0.1f, Vec3f(-7.0f, 8.0f, -9.0f), kY90),
    });
    Ghost_Z* g = NewGhost();
    ASSERT_TRUE(Load(*g, source));
    ASSERT_EQ(g->GetBest().GetSize(), 3);
    // -0.0 == 0.0 is true, so only the sign bit shows that the negative zero survived.
    EXPECT_TRUE(std::signbit(g->GetBest()[0].Time));
    EXPECT_TRUE(std::signbit(g->GetBest()[0].Rotation.w));
    bool ok = false;
    // Beyond the comparison, this call leaves ghost.rev in the output folder for the loop below to
    // read.
    EXPECT_EQ(Saved(*g, ok), source);
    EXPECT_TRUE(ok);

    // The same file is read with and without FILE_HANDLE, as the loader must give the same states
    // either way.
    for (const u32 flags : {FILE_READ, FILE_READ | FILE_HANDLE}) {
        Ghost_Z* again = NewGhost();
        File_Z f;
        ASSERT_TRUE(f.Open("ghost.rev", flags)) << flags;
        ASSERT_TRUE(again->LoadFromFile(f)) << flags;
        ASSERT_EQ(again->GetBest().GetSize(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(again->GetBest()[i], g->GetBest()[i])) << flags << " " << i;
    }
}

TEST_F(GhostTest, AFileThatDoesNotHoldTogetherIsReportedOnceAndChangesNothing) {
    const std::vector<GhostRecordState> two = {State(0.5f, Vec3f(1, 2, 3), kIdentity), State(1.0f, Vec3f(4, 5, 6), kY90)};
    const std::vector<uint8_t> whole = GhostRecordBytes(two);
    // Two states: 4 + 2 * 32 = 68 bytes, so the loop below tries each shorter length from 0 to 67.
    ASSERT_EQ(whole.size(), 68u);
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // This includes cuts that fall on a boundary: at 36 bytes the first state is complete, yet the
    // count still promises two, so the file must be refused.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(whole.begin(), whole.begin() + cut)});
    cases.push_back({"a count beyond the file", GhostRecordBytes(two, 3)});
    // As a signed 32-bit number this count is negative, and multiplied by 32 in 32 bits it wraps
    // to 0, so a careless size check would let it through.
    cases.push_back({"a count of 2^31", GhostRecordBytes(two, int64_t(1) << 31)});
    // Read as signed this is -1, which a check for an upper limit alone would accept.
    cases.push_back({"a count of 2^32 - 1", GhostRecordBytes(two, 0xFFFFFFFFll)});
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    cases.push_back({"a NaN time", GhostRecordBytes({two[0], State(nan, Vec3f(4, 5, 6), kY90)})});
    cases.push_back({"an infinite coordinate", GhostRecordBytes({State(0.5f, Vec3f(1, -inf, 3), kIdentity), two[1]})});
    // w is the last float of a state, so this NaN sits at the very end of the file: all values
    // have to be checked, not just the first ones.
    cases.push_back({"a NaN rotation", GhostRecordBytes({two[0], State(1.0f, Vec3f(4, 5, 6), Quat(nan, 0, 0, 0))})});

    Ghost_Z* g = NewGhost();
    // A good recording is loaded first, so that a failed load which cleared or half filled the
    // best recording would be noticed.
    const std::vector<uint8_t> kept = GhostRecordBytes({State(9.0f, Vec3f(-1, -2, -3), kY90)});
    ASSERT_TRUE(Load(*g, kept));
    const NodeState before = g->GetBest()[0];
    for (const Case& c : cases) {
        // A new capture for each case, so the count of 1 below belongs to this load alone.
        ReportCapture report;
        EXPECT_FALSE(Load(*g, c.bytes)) << c.what;
        EXPECT_EQ(Count(report.Text(), "Ghost_Z: recording"), 1u) << c.what << ": " << report.Text();
        ASSERT_EQ(g->GetBest().GetSize(), 1) << c.what;
        EXPECT_TRUE(SameBits(g->GetBest()[0], before)) << c.what;
    }
    // The whole file loads.
    EXPECT_TRUE(Load(*g, whole));
    // After all the refusals a good file still replaces the kept recording, so a failed load does
    // not block later ones.
    EXPECT_EQ(g->GetBest().GetSize(), 2);
}

TEST_F(GhostTest, AFileWhoseFirstWriteFailsMakesSaveFail) {
    Ghost_Z* g = NewGhost();
    // Tried with an empty recording and with one state, because the count is written in both cases
    // and its failure alone must make the save fail.
    for (const bool withStates : {false, true}) {
        if (withStates) {
            ASSERT_TRUE(Load(*g, GhostRecordBytes({State(0.5f, Vec3f(1, 2, 3), kIdentity)})));
        }
        File_Z notOpen;  // no handle: every write fails
        ReportCapture report;
        EXPECT_FALSE(g->SaveToFile(notOpen)) << withStates;
        // One report per save: after the first failed write the states must not each add another.
        EXPECT_EQ(Count(report.Text(), "Ghost_Z: recording"), 1u) << report.Text();
    }
}

// The program's own class table builds both recorders by name, the node-state recorder with its
// skeletal animation player.
TEST(GhostRegistry, TheProgramsClassTableBuildsBothRecorders) {
    // This test has no fixture, so it makes its own class manager and resets the program state
    // before and after.
    ResetProgramState();
    gData.ClassMgr = new ClassManager_Z;
    RegisterClasses();
    const BaseObject_ZHdl ghost = gData.ClassMgr->NewObject("Ghost_Z");
    const BaseObject_ZHdl demo = gData.ClassMgr->NewObject("SelfRunning_Z");
    Ghost_Z* g = dynamic_cast<Ghost_Z*>(ghost.GetPtr());
    ASSERT_NE(g, nullptr);
    EXPECT_NE(dynamic_cast<SelfRunning_Z*>(demo.GetPtr()), nullptr);
    // The ghost makes its player by class name, so this also proves that the program's table
    // registers PlayAnim_Z.
    EXPECT_NE(dynamic_cast<PlayAnim_Z*>(g->GetPlayer().GetPtr()), nullptr);
    // Asks the registry for the parent given at registration, which is separate from the C++
    // inheritance that the casts above check.
    EXPECT_TRUE(gData.ClassMgr->IsObjectInherit(Name_Z("Ghost_Z"), Name_Z("Manipulator_Z")));
    EXPECT_TRUE(gData.ClassMgr->IsObjectInherit(Name_Z("SelfRunning_Z"), Name_Z("Manipulator_Z")));
    // The objects are deleted through the class manager, so this has to come before the manager
    // itself is deleted.
    for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
        if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
    delete gData.ClassMgr;
    gData.ClassMgr = nullptr;
    ResetProgramState();
}

}  // namespace
