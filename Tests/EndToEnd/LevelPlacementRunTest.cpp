// What the demo disc's two playable levels hold once they run: the demo level and the course are
// each started headless with the trace on, and together their agents (the trace's AGENT lines) and
// the level objects their games read (its PLACED lines) must take in at least one of every item,
// trigger volume and mission kind the game offers a level designer. A missing one is named.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

// The demo level is activated about frame 210, the course before it.
constexpr int kPlacementFrames = 260;

// The agent classes a level can place: the items, and the trigger volumes with the ten zone kinds.
const char* const kAgentClasses[] = {
    "IT_COLLECT_G", "IT_Break", "IT_BREAKBASE_G", "IT_Bumper", "IT_TIMED_PLATFORM_G", "PLTF02_GROUP", "IT_Carrying",
    "IT_Switch", "IT_FISH_G", "IT_BallWalk_G",
    "MissionVolumeAgent_G", "EndMissionVolumeAgent_G", "CheckpointVolAgent_G", "SaveVolumeAgent_G",
    "ChangeLevelVolumeAgent_G", "EvenementVolAgent_G",
    "BehindCameraAgent_G", "CameraFxVolumeAgent_G", "PlatformCameraAgent_G", "WakeUpDynVolAgent_G", "FallVolumeAgent_G",
    "SASVolumeAgent_G", "RaftHideAgent_G", "RaftImmobileAgent_G", "RaftMoveJumpAgent_G", "RaftTourbillonAgent_G",
    "DetectVolumeAgent_G", "HumanSeenVolumeAgent_G", "ConditionVolumeAgent_G", "FlyUpVolumeAgent_G",
    "ImpactVolumeAgent_G", "LightVolumeAgent_G", "FXVolumeAgent_G", "NodeVolumeAgent_G"};

// The level objects the games read from their nodes, and the mission kinds of the volumes (1 to 14
// and 26; the mini-games' own kinds come with their levels).
const char* const kPlacedKinds[] = {
    "CONDITIONS", "SMELLNODES", "PATHGRAPHS", "ROPE", "CLIMB", "POLE", "JUMPPOINTNODE", "JUMPPOINTBONE", "STREAMS",
    "MISSION_TUTORIAL", "MISSION_MINIGAME", "MISSION_CHECK", "MISSION_COLONY", "MISSION_COLLECT",
    "MISSION_COLLECTTRIGGER", "MISSION_GOTO", "MISSION_CHASE", "MISSION_TIMECOUNT", "MISSION_SWITCH",
    "MISSION_CONTAINER", "MISSION_RAFT", "MISSION_DREAM", "MISSION_GLISSADE", "MISSION_PUSHLIFT"};

struct Held {
    std::set<std::string> classes;
    std::map<std::string, int> placed;
    std::string error;
};

// Runs a disc headless for the placement's frames and adds what its trace lists to held.
void Gather(const std::string& disc, Held& held) {
    TempDir dir;
    const std::string trace = dir.Path() + "/trace.txt";
    const progrun::ProgramRun run = progrun::RunHeadless(disc, kPlacementFrames, " --no-raster --trace " + trace);
    if (run.status != 0) {
        held.error += run.err;
        return;
    }
    const traceread::Trace t = traceread::ReadFile(trace);
    if (!t.Ok()) {
        held.error += t.Error;
        return;
    }
    for (const traceread::AgentLine& a : t.Agents) held.classes.insert(a.Class);
    for (const traceread::PlacedLine& p : t.Placed) held.placed[p.What] += p.Count;
    if (t.Placed.empty()) held.error += disc + ": no game was activated in the run\n";
}

std::string CourseStartUp() {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\nCloseBF\n"
           "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE\n";
}

}  // namespace

TEST(LevelPlacementRun, TheDemoLevelAndTheCourseHoldEveryKindOfItemVolumeAndMission) {
    Held held;
    Gather(progrun::DemoDisc(), held);
    progrun::DiscCopy course("placement_course", CourseStartUp());
    Gather(course.root.string(), held);
    ASSERT_TRUE(held.error.empty()) << held.error;

    std::string missing;
    for (const char* c : kAgentClasses)
        if (!held.classes.count(c) && !held.classes.count(traceread::NodeId(c))) missing += std::string(" ") + c;
    for (const char* k : kPlacedKinds)
        if (held.placed[k] <= 0) missing += std::string(" ") + k;
    EXPECT_TRUE(missing.empty()) << "missing from the two levels:" << missing;
}
