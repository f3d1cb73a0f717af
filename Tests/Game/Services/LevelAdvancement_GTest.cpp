// A level's progress: new records, mission lookups and kinds by name, the reset with the kinds
// that keep their missions opened, and the stored poses of agents.
#include <gtest/gtest.h>

#include <cstdio>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"

namespace {

// Checks the progress record of one level, LevelAdvancement_G, from its empty state through
// mission lookups and the reset to the storing of agent poses. Missions are added by kind and
// number or by name, and a name such as MISSION_HEIST3 becomes kind 22 with the zero-based number
// 2. The reset cases also depend on the static MissionManager_G, whose mission info and launch
// flag outlive a test, so changes to them are put back. The pose tests need a live class manager
// and matrix buffer, which the AgentPoses fixture builds before any node or agent and takes down
// after them.
TEST(LevelAdvancement, ANewRecordIsClear) {
    LevelAdvancement_G adv;
    EXPECT_EQ(adv.CollectedBits.GetSize(), 500);
    EXPECT_EQ(adv.CollectedBits.GetNbWords(), 16);
    EXPECT_EQ(adv.BrokenBits.GetSize(), 500);
    EXPECT_EQ(adv.BrokenBits.GetNbWords(), 16);
    EXPECT_EQ(adv.CollectedBits.FindFirstBit(true, 0), -1);
    EXPECT_EQ(adv.BrokenBits.FindFirstBit(true, 0), -1);
    ASSERT_EQ(sizeof adv.SpawnTable, 100u);
    for (u8 b : adv.SpawnTable) EXPECT_EQ(b, 0);
    EXPECT_EQ(adv.AgentPoses.GetSize(), 0);
    EXPECT_EQ(adv.LevelUnlocked, 0);
    EXPECT_EQ(adv.GetNbMission(), 0);
}

TEST(LevelAdvancement, MissionsAreFoundByKindAndNumberAndABadIndexIsNull) {
    LevelAdvancement_G adv;
    MissionDef_G* a = adv.AddMission(7, 0, true);
    MissionDef_G* b = adv.AddMission(7, 1, false);
    MissionDef_G* c = adv.AddMission(Name_Z("MISSION_HEIST3"));
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->IsOpened(true));
    EXPECT_FALSE(b->IsOpened(true));
    // The name is split into a kind and a number counted from zero, so HEIST3 gives number 2, and
    // the record can then be found either by the pair or by the name.
    EXPECT_EQ(c->Type, 22);
    EXPECT_EQ(c->Number, 2);
    EXPECT_EQ(adv.GetMission(7, 1), b);
    EXPECT_EQ(adv.GetMission(22, 2), c);
    EXPECT_EQ(adv.GetMission(7, 2), nullptr);
    EXPECT_EQ(adv.GetMission(Name_Z("MISSION_HEIST3")), c);
    EXPECT_EQ(adv.GetNbMission(), 3);
    EXPECT_EQ(adv.GetMissionId(0), a);
    EXPECT_EQ(adv.GetMissionId(2), c);
    // With three missions the valid indices are 0 to 2, so 3 is the first one past the end.
    for (const s32 bad : {-1, 3, 1000}) EXPECT_EQ(adv.GetMissionId(bad), nullptr) << bad;
    // Launched from the menu, the new record is opened in the menu's flag.
    MissionManager_G::SetMissionLaunchedFrom(1);
    MissionDef_G* d = adv.AddMission(9, 0, true);
    // The flag is static, so it goes back to 0 before the checks and later tests add their
    // missions outside the menu.
    MissionManager_G::SetMissionLaunchedFrom(0);
    EXPECT_EQ(d->MenuOpened, 1);
    EXPECT_EQ(d->Opened, 0);
}

