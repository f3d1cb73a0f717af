// EvenementVolAgent_G: the keywords and float parameters, the stop rules of Inside, the texts, the
// facing rule, the action input, the previous brother, once or always, movies, cutscenes and the
// switch, Reset and the faults reported (a text id that is no number, a mission that is none).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Characters/QivraneAgent.h"
#include "Game/Characters/QivraneMove.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Items/IT_Switch.h"
#include "Game/Missions/Volumes/EvenementVolAgent_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
// Global so that a test can change the answer of a mission already handed to the mission manager;
// SetUp sets it back to false.
bool gForbid = false;

// A running mission that may forbid the event volumes.
struct ForbiddingMission : MissionTemplate_G {
    bool EvenementVolAgentForbidden(EvenementVolAgent_G*) override { return gForbid; }
};

// The dialogue streams asked for: each a length of 2.5 s.
struct EventStreams : SoundManager_Z {
    s32 PlayStreamSound(const char* name, u32 flags, const Node_ZHdl& node, BoneNode_Z*, const ABC_AgentHdl&, s32) override {
        Played.push_back(name);
        Flags = flags;
        Node = node;
        return 7;
    }
    // Knows only track 7, the number returned by PlayStreamSound. A length of 2.5 therefore shows
    // that the caller passed on the track it was given.
    f32 GetStreamSoundDuration(s32 track) override { return track == 7 ? 2.5f : 0.0f; }
    std::vector<std::string> Played;
    u32 Flags = 0;
    Node_ZHdl Node;
};

// Tests drive a volume by calling its entry points and steps by hand. Texts are read from the
// queued console lines, movies from Ran, and messages the volume sends to itself from its own
// list, where they pile up undelivered.
class EventVolumeTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("EvenementVolAgent_G", "Agent_Z", &EvenementVolAgent_G::NewObject);
        c.RegisterClass("EventPlainAgent", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Agent_Z); });
        Console.AddCommand("ChoosePlayMovie", &RecordRan, "");
        gForbid = false;
        c.RegisterClass("IT_Switch", "Agent_Z", &IT_Switch::NewObject);
    }
    // An event volume at (3, 0, 4) with its lines, floats and sons (made after it), registered.
    EvenementVolAgent_G* Event(const char* name, const char* lines, std::vector<f32> floats = {12.0f},
                               std::vector<LevelObjectEntry> sons = {}, const char* parent = nullptr) {
        // The volume comes first because its sons name it as their parent. The floats are, in
        // order, the text id, the facing rule and the spoken line; the default of 12 alone gives
        // text 12, shown without a facing rule.
        std::vector<LevelObjectEntry> list{{name, parent, LevelObjectEntry::VOLUME, lines, "EvenementVolAgent_G", Vec3f(3, 0, 4), floats}};
        for (LevelObjectEntry& s : sons) list.push_back(s);
        Build(list);
        auto* v = AgentOn<EvenementVolAgent_G>(name);
        // Only the volume is registered; a son with an agent of its own, such as a switch, is left
        // to the test.
        if (v) {
            Game_ZHdl g = Game;
            v->RegisterWithGame(g);
        }
        return v;
    }
    // The main player at (3, 0, 2), turned by angle (radians) about the vertical from +z.
    Player_G* Hero(f32 angle = 0.0f) {
        Player_G* p = MainPlayer(Vec3f(3, 0, 2));
        if (Node_Z* n = p ? static_cast<Node_Z*>(p->GetNode().GetPtr()) : nullptr) {
            // A turn about the vertical, with half the angle in each term. The volume lies 2 units
            // ahead along +z, so angle 0 looks straight at it and pi (cosine 0, sine 1) looks
            // straight away.
            n->SetRotation(Quat(std::cos(angle / 2), 0.0f, std::sin(angle / 2), 0.0f));
            // Carries the new rotation through to the node, so that the facing rule does not work
            // with the old one.
            n->Changed();
            n->Update();
        }
        return p;
    }
    // Writes the button's state straight into the player's command, where it stays until the next
    // call. Nothing happens if the move is of another type.
    static void Press(Player_G* p, bool down) {
        if (auto* m = dynamic_cast<CreaturesMove_G*>(p->GetObjectMove().GetPtr())) m->Command.Button(PAD_CONTEXT).Pressed = down ? 1 : 0;
    }
    static Agent_ZHdl Hdl(BaseObject_Z* a) { return Agent_ZHdl(a->GetHandle()); }
    static bool Hidden(const Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN) != 0; }
    static s32 Reports(const AssertCapture& c, const char* part) {
        s32 n = 0;
        for (const AssertRecord& r : c.records) n += r.message.find(part) != std::string::npos;
        return n;
    }
    // Nothing delivers the messages in these tests, so each one sent stays in the list and the
    // count only grows.
    static s32 Incoming(const EvenementVolAgent_G* v, int msg) {
        s32 n = 0;
        for (const ABC_Message* m = v->GetIncomingMessages(); m; m = m->Next) n += m->Msg == msg;
        return n;
    }
    s32 Texts() const {
        s32 n = 0;
        // rfind with position 0 matches only at the start of the line. Both the information box
        // and the in-game text count.
        for (const std::string& l : Queued()) n += l.rfind("AddTextInfos", 0) == 0 || l.rfind("AddInGameTextInfos", 0) == 0;
        return n;
    }
};
}  // namespace

