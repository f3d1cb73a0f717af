// The player character's spoken lines: which group is wanted, what holds a line back, what a said
// line sets, and stopping the last line without moving its group's cycle.
#include <string>
#include <vector>

#include "Game/Characters/GuardAgent_G.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Framework/DialogGroup_G.h"
#include "Game/Framework/ServicesForCreatures_G.h"
#include "Tests/Game/Creatures/CreatureBonesFixture.h"

namespace {
// Follows a spoken line from the choice of its group to the stream that is started and stopped, on
// heroes built by the bones fixture. A group becomes the mover's WantedDialog, either through
// CreatureWantGroupDialog or set by the test, and CreaturePlayDialog turns it into a stream
// request that a recording sound manager answers. The mover's cooldown, last group and last track,
// with the group's pause timer and index, carry state from call to call, so the tests set and read
// them directly. The last test goes through the installed hook tables instead and takes them down
// again.
struct SpeakingHero : Player_G {
    static BaseObject_Z* New() { return new SpeakingHero; }
    // The one answer that differs from Player_G: the row that uses plain Player_G expects no line
    // at all.
    bool HasKavo() override { return true; }
};

// The streams asked for and stopped.
struct StreamRecorder : SoundManager_Z {
    s32 PlayStreamSound(const char* name, u32, const Node_ZHdl&, BoneNode_Z* bone, const ABC_AgentHdl&, s32) override {
        Played.push_back(name);
        Bones.push_back(bone);
        // The name is pushed first, so the first track is 1 + 10 = 11, a number that cannot be
        // mistaken for a count or an index.
        return static_cast<s32>(Played.size()) + 10;
    }
    void StopStreamSound(s32 track, f32) override { Stopped.push_back(track); }
    std::vector<std::string> Played;
    std::vector<BoneNode_Z*> Bones;
    std::vector<s32> Stopped;
};

class ServicesForCreaturesTest : public CreatureBonesTest {
protected:
    void SetUp() override {
        CreatureBonesTest::SetUp();
        gData.ClassMgr->RegisterClass("SpeakingHero", "Player_G", SpeakingHero::New);
        gData.ClassMgr->RegisterClass("DialogGroup_G", "BaseObject_Z", DialogGroup_G::NewObject);
        // A fixed seed keeps the chance draws the same from run to run.
        InitRandom(3);
    }
    DialogGroup_GHdl Group(const char* name, std::vector<s32> texts, f32 chance = 1.0f, f32 priority = 0.0f,
                           bool forced = false) {
        DialogGroup_GHdl h(gData.ClassMgr->NewObject("DialogGroup_G"));
        DialogGroup_G* g = static_cast<DialogGroup_G*>(h.GetPtr());
        if (!g) return h;
        g->GroupName = Name_Z(name);
        g->Chance = chance;
        g->Priority = priority;
        g->Forced = forced ? 1 : 0;
        // The two pauses differ so that a test can tell which one went to the mover and which to
        // the group.
        g->SpeakerPause = 3.0f;
        g->GroupPause = 7.0f;
        for (const s32 t : texts) g->AddTT(t);
        // Speaking advances the index before it reads the text. With two texts the index starts at
        // 1 and wraps to 0; an empty group starts at -1.
        g->CurrentIndex = static_cast<s32>(texts.size()) - 1;  // the next text is the first
        return h;
    }
    static DialogGroup_G* G(const DialogGroup_GHdl& h) { return static_cast<DialogGroup_G*>(h.GetPtr()); }
    CreaturesMove_G* Hero(const char* cls = "SpeakingHero", s32 bones = BoneCount) {
        Creatures_G* p = NewBodyCreature<Creatures_G>(cls, Vec3f(0, 0, 0), bones);
        if (!p) return nullptr;
        CreaturesMove_G* m = p->GetCreatureMove();
        m->UpdateFastPtrs();
        // WAIT is a state in which a line may be said; the IMPACT row further down shows one that
        // refuses it.
        m->SetCurrentState(WAIT);
        return m;
    }
    StreamRecorder Sound;
};

TEST_F(ServicesForCreaturesTest, TheWantedLineFollowsTheGroupsConditions) {
    struct Row {
        const char* What;
        const char* Class;
        s32 Players;
        bool ForcedWaiting;
        f32 Cooldown;
        f32 Pause0, Chance0, Priority0;
        bool Forced0;
        // -2 stands for the forced group that was already waiting and must not be replaced.
        s32 Wanted;  // -1 none, else the group's index
    } const rows[] = {
        {"the first group", "SpeakingHero", 1, false, 0.0f, 0.0f, 1.0f, 0.5f, false, 1},
        {"no hero's voice", "Player_G", 1, false, 0.0f, 0.0f, 1.0f, 0.5f, false, -1},
        {"two players", "SpeakingHero", 2, false, 0.0f, 0.0f, 1.0f, 0.5f, false, -1},
        {"a forced line waits", "SpeakingHero", 1, true, 0.0f, 0.0f, 1.0f, 0.5f, false, -2},
        {"the group pauses", "SpeakingHero", 1, false, 0.0f, 1.0f, 1.0f, 0.5f, false, -1},
        {"the draw is lost", "SpeakingHero", 1, false, 0.0f, 0.0f, -1.0f, 0.5f, false, -1},
        {"below the speaker's pause", "SpeakingHero", 1, false, 1.0f, 0.0f, 1.0f, 0.5f, false, -1},
        {"forced over the pause", "SpeakingHero", 1, false, 1.0f, 0.0f, 1.0f, 0.5f, true, 1},
    };
    for (const Row& r : rows) {
        CreaturesMove_G* m = Hero(r.Class);
        ASSERT_NE(m, nullptr) << r.What;
        DialogGroup_GHdl forced = Group("OTHER", {1}, 1.0f, 0.0f, true);
        // Index 0 has another name and must be passed over. Index 2 shares the name and has no
        // pause and a full chance, yet the paused and lost-draw rows expect no line: a refusal of
        // the first match is not made good by the later one.
        DialogGroup_GHdl groups[] = {Group("OTHER", {1}), Group("HELLO", {2}), Group("HELLO", {3}, 1.0f, 0.25f)};
        G(groups[1])->PauseTimer = r.Pause0;
        G(groups[1])->Chance = r.Chance0;
        G(groups[1])->Priority = r.Priority0;
        G(groups[1])->Forced = r.Forced0;
        m->DialogCooldown = r.Cooldown;
        if (r.ForcedWaiting) m->WantedDialog = forced;
        CreatureWantGroupDialog(m, "HELLO", groups, 3, r.Players);
        if (r.Wanted == -2) {
            EXPECT_EQ(m->WantedDialog, forced) << r.What;
        } else if (r.Wanted < 0) {
            EXPECT_FALSE(m->WantedDialog.IsValid()) << r.What;
        } else {
            // The later group of the same name replaces the first when it passes too.
            const bool later = !(r.Cooldown > 0.25f);
            // A cooldown of 0 is not above the third group's priority of 0.25, so that group ends
            // up wanted, with a delay of 0.25. A cooldown of 1 is above it, so the forced first
            // match stays, with its own 0.5 as the delay.
            EXPECT_EQ(m->WantedDialog, later ? groups[2] : groups[r.Wanted]) << r.What;
            EXPECT_EQ(m->DialogDelay, later ? 0.25f : r.Priority0) << r.What;
        }
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

TEST_F(ServicesForCreaturesTest, ASaidLineSetsThePausesAndWhatWasSaid) {
    CreaturesMove_G* m = Hero();
    DialogGroup_GHdl g = Group("HELLO", {1201, 1202});
    // Set directly, so neither the chance nor the choice among groups plays a part here.
    m->WantedDialog = g;
    EXPECT_TRUE(CreaturePlayDialog(m, 1.0f, true, &Sound));
    ASSERT_EQ(Sound.Played.size(), 1u);
    EXPECT_EQ(Sound.Played[0], "TT 1201");
    EXPECT_EQ(Sound.Bones[0], SkelOf(m->FastAgent)->GetBoneNode(83));
    // SpeakerPause goes to the mover and holds back its next line, whatever the group; GroupPause
    // goes to the group's own timer.
    EXPECT_EQ(m->DialogCooldown, 3.0f);
    EXPECT_EQ(G(g)->PauseTimer, 7.0f);
    EXPECT_EQ(m->LastDialog, g);
    EXPECT_FALSE(m->WantedDialog.IsValid());
    EXPECT_EQ(m->LastDialogTrack, 11);
}

TEST_F(ServicesForCreaturesTest, WhatHoldsALineBack) {
    struct Row {
        const char* What;
        MOVE_STATES State;
        f32 Fade, Cooldown;
        bool Companion;
        s32 Bones;
        std::vector<s32> Texts;
        // Only the empty group is dropped; after the other refusals the line stays wanted and can
        // be tried again.
        bool StillWanted;
        // The index starts at 1 for two texts. Still 1 means the refusal came before the cycle
        // moved; 0 means the text had already been picked when the companion or the bone was found
        // lacking. -1 means that the index is not checked.
        s32 NextIndex;  // the group's cycle after the call
    } const rows[] = {
        {"in an impact", IMPACT, 1.0f, 0.0f, true, BoneCount, {1201, 1202}, true, 1},
        {"a fade at 0.9", WAIT, 0.9f, 0.0f, true, BoneCount, {1201, 1202}, true, 1},
        {"the speaker's pause", WAIT, 1.0f, 0.5f, true, BoneCount, {1201, 1202}, true, 1},
        {"a companion's text, the companion away", WAIT, 1.0f, 0.0f, false, BoneCount, {4461, 1202}, true, 0},
        {"a skeleton of 83 bones", WAIT, 1.0f, 0.0f, true, 84 - 1, {1201, 1202}, true, 0},
        {"an empty group", WAIT, 1.0f, 0.0f, true, BoneCount, {}, false, -1},
    };
    for (const Row& r : rows) {
        // The voice comes from bone 83, so a skeleton of 83 bones, with indices 0 to 82, has
        // nothing to speak from.
        CreaturesMove_G* m = Hero("SpeakingHero", r.Bones);
        DialogGroup_GHdl g = Group("HELLO", r.Texts);
        m->WantedDialog = g;
        m->SetCurrentState(r.State);
        m->DialogCooldown = r.Cooldown;
        // The recorder is shared by all rows, so it starts each one empty.
        Sound.Played.clear();
        EXPECT_FALSE(CreaturePlayDialog(m, r.Fade, r.Companion, &Sound)) << r.What;
        EXPECT_TRUE(Sound.Played.empty()) << r.What;
        EXPECT_EQ(m->WantedDialog.IsValid(), r.StillWanted) << r.What;
        EXPECT_EQ(G(g)->CurrentIndex, r.NextIndex < 0 ? G(g)->CurrentIndex : r.NextIndex) << r.What;
        EXPECT_FALSE(m->LastDialog.IsValid()) << r.What;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
    // A refused companion text: the next call says the group's next text.
    CreaturesMove_G* m = Hero();
    DialogGroup_GHdl g = Group("HELLO", {4461, 1202});
    m->WantedDialog = g;
    // The index goes from 1 to 0 and finds 4461, which needs the companion. The second call moves
    // on to 1 and says 1202, which does not, although the companion is still away.
    EXPECT_FALSE(CreaturePlayDialog(m, 1.0f, false, &Sound));
    EXPECT_TRUE(CreaturePlayDialog(m, 1.0f, false, &Sound));
    ASSERT_EQ(Sound.Played.size(), 1u);
    EXPECT_EQ(Sound.Played[0], "TT 1202");
    // Only players speak.
    Creatures_G* c = NewBodyCreature<Creatures_G>("Creatures_G");
    c->GetCreatureMove()->WantedDialog = Group("HELLO", {1});
    EXPECT_FALSE(CreaturePlayDialog(c->GetCreatureMove(), 1.0f, true, &Sound));
    // The companion's texts are single numbers and not a range: 4462 lies between two of them and
    // is refused.
    for (const s32 t : {4461, 4463, 4491, 4515, 4520, 4526}) EXPECT_TRUE(IsCompanionDialogText(t)) << t;
    EXPECT_FALSE(IsCompanionDialogText(4462));
}

TEST_F(ServicesForCreaturesTest, StoppingTheLastLineKeepsTheCycle) {
    CreaturesMove_G* m = Hero();
    DialogGroup_GHdl g = Group("HELLO", {1201, 1202, 1203});
    m->WantedDialog = g;
    ASSERT_TRUE(CreaturePlayDialog(m, 1.0f, true, &Sound));
    CreatureStopLastDialog(m, &Sound);
    ASSERT_EQ(Sound.Stopped.size(), 1u);
    EXPECT_EQ(Sound.Stopped[0], 11);
    // The first stop must forget the track, or this call would stop 11 a second time.
    CreatureStopLastDialog(m, &Sound);  // nothing playing any more
    EXPECT_EQ(Sound.Stopped.size(), 1u);
    // No frame runs between the lines, so the 3 seconds set by the first would still refuse the
    // second. The group's timer is left at 7 on purpose: it does not hold back a line that is
    // already wanted.
    m->DialogCooldown = 0.0f;
    m->WantedDialog = g;
    ASSERT_TRUE(CreaturePlayDialog(m, 1.0f, true, &Sound));
    // The stop left the index at 0, so the next line is the second text, neither the first again
    // nor the third.
    EXPECT_EQ(Sound.Played.back(), "TT 1202");
    // Nothing said yet: nothing stopped.
    CreaturesMove_G* quiet = Hero();
    // A mover that has said nothing has no track to stop, so the count stays at 1.
    CreatureStopLastDialog(quiet, &Sound);
    EXPECT_EQ(Sound.Stopped.size(), 1u);
}

TEST_F(ServicesForCreaturesTest, TheInstalledServicesListTheGuardsAndStoreTheCheckpoint) {
    gData.ClassMgr->RegisterClass("GuardAgent_G", "AnimatedAgent_Z", GuardAgent_G::NewObject);
    InstallCreatureServices();
    ASSERT_NE(gCreatureExtrasHooks.GetGuardCount, nullptr);
    EXPECT_EQ(gCreatureExtrasHooks.GetGuardCount(), 0);
    GuardAgent_G* guard = dynamic_cast<GuardAgent_G*>(gData.ClassMgr->NewObject("GuardAgent_G").GetPtr());
    ASSERT_NE(guard, nullptr);
    Node_ZHdl node(CreatureNode("GUARD", false, Vec3f(1, 0, 1))->GetHandle());
    guard->UseNode(node);
    // The hooks count the guards in this static list, so the guard is added by hand, after it has
    // its node.
    GuardAgent_G::instances.Add(guard);
    EXPECT_EQ(gCreatureExtrasHooks.GetGuardCount(), 1);
    EXPECT_EQ(gCreatureExtrasHooks.GetGuardNode(0), node.GetPtr());
    // One guard makes 0 the last valid index; an index past it answers null.
    EXPECT_EQ(gCreatureExtrasHooks.GetGuardNode(1), nullptr);
    // The list is static and outlives the test, so it is emptied before a later test can count
    // this guard.
    GuardAgent_G::instances.Flush();
    // The checkpoint of a player is stored on it.
    CreaturesMove_G* m = Hero();
    gCreatureExtrasHooks.SetCheckPoint(m->FastAgent, Vec3f(3, 4, 5), QUAT_NULL);
    EXPECT_EQ(static_cast<Player_G*>(m->FastAgent)->CheckPointPos, Vec3f(3, 4, 5));
    RemoveCreatureServices();
    // Removal has to clear the frame hooks as well as the extras, so one entry of each table is
    // checked.
    EXPECT_EQ(gCreatureExtrasHooks.GetGuardCount, nullptr);
    EXPECT_EQ(gCreatureFrameHooks.PlayDialog, nullptr);
}
}  // namespace