TEST(LevelAdvancement, MissionKindsByNameMatchTheFormattedNames) {
    for (s32 t = 0; t < 37; ++t) {
        const char* kind = LevelAdvancement_G::GetMissionTypeName(t);
        ASSERT_NE(kind, nullptr) << t;
        // The numbers 1 and 24 are the ends of the accepted range and 25 is just past it: 24 gives
        // number 23, while 25 gives kind 38 and number 0, the answer for an unknown name.
        for (const s32 n : {1, 24, 25}) {
            char text[64];
            std::snprintf(text, sizeof text, "MISSION_%s%d", kind, static_cast<int>(n));
            // Both outputs start at -5, which no expected answer uses, so a lookup that left one
            // unwritten would show.
            MISSION_TYPE type = -5;
            s32 number = -5;
            LevelAdvancement_G::GetMissionType(Name_Z(text), type, number);
            // A later kind's name may extend an earlier one's only by letters, never digits, so
            // the first match is the kind itself.
            EXPECT_EQ(type, n <= 24 ? t : 38) << text;
            EXPECT_EQ(number, n <= 24 ? n - 1 : 0) << text;
        }
    }
    MISSION_TYPE type = 0;
    // The 9 must be overwritten with 0, which shows that a failed lookup still writes both
    // outputs.
    s32 number = 9;
    LevelAdvancement_G::GetMissionType(Name_Z("MISSION_NOSUCH1"), type, number);
    EXPECT_EQ(type, 38);
    EXPECT_EQ(number, 0);
    LevelAdvancement_G::GetMissionType(Name_Z("mission_goto3"), type, number);  // names ignore case
    EXPECT_EQ(type, 7);
    EXPECT_EQ(number, 2);
    // The named kinds are 0 to 36, so 37 and -1 are the nearest indices outside them.
    EXPECT_EQ(LevelAdvancement_G::GetMissionTypeName(37), nullptr);
    EXPECT_EQ(LevelAdvancement_G::GetMissionTypeName(-1), nullptr);
}

TEST(LevelAdvancement, ResetClearsTheStoryAndKeepsWhatItsKindKeeps) {
    const struct {
        MISSION_TYPE Type;
        u8 Keep;
    } cases[] = {{3, 0}, {3, 1}, {22, 0}, {22, 1}, {38, 0}};
    for (const auto& c : cases) {
        LevelAdvancement_G adv;
        MissionInfo_G* info = MissionManager_G::GetMissionInfo(c.Type);
        // The mission info is shared by the whole program, so its flag is saved here and restored
        // after the reset. Kind 38 may have no info, hence the null checks.
        const u8 saved = info ? info->KeepOpenedOnReset : 0;
        if (info) info->KeepOpenedOnReset = c.Keep;
        // Added with the launch flag at 0, the mission has its Opened flag set, so the reset has
        // something to clear or keep.
        MissionDef_G* m = adv.AddMission(c.Type, 0, true);
        m->Won = m->Running = 1;
        m->MenuOpened = m->MenuWon = m->MenuRunning = 1;
        m->ExtraFlag = 5;
        m->NbTimesPlayed = 4, m->NbTimesWon = 2;
        m->CurrentScore = 10, m->CurrentTime = 3.0f;
        m->BestScores[1] = 7, m->BestTimes[2] = 8.0f;
        m->BestNames[0].Set("Remy");
        adv.LevelUnlocked = 1;
        // Bit 499 and spawn byte 99 are the last elements of their tables, so a reset that stopped
        // short would leave them set.
        adv.CollectedBits.SetBit(499);
        adv.BrokenBits.SetBit(3);
        adv.SpawnTable[99] = 4;
        adv.AgentPoses.Add();
        adv.ResetAdvancement();
        if (info) info->KeepOpenedOnReset = saved;
        // Of the story flags only Opened depends on the kind: it stays 1 where Keep is 1, while
        // Won and Running are cleared in either case.
        EXPECT_EQ(m->Opened, c.Keep) << c.Type << " " << int(c.Keep);
        EXPECT_EQ(m->Won, 0);
        EXPECT_EQ(m->Running, 0);
        // The menu's three flags and ExtraFlag are outside the story reset and keep their values.
        EXPECT_EQ(m->MenuOpened, 1);
        EXPECT_EQ(m->MenuWon, 1);
        EXPECT_EQ(m->MenuRunning, 1);
        EXPECT_EQ(m->ExtraFlag, 5);
        EXPECT_EQ(m->NbTimesPlayed, 0u);
        EXPECT_EQ(m->NbTimesWon, 0u);
        // Scores and times are cleared to -1 rather than 0, so a result of zero stays distinct
        // from no result.
        EXPECT_EQ(m->CurrentScore.Value, -1);
        EXPECT_EQ(m->CurrentTime.Seconds, -1.0f);
        EXPECT_EQ(m->BestScores[1].Value, -1);
        EXPECT_EQ(m->BestTimes[2].Seconds, -1.0f);
        EXPECT_TRUE(m->BestNames[0].IsEmpty());
        EXPECT_EQ(adv.LevelUnlocked, 0);
        EXPECT_EQ(adv.CollectedBits.FindFirstBit(true, 0), -1);
        EXPECT_EQ(adv.BrokenBits.FindFirstBit(true, 0), -1);
        EXPECT_EQ(adv.SpawnTable[99], 0);
        EXPECT_EQ(adv.AgentPoses.GetSize(), 0);
    }
}

// An agent that lets a test set the inherited Node directly, without loading a scene.
struct PoseAgent : Agent_Z {
    void Bind(const Node_ZHdl& n) { Node = n; }
};