TEST_F(EventVolumeTest, TheKeywordsAndTheFloatParametersReachTheirFields) {
    EvenementVolAgent_G* v = Event("EV", "active_if_previous_done\nACTION_DANS_VOLUME\nALWAYS_ACTIVE\nINACTIVE_IN_MISSION\nSWITCH_MODE\nINGAME_TEXT_NO_QIVRANE",
                                   {2.6f, 2e-6f, 1.0f});
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->ActiveIfPreviousDone && v->ActionInVolume && v->AlwaysActive && v->InactiveInMission && v->SwitchMode && v->InGameText);
    // The id is rounded to the nearest whole number: 2.6 gives 3, and 2.4 in the table below gives
    // 2. A negative value such as -0.7 gives 0, which means no text.
    EXPECT_EQ(v->TextId, 3);
    EXPECT_TRUE(v->FacingRequired);
    EXPECT_TRUE(v->SpokenText);
    const struct {
        f32 Text, Facing, Spoken;
        s32 Id;
        bool Face, Speak;
    } floats[] = {{2.4f, 1e-6f, 0.999f, 2, false, false}, {-0.7f, 0.0f, 2.0f, 0, false, false}, {0.0f, 0.5f, 1.0f, 0, true, true}};
    // The rows sit at the edges of the rules: facing is off at 1e-6 and on at the 2e-6 used above,
    // while the spoken line is on at 1.0 but off at both 0.999 and 2.0.
    for (const auto& f : floats) {
        Made.clear();
        EvenementVolAgent_G* w = Event("EF", "", {f.Text, f.Facing, f.Spoken});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->TextId, f.Id);
        EXPECT_EQ(w->FacingRequired, f.Face);
        EXPECT_EQ(w->SpokenText, f.Speak);
        EXPECT_FALSE(w->ActionInVolume || w->AlwaysActive || w->SwitchMode);
    }
}

TEST_F(EventVolumeTest, BadLevelDataIsReportedAndTheVolumeRunsOn) {
    // Opened before the volume is made, because both faults are reported while it is built and
    // registered.
    AssertCapture capture;
    EvenementVolAgent_G* v = Event("EV", "ONLYWHENMISSION LEVEL MISSION_GOTO9", {NAN});
    Player_G* p = Hero();
    ASSERT_TRUE(v && p);
    // NaN has no integer value, and converting it is undefined in C++, so it must be caught before
    // the rounding; the id falls back to 0.
    EXPECT_EQ(v->TextId, 0);
    EXPECT_EQ(v->OnlyWhenMission, nullptr);
    EXPECT_EQ(Reports(capture, "text id is no number"), 1);
    EXPECT_EQ(Reports(capture, "ONLYWHENMISSION names no mission"), 1);
    // A mission name that is not found leaves no restriction: the volume still fires, merely
    // without a text.
    v->DelayedEntering(Hdl(p));
    EXPECT_EQ(Texts(), 0);
    EXPECT_EQ(v->Firings, 1);
}