class AgentPoses : public ::testing::Test {
protected:
    void SetUp() override {
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        // Each class is registered after its parent. The first two have no creation function
        // because they serve here only as parents of Node_Z.
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("PoseAgent", "BaseObject_Z", [] { return static_cast<BaseObject_Z*>(new PoseAgent); });
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
    }
    void TearDown() override {
        // The objects are deleted first, through the manager that holds their handles and while
        // the matrix buffer still exists. Records with a null pointer are unused slots and are
        // skipped.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
    }
    // An agent on a fresh node of that name at p.
    Agent_ZHdl MakeAgent(const char* name, const Vec3f& p) {
        Node_ZHdl node = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        PoseAgent* a = static_cast<PoseAgent*>(gData.ClassMgr->NewObject(Name_Z("PoseAgent"), Name_Z(name)).GetPtr());
        // The node must be bound before Move, which reaches it through the agent.
        a->Bind(node);
        Move(Agent_ZHdl(a->GetHandle()), p);
        return Agent_ZHdl(a->GetHandle());
    }
    static Node_Z* NodeOf(const Agent_ZHdl& a) {
        return static_cast<Node_Z*>(static_cast<Agent_Z*>(a.GetPtr())->GetNode().GetPtr());
    }
    static void Move(const Agent_ZHdl& a, const Vec3f& p) {
        Node_Z* n = NodeOf(a);
        n->SetFromWorldTrans(p);
        // The update follows the new translation so that later reads of the world position,
        // including those made when a pose is stored, see the move.
        n->Update();
    }
};

TEST_F(AgentPoses, StoredTwiceKeepsOneRecordWithTheLaterPoseAndRestoresIt) {
    LevelAdvancement_G adv;
    const Agent_ZHdl a = MakeAgent("CHEESE", Vec3f(1, 2, 3));
    const Agent_ZHdl b = MakeAgent("BREAD", Vec3f(4, 5, 6));
    EXPECT_EQ(adv.GetAgentArrayId(a), -1);
    EXPECT_FALSE(adv.RestorePosForAgent(a));  // no record: nothing changes
    EXPECT_FLOAT_EQ(NodeOf(a)->GetWorldTranslation().x, 1.0f);
    adv.StorePosAgent(a);
    adv.StorePosAgent(b);
    Move(a, Vec3f(7, 8, 9));
    // This second store finds the record at index 0 and overwrites it: the count stays 2 and the
    // stored z goes from 3 to 9.
    adv.StorePosAgent(a);
    ASSERT_EQ(adv.AgentPoses.GetSize(), 2);
    EXPECT_EQ(adv.GetAgentArrayId(a), 0);
    EXPECT_EQ(adv.GetAgentArrayId(b), 1);
    EXPECT_EQ(adv.AgentPoses[0].NodeId, Name_Z("CHEESE").ID);
    EXPECT_FLOAT_EQ(adv.AgentPoses[0].Pos.z, 9.0f);
    // The node is moved away from the stored pose first, so the 7 and 9 read below can come only
    // from the record.
    Move(a, Vec3f(0, 0, 0));
    EXPECT_TRUE(adv.RestorePosForAgent(a));
    EXPECT_FLOAT_EQ(NodeOf(a)->GetWorldTranslation().x, 7.0f);
    EXPECT_FLOAT_EQ(NodeOf(a)->GetWorldTranslation().z, 9.0f);
}

TEST_F(AgentPoses, RemovingAnAgentKeepsTheOthersOrder) {
    LevelAdvancement_G adv;
    const Agent_ZHdl a = MakeAgent("A", Vec3f(1, 0, 0));
    const Agent_ZHdl b = MakeAgent("B", Vec3f(2, 0, 0));
    const Agent_ZHdl c = MakeAgent("C", Vec3f(3, 0, 0));
    adv.StorePosAgent(a);
    adv.StorePosAgent(b);
    adv.StorePosAgent(c);
    // Taking out index 1 leaves no gap: C's record goes from index 2 to 1 and the count from 3 to
    // 2.
    adv.RemoveAgent(b);
    ASSERT_EQ(adv.AgentPoses.GetSize(), 2);
    EXPECT_EQ(adv.AgentPoses[0].NodeId, Name_Z("A").ID);
    EXPECT_EQ(adv.AgentPoses[1].NodeId, Name_Z("C").ID);
    EXPECT_EQ(adv.GetAgentArrayId(b), -1);
    adv.RemoveAgent(b);  // no record: nothing
    EXPECT_EQ(adv.AgentPoses.GetSize(), 2);
}

}  // namespace