TEST_F(EventVolumeTest, InsideStopsForAMissionNotRunningAForbiddingMissionAndASecondContact) {
    // Has to exist before the volume is made, since the ONLYWHENMISSION line is resolved to this
    // pointer by the time Event returns.
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO, 1);
    // Waiting for the action input, the volume keeps the player inside until it leaves.
    EvenementVolAgent_G* v = Event("EV", "ONLYWHENMISSION LEVEL MISSION_GOTO1\nACTION_DANS_VOLUME");
    Player_G* p = Hero();
    ASSERT_TRUE(v && p && def);
    EXPECT_EQ(v->OnlyWhenMission, def);
    v->Inside(Hdl(p));
    EXPECT_EQ(Texts(), 0);  // the mission does not run
    auto* m = new ForbiddingMission;
    // The definition ties the mission to the volume's line: once appended, it counts as the
    // running mission the volume waits for.
    m->MissionDef = def;
    Missions()->AppendMission(m);
    gForbid = true;
    // The mission runs now, so only its refusal stops the volume. The refused contact must not
    // count as a stay, or the next call would show nothing.
    v->Inside(Hdl(p));
    EXPECT_EQ(Texts(), 0);
    gForbid = false;
    v->Inside(Hdl(p));
    EXPECT_EQ(Queued(), (std::vector<std::string>{"AddTextInfos -1 12"}));
    v->Inside(Hdl(p));  // the same stay
    EXPECT_EQ(Texts(), 1);
    // Takes the player off the list of agents inside; without this the next contact would still
    // belong to the old stay.
    v->Exiting(Hdl(p));
    v->Inside(Hdl(p));  // a new stay
    EXPECT_EQ(Texts(), 2);
    // An enemy is no player.
    Build({{"E", nullptr, LevelObjectEntry::NODE, nullptr, "EventPlainAgent"}});
    AgentOn<Agent_Z>("E")->EnableKindFlag(KIND_ENEMY);
    v->Inside(Hdl(AgentOn<Agent_Z>("E")));
    EXPECT_EQ(Texts(), 2);
    // Only the player is on the list: the enemy was turned away before being added.
    EXPECT_EQ(v->AgentsInside.GetSize(), 1);
}

TEST_F(EventVolumeTest, AnAlwaysActiveVolumeShowsItsTextOnEveryEntryAndAnotherOnlyOnce) {
    for (const bool always : {true, false}) {
        SCOPED_TRACE(always);
        Made.clear();
        // The queue is shared by both cases, so the lines of the first would be counted in the
        // second.
        ClearQueue();
        EvenementVolAgent_G* v = Event("EV", always ? "ALWAYS_ACTIVE\nINGAME_TEXT_NO_QIVRANE" : "INGAME_TEXT_NO_QIVRANE");
        Player_G* p = Hero();
        ASSERT_TRUE(v && p);
        for (s32 i = 0; i < 3; ++i) {
            // Each pass is a complete stay. Without ALWAYS_ACTIVE the first one fires and sets
            // Done, and the next two are ignored, which leaves one text instead of three.
            v->DelayedEntering(Hdl(p));
            v->Exiting(Hdl(p));
        }
        EXPECT_EQ(Texts(), always ? 3 : 1);
        EXPECT_EQ(Queued().front(), "AddInGameTextInfos 12 1.000000");
        // Being done and being hidden go together after a firing; an always active volume is
        // neither.
        EXPECT_EQ(v->Done, !always);
        EXPECT_EQ(Hidden(Named("EV")), !always);
        // Reset shows the node again, and a done volume stays done.
        v->Reset();
        EXPECT_FALSE(Hidden(Named("EV")));
        // The node is visible again, so for the volume that fires once it is Done alone that stops
        // this fourth entry.
        v->DelayedEntering(Hdl(p));
        EXPECT_EQ(Texts(), always ? 4 : 1);
    }
}

TEST_F(EventVolumeTest, WithFacingRequiredAPlayerTurnedAwaySeesNothing) {
    // Text 7 with the facing rule on. ALWAYS_ACTIVE is needed because the first entry fires, and
    // the volume would otherwise be done before the second.
    EvenementVolAgent_G* v = Event("EV", "ALWAYS_ACTIVE", {7.0f, 1.0f});
    Player_G* away = Hero(3.14159265f);
    ASSERT_TRUE(v && away);
    v->DelayedEntering(Hdl(away));
    EXPECT_EQ(Texts(), 0);
    EXPECT_EQ(v->Firings, 1);  // the volume fires all the same
    v->Exiting(Hdl(away));
    // Half a radian off the straight line still counts as facing: the cosine is about 0.88.
    Player_G* facing = Hero(0.5f);
    v->DelayedEntering(Hdl(facing));
    EXPECT_EQ(Queued(), (std::vector<std::string>{"AddTextInfos -1 7"}));
}

TEST_F(EventVolumeTest, TheInformationBoxNamesTheCompanionWhenItIsAvailable) {
    LevelData_G* sw = Scripts->AddLevelData();
    sw->LevelName.StrCpy("SW");
    // The unlocked level SW is enough to make the companion available for the box, although no
    // companion agent exists here. The first number of the line then becomes 165 instead of -1.
    sw->GetAdvancement()->LevelUnlocked = 1;
    EvenementVolAgent_G* v = Event("EV", "");
    Player_G* p = Hero();
    ASSERT_TRUE(v && p);
    v->DelayedEntering(Hdl(p));
    EXPECT_EQ(Queued(), (std::vector<std::string>{"AddTextInfos 165 12"}));
}

TEST_F(EventVolumeTest, TheSpokenLineNeedsTheCompanion) {
    EvenementVolAgent_G* v = Event("EV", "", {4.0f, 0.0f, 1.0f});
    Player_G* p = Hero();
    ASSERT_TRUE(v && p);
    v->DelayedEntering(Hdl(p));
    EXPECT_EQ(Texts(), 0);  // spoken, never shown; the companion is not available
    // A line that cannot be spoken does not hold the volume back.
    EXPECT_EQ(v->Firings, 1);
}

TEST_F(EventVolumeTest, TheSpokenLinePlaysOnTheMainPlayerAndGivesTheCompanionItsLength) {
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("GameLogicAgent_G", "Agent_Z", &GameLogicAgent_G::NewObject);
    c.RegisterClass("QivraneAgent", "MovingAgent_Z", &QivraneAgent::NewObject);
    c.RegisterClass("QivraneMove", "LodMove_Z", &QivraneMove::NewObject);
    LevelData_G* sw = Scripts->AddLevelData();
    sw->LevelName.StrCpy("SW");
    sw->GetAdvancement()->LevelUnlocked = 1;
    auto* logic = dynamic_cast<GameLogicAgent_G*>(c.NewObject(Name_Z("GameLogicAgent_G")).GetPtr());
    auto* chef = dynamic_cast<MovingAgent_Z*>(c.NewObject(Name_Z("QivraneAgent")).GetPtr());
    ASSERT_TRUE(logic && chef);
    // The script manager reaches the companion's move through its logic agent, so the agent is
    // added and given its CompanionAgent before GetQivraneMove is asked.
    Scripts->AddLogicAgent(LogicAgent_GHdl(logic->GetHandle()), Game);
    logic->CompanionAgent = Agent_ZHdl(chef->GetHandle());
    auto* companion = dynamic_cast<QivraneMove*>(Scripts->GetQivraneMove().GetPtr());
    ASSERT_NE(companion, nullptr);
    EventStreams streams;
    SoundManager_Z* saved = gData.SoundMgr;
    // The recorder is a local object, so the global pointer may refer to it only while this test
    // runs; the saved manager is put back once the line has played.
    gData.SoundMgr = &streams;
    EvenementVolAgent_G* v = Event("EV", "ALWAYS_ACTIVE", {4.0f, 0.0f, 1.0f});
    Player_G* p = Hero();
    ASSERT_TRUE(v && p);
    // Busy (already showing): nothing.
    companion->Active = 1;
    v->DelayedEntering(Hdl(p));
    // Ends the stay, so that the next entry is a new one. The volume fired in silence, and only
    // ALWAYS_ACTIVE lets it fire again.
    v->Exiting(Hdl(p));
    EXPECT_TRUE(streams.Played.empty());
    companion->Active = 0;
    v->DelayedEntering(Hdl(p));
    gData.SoundMgr = saved;
    // The stream's name is built from the text id, here 4.
    EXPECT_EQ(streams.Played, (std::vector<std::string>{"TT 4"}));
    EXPECT_EQ(streams.Flags, 15u);
    EXPECT_EQ(streams.Node.GetPtr(), p->GetNode().GetPtr());
    EXPECT_EQ(companion->Active, 1);
    // The length of track 7 reaches the companion, which is marked as active and speaking for that
    // time.
    EXPECT_EQ(companion->SpeechLeft, 2.5f);
    EXPECT_EQ(companion->Speaking, 1);
    EXPECT_EQ(Texts(), 0);  // spoken, not shown
}

TEST_F(EventVolumeTest, TheActionInputFiresOnlyForAPlayerFacingTheVolume) {
    EvenementVolAgent_G* v = Event("EV", "ACTION_DANS_VOLUME");
    Player_G* p = Hero(3.14159265f);
    ASSERT_TRUE(v && p);
    // Entering shows the text at once but does not fire. It puts the player on the list, starts
    // the behaviour and sends the first action message.
    v->DelayedEntering(Hdl(p));
    EXPECT_EQ(Texts(), 1);  // the text on entry
    EXPECT_EQ(v->Firings, 0);
    EXPECT_EQ(Incoming(v, EVENT_VOLUME_ACTION_MESSAGE), 1);
    const ABC_Behavior* b = v->GetBehavior(ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvCheckActionDansVolume));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsActive());
    // Back turned, pressing: waits, the message sent again.
    Press(p, true);
    // True means keep waiting. Each waiting step sends the message again, which is what brings
    // about the next check; without it the wait would stall.
    EXPECT_TRUE(v->CheckActionStep());
    EXPECT_EQ(Incoming(v, EVENT_VOLUME_ACTION_MESSAGE), 2);
    // Facing (dot above 0.2), not pressing: waits.
    Node_Z* n = static_cast<Node_Z*>(p->GetNode().GetPtr());
    n->SetRotation(Quat(std::cos(0.6f), 0.0f, std::sin(0.6f), 0.0f));  // 1.2 rad: dot 0.36
    n->Changed();
    n->Update();
    Press(p, false);
    EXPECT_TRUE(v->CheckActionStep());
    EXPECT_EQ(v->Firings, 0);
    // Facing and pressing: fires, hides, the list empties and the behaviour ends.
    Press(p, true);
    // False ends the behaviour, and no further message is needed because the volume has fired.
    EXPECT_FALSE(v->CheckActionStep());
    EXPECT_EQ(v->Firings, 1);
    EXPECT_TRUE(v->Done);
    EXPECT_EQ(v->AgentsInside.GetSize(), 0);
    // An empty list ends the wait without a second firing, even though the button is still held.
    EXPECT_FALSE(v->CheckActionStep());  // nobody waits
}

TEST_F(EventVolumeTest, AVolumeAfterItsPreviousBrotherFiresOnlyOnceThatOneIsHidden) {
    Build({{"ROOM", nullptr, LevelObjectEntry::NODE}});
    // A son added later comes first among its brothers.
    EvenementVolAgent_G* v = Event("EV", "ACTIVE_IF_PREVIOUS_DONE", {12.0f}, {{"FIRST", "ROOM", LevelObjectEntry::NODE}}, "ROOM");
    Player_G* p = Hero();
    ASSERT_TRUE(v && p);
    // The rule looks at the node just before the volume's own, so the test depends on FIRST
    // standing there.
    ASSERT_EQ(Named("EV")->GetPrevious(), Named("FIRST"));
    v->DelayedEntering(Hdl(p));
    v->Exiting(Hdl(p));
    v->DelayedEntering(Hdl(p));
    v->Exiting(Hdl(p));
    // Waiting for the brother holds back the firing only. Since the volume is not done, it shows
    // its text again on each new stay.
    EXPECT_EQ(Texts(), 2);  // the text on each entry
    EXPECT_EQ(v->Firings, 0);
    // Hidden is what counts as done for the brother. A volume that fires once hides its own node,
    // so volumes placed one after another can fire in sequence.
    Named("FIRST")->Hide(false);
    v->DelayedEntering(Hdl(p));
    EXPECT_EQ(v->Firings, 1);
    EXPECT_TRUE(v->Done);
}

TEST_F(EventVolumeTest, FiringPlaysItsMoviesAndCutscenesAndFlipsTheSwitchChild) {
    LevelData_G* level = static_cast<LevelData_G*>(Scripts->GetCurrentLevelData());
    level->AddRtc("SHOWN");
    // The lines mix good and bad entries: the unknown cutscene and the movie word A.B are passed
    // over, and LAST after them still plays. The switch sits under HOLDER, so it has to be
    // searched for below the direct sons.
    EvenementVolAgent_G* v = Event("EV", "SWITCH_MODE\nALWAYS_ACTIVE\nPLAYMPEG CLIP\nPLAYRTC NOSUCH\nPLAYMPEG A.B\nPLAYMPEG LAST", {0.0f},
                                   {{"HOLDER", "EV", LevelObjectEntry::NODE}, {"SWITCH", "HOLDER", LevelObjectEntry::NODE, "SETMAXPOS 3\nSETACTPOS 0", "IT_Switch"}});
    // Registered by hand, because Event registers only the volume itself.
    if (auto* s = AgentOn<IT_Switch>("SWITCH")) {
        Game_ZHdl g = Game;
        s->RegisterWithGame(g);
    }
    Player_G* p = Hero();
    ASSERT_TRUE(v && p);
    AssertCapture capture;
    v->DelayedEntering(Hdl(p));
    EXPECT_EQ(Ran, (std::vector<std::string>{"ChoosePlayMovie CLIP", "ChoosePlayMovie LAST"}));
    EXPECT_EQ(Reports(capture, "is no name"), 1);
    EXPECT_EQ(LevelAgent()->FadeAfterRtc, 0);  // no cutscene of that name
    IT_Switch* sw = AgentOn<IT_Switch>("SWITCH");
    ASSERT_NE(sw, nullptr);
    // SETMAXPOS 3 gives three positions, 0 to 2, so the highest one is 2.
    EXPECT_EQ(sw->GetMaxPos(), 2);
    EXPECT_EQ(sw->GetCurrentPos(), 1);  // one use from position 0
    EXPECT_EQ(Texts(), 0);  // text id 0
    // Without a SWITCH child the switch is left alone.
    Made.clear();
    EvenementVolAgent_G* w = Event("EW", "SWITCH_MODE\nPLAYRTC shown", {0.0f});
    ASSERT_NE(w, nullptr);
    w->DelayedEntering(Hdl(p));
    EXPECT_EQ(sw->GetCurrentPos(), 1);
    // The flag was still 0 after the unknown name NOSUCH, so 1 shows that this cutscene was found
    // and accepted: shown matches SHOWN.
    EXPECT_EQ(LevelAgent()->FadeAfterRtc, 1);  // the level's cutscene, any case
}

TEST_F(EventVolumeTest, TheExplosionWaitFiresOnceTheWatchedAgentHidesWithoutTheNodesLines) {
    EvenementVolAgent_G* v = Event("EV", "PLAYMPEG CLIP", {0.0f});
    Build({{"BOMB", nullptr, LevelObjectEntry::NODE, nullptr, "EventPlainAgent"}});
    auto* bomb = AgentOn<Agent_Z>("BOMB");
    ASSERT_TRUE(v && bomb);
    // Never activated by the volume itself: no behaviour record, nothing sent.
    EXPECT_EQ(v->GetBehavior(ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvWaitExplosion)), nullptr);
    // Set by hand, since the volume does not choose an agent to watch by itself here.
    v->WatchedAgent = Hdl(bomb);
    // While the watched agent's node is visible the step returns true and sends its message again,
    // in the manner of the action wait.
    EXPECT_TRUE(v->WaitExplosionStep());
    EXPECT_EQ(Incoming(v, EVENT_VOLUME_EXPLOSION_MESSAGE), 1);
    EXPECT_EQ(v->Firings, 0);
    // Hiding the node is the sign the wait looks for; the agent itself still exists.
    Named("BOMB")->Hide(false);
    EXPECT_FALSE(v->WaitExplosionStep());
    EXPECT_EQ(v->Firings, 1);
    EXPECT_TRUE(v->Done);
    // This way of firing marks the volume as done but skips the movie lines that an entry would
    // have played.
    EXPECT_TRUE(Ran.empty());  // no PLAYMPEG
    // Reset clears the watched agent; done stays.
    v->Reset();
    EXPECT_FALSE(v->WatchedAgent.IsValid());
    EXPECT_TRUE(v->Done);
}
