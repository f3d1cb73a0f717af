/*
 * Checks the order in which ManipulatorManager_Z updates active manipulators, group by group, and
 * how it holds back changes made while that walk is running. Probes append their tag to a shared
 * log when updated, and Run clears the log, performs one update and returns a copy, so a test
 * compares one frame's order with a list of tags. Changes in mid-walk come from a probe's OnUpdate
 * hook. The fixture installs the manager and the class registry in gData before a test makes its
 * probes, and both must outlive them.
 */
#include "Engine/Runtime/ManipulatorManager_Z.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/FrameStages_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Global so that Update and the captureless group hook can both write to it; tags and "@" marks
// therefore land in one sequence.
std::vector<std::string> g_LogOfManipulatorManager;

struct Probe : Manipulator_Z {
    std::string Tag;
    // Runs after the tag has been logged, so a probe that deletes itself here still shows up in
    // that frame's log.
    std::function<void(Probe&)> OnUpdate;
    void Update(f32) override {
        g_LogOfManipulatorManager.push_back(Tag);
        // The local copy also keeps the closure alive for hooks that set OnUpdate to null while
        // they are running.
        if (OnUpdate) {
            auto run = OnUpdate;  // the probe may be destroyed by its own hook
            run(*this);
        }
    }
    static BaseObject_Z* New() { return new Probe; }
};

// Marking stage 5 keeps the listed objects.
struct Roots : SystemDatas_Z {
    // Handles that survive a collection. A registry probe left out of this list is deleted by the
    // next one that runs.
    std::vector<BaseObject_ZHdl> Kept;
    void MarkHandles() override {
        for (const BaseObject_ZHdl& h : Kept) gData.ClassMgr->MarkHandles(h);
    }
};

class ManipulatorManager_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        g_LogOfManipulatorManager.clear();
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Probe", nullptr, Probe::New);
        gData.SystemDatas = &roots;
    }
    void TearDown() override {
        // With no roots set, the collection below marks nothing from Kept. Probes must go while
        // the manager still exists, because their destruction takes them out of its lists.
        gData.SystemDatas = nullptr;
        gData.ClassMgr->CheckHandles();  // nothing is kept: every probe goes
        // Slots cleared by Forget are null, and deleting null does nothing.
        for (Probe* p : plain) delete p;
        delete gData.ManipulatorMgr;
        gData.ManipulatorMgr = nullptr;
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    ManipulatorManager_Z& Mgr() { return *gData.ManipulatorMgr; }
    // A probe owned by the registry (so a collection can delete it).
    Probe* Make(const std::string& tag, ActivableGroup_Z g, bool active = true) {
        const BaseObject_ZHdl h = gData.ClassMgr->NewObject("Probe");
        Probe* p = static_cast<Probe*>(h.GetPtr());
        p->Tag = tag;
        // Set before Activate, so the probe goes straight to the tail of its own group's list.
        p->SetGroup(g);
        if (active) p->Activate();
        return p;
    }
    // A probe the test owns and deletes itself.
    Probe* MakePlain(const std::string& tag, ActivableGroup_Z g) {
        Probe* p = new Probe;
        p->Init();
        p->Tag = tag;
        p->SetGroup(g);
        p->Activate();
        plain.push_back(p);
        return p;
    }
    // Empties the slot but keeps it, so that TearDown doesn't delete a probe a second time. Needed
    // wherever a test deletes a plain probe itself.
    void Forget(Probe* p) {
        for (auto& q : plain)
            if (q == p) q = nullptr;
    }
    std::vector<std::string> Run(f32 dt = 0.02f) {
        g_LogOfManipulatorManager.clear();
        Mgr().Update(dt);
        return g_LogOfManipulatorManager;
    }
    Roots roots;
    std::vector<Probe*> plain;
};

using Log = std::vector<std::string>;

TEST_F(ManipulatorManager_ZTest, RegistrationAndDefaults) {
    Probe* p = Make("p", ag_no_group, false);
    EXPECT_EQ(p->GetList(), &Mgr().GetInactiveList());
    EXPECT_EQ(p->GetGroup(), ag_no_group);
    EXPECT_FALSE(p->IsActive());
    p->Activate();
    // ag_no_group still has a real list: once active, such a probe sits in list 18.
    EXPECT_EQ(p->GetList(), &Mgr().GetGroupList(18));
    p->Deactivate();
    EXPECT_EQ(p->GetList(), &Mgr().GetInactiveList());

    // These two live on the stack, so they are destroyed at the end of the test body, before
    // TearDown deletes the manager whose lists hold them.
    ManipulatorDraw_Z draw;
    draw.Init();
    EXPECT_EQ(draw.GetGroup(), 23);
    EXPECT_EQ(draw.GetViewport(), 6);
    EXPECT_EQ(draw.GetList(), &Mgr().GetInactiveList());
    ManipulatorSceneDraw_Z scene;
    scene.Init();
    EXPECT_EQ(scene.GetGroup(), 19);
    draw.Activate();
    scene.Activate();
    EXPECT_EQ(draw.GetList(), &Mgr().GetGroupList(23));
    EXPECT_EQ(scene.GetList(), &Mgr().GetGroupList(19));
}

TEST_F(ManipulatorManager_ZTest, GroupsRunInOrderAndPausedSubset) {
    // Made from the highest group down, so an ascending log can't be the result of creation order.
    for (ActivableGroup_Z g = NbActivableGroups - 1; g >= 0; --g) Make(std::to_string(g), g);
    // Shares group 5 with an earlier probe and must run behind it, since activation appends to the
    // tail.
    Probe* second5 = Make("5b", 5);
    Log all;
    for (int g = 0; g < NbActivableGroups; ++g) {
        all.push_back(std::to_string(g));
        if (g == 5) all.push_back("5b");
    }
    EXPECT_EQ(Run(), all);
    EXPECT_FLOAT_EQ(second5->GetTime(), 0.02f);

    Mgr().Paused = true;
    // The paused subset has its own order, not an ascending one: 27 runs before 26.
    EXPECT_EQ(Run(), (Log{"0", "1", "2", "3", "20", "22", "24", "27", "26"}));
    // Group 5 is outside the paused subset, so its time stays at the 0.02 of the first run.
    EXPECT_FLOAT_EQ(second5->GetTime(), 0.02f);
}

// The group hook marks each group's start, before its first manipulator runs, then the walk's end;
// while paused, the paused groups only.
TEST_F(ManipulatorManager_ZTest, TheGroupHookMarksEachGroupsStartAndTheWalksEnd) {
    Make("5", 5);
    Make("20", 20);
    gFrameGroupHook = [](s32 g) { g_LogOfManipulatorManager.push_back("@" + std::to_string(g)); };
    Log all;
    // Groups without a probe are marked too; just 5 and 20 have a tag after their mark.
    for (int g = 0; g < NbActivableGroups; ++g) {
        all.push_back("@" + std::to_string(g));
        if (g == 5 || g == 20) all.push_back(std::to_string(g));
    }
    all.push_back("@" + std::to_string(NbActivableGroups));
    EXPECT_EQ(Run(), all);
    Mgr().Paused = true;
    // The closing mark is the group count, 28, in a paused walk as well.
    EXPECT_EQ(Run(), (Log{"@0", "@1", "@2", "@3", "@20", "20", "@22", "@24", "@27", "@26", "@28"}));
    gFrameGroupHook = nullptr;
    Mgr().Paused = false;
    EXPECT_EQ(Run(), (Log{"5", "20"}));
}

TEST_F(ManipulatorManager_ZTest, PauseDuringAGroupStopsBeforeTheNext) {
    Make("4", 4);
    Probe* pauser = Make("6", 6);
    Make("6b", 6);
    Make("7", 7);
    Make("20", 20);
    pauser->OnUpdate = [this](Probe&) { Mgr().Paused = true; };
    // The pause takes effect between groups: 6b still runs, 7 doesn't, and 20 waits for the next
    // update although it belongs to the paused subset.
    EXPECT_EQ(Run(), (Log{"4", "6", "6b"}));
    EXPECT_EQ(Run(), (Log{"20"}));
}

TEST_F(ManipulatorManager_ZTest, InactiveManipulatorsGetNoHeartbeat) {
    Probe* idle = Make("idle", 5, false);
    Make("on", 5);
    EXPECT_EQ(Run(), (Log{"on"}));
    EXPECT_EQ(idle->GetTime(), 0.0f);
}

TEST_F(ManipulatorManager_ZTest, SelfDeactivationIsDeferredToTheFlush) {
    Probe* a = Make("a", 5);
    Make("b", 5);
    const ManipulatorList_Z* during = nullptr;
    a->OnUpdate = [&](Probe& self) {
        self.Deactivate();
        during = self.GetList();
        EXPECT_EQ(Mgr().GetNbPending(), 1);
    };
    EXPECT_EQ(Run(), (Log{"a", "b"}));
    // During the walk the probe stays linked in its group, so the iteration to b isn't disturbed;
    // the move to the inactive list comes with the flush.
    EXPECT_EQ(during, &Mgr().GetGroupList(5));
    EXPECT_EQ(a->GetList(), &Mgr().GetInactiveList());
    EXPECT_EQ(Mgr().GetNbPending(), 0);
    EXPECT_EQ(Run(), (Log{"b"}));

    // Off and on again in the same run: it stays in its group, moved to the tail.
    a->OnUpdate = [](Probe& self) {
        self.Deactivate();
        self.Activate();
    };
    a->Activate();
    Mgr().Update(0.02f);  // b, a: a was appended behind b
    EXPECT_EQ(Mgr().GetGroupList(5).GetTail(), a);
    a->OnUpdate = nullptr;
    Make("c", 5);
    Make("b2", 5)->OnUpdate = [&](Probe&) {
        // b2 toggles a, which stays in place until the flush and then goes to the tail
        a->Deactivate();
        a->Activate();
    };
    // The list is b, a, c, b2 when the walk starts, and a has already run when b2 toggles it. The
    // flush then leaves b, c, b2, a.
    EXPECT_EQ(Run(), (Log{"b", "a", "c", "b2"}));
    EXPECT_EQ(Mgr().GetGroupList(5).GetTail(), a);
}

TEST_F(ManipulatorManager_ZTest, ActivationFromAnotherGroup) {
    Probe* trigger = Make("5", 5);
    Probe* later = Make("10", 10, false);
    Probe* same = Make("5b", 5, false);
    Probe* earlier = Make("3", 3, false);
    // One activation for each case: a group still to come, the group now running, and a group
    // already passed.
    trigger->OnUpdate = [&](Probe& self) {
        later->Activate();
        same->Activate();
        earlier->Activate();
        self.OnUpdate = nullptr;
    };
    // Only 10 joins this frame. 5b and 3 enter their lists at the flush and first run in the next
    // update.
    EXPECT_EQ(Run(), (Log{"5", "10"}));
    EXPECT_EQ(Run(), (Log{"3", "5", "5b", "10"}));
}

TEST_F(ManipulatorManager_ZTest, DuplicateActivationIsBufferedOnce) {
    Probe* x = Make("x", 5, false);
    Make("a", 5)->OnUpdate = [&](Probe&) {
        x->Activate();
        x->Deactivate();
        x->Activate();
        // Three requests for one probe share a single pending entry, and the last one decides the
        // outcome: x ends up active.
        EXPECT_EQ(Mgr().GetNbPending(), 1);
    };
    EXPECT_EQ(Run(), (Log{"a"}));
    EXPECT_EQ(x->GetList(), &Mgr().GetGroupList(5));
    EXPECT_EQ(Run(), (Log{"a", "x"}));
}

TEST_F(ManipulatorManager_ZTest, RegroupingDuringItsOwnRunWaitsForTheFlush) {
    Probe* m = Make("m", 5);
    Make("n", 5);
    Make("9", 9);
    m->OnUpdate = [&](Probe& self) {
        self.SetGroup(12);
        // The old group is still reported until the flush, in step with the list the probe is
        // linked in.
        EXPECT_EQ(self.GetGroup(), 5);
        self.OnUpdate = nullptr;
    };
    EXPECT_EQ(Run(), (Log{"m", "n", "9"}));  // not run again in group 12 this frame
    EXPECT_EQ(m->GetGroup(), 12);
    EXPECT_EQ(m->GetList(), &Mgr().GetGroupList(12));
    // m now comes last because the order is group 5, then 9, then 12.
    EXPECT_EQ(Run(), (Log{"n", "9", "m"}));

    // Outside the walk: at once, to the tail of the new group; an inactive one only changes group.
    m->SetGroup(9);
    EXPECT_EQ(Mgr().GetGroupList(9).GetTail(), m);
    m->Deactivate();
    m->SetGroup(2);
    EXPECT_EQ(m->GetList(), &Mgr().GetInactiveList());
    EXPECT_EQ(m->GetGroup(), 2);
}

TEST_F(ManipulatorManager_ZTest, DestroyedDuringTheWalkIsSafe) {
    Probe* a = MakePlain("a", 5);
    Probe* b = MakePlain("b", 5);
    Probe* c = MakePlain("c", 5);
    MakePlain("d", 5);
    Probe* pendingThenGone = MakePlain("p", 8);
    Make("8", 8)->OnUpdate = [&](Probe& self) {
        pendingThenGone->Deactivate();  // buffered...
        Forget(pendingThenGone);
        delete pendingThenGone;  // ...and destroyed before the flush
        // Cleared so that the second run doesn't touch the deleted probe again.
        self.OnUpdate = nullptr;
    };
    // a destroys itself; b destroys the one after it.
    a->OnUpdate = [&](Probe& self) {
        Forget(&self);
        // Nothing in Probe::Update uses the object after the hook returns, which makes this
        // deletion possible.
        delete &self;
    };
    b->OnUpdate = [&](Probe& self) {
        Forget(c);
        delete c;
        self.OnUpdate = nullptr;
    };
    // c is missing because b deleted it before its turn; p ran before 8 removed it.
    EXPECT_EQ(Run(), (Log{"a", "b", "d", "p", "8"}));
    EXPECT_EQ(Mgr().GetGroupList(5).GetCount(), 2);
    // Destroying p also dropped its pending entry, so the flush has no dead pointer to follow.
    EXPECT_EQ(Mgr().GetNbPending(), 0);
    EXPECT_EQ(Run(), (Log{"b", "d", "8"}));
}

TEST_F(ManipulatorManager_ZTest, CollectionsRunOnlyAroundGroupTwo) {
    Probe* script = Make("script", 2);
    Probe* early = Make("1", 1);
    Make("2b", 2);
    Make("5", 5);
    Probe* late = Make("7", 7);
    // 2b and 5 are left out on purpose: their disappearance shows when a collection really ran.
    roots.Kept = {script->GetHandle(), early->GetHandle(), late->GetHandle()};
    // Asked for in group 1: remembered, run when group 2 starts.
    early->OnUpdate = [&](Probe&) {
        EXPECT_TRUE(gData.ClassMgr->IsCheckForbidden());
        gData.ClassMgr->CheckHandles();
        EXPECT_EQ(Mgr().GetGroupList(5).GetCount(), 1);
    };
    // 2b and 5 were deleted as group 2 started, before their turn, so neither is logged.
    EXPECT_EQ(Run(), (Log{"1", "script", "7"}));
    EXPECT_EQ(Mgr().GetGroupList(2).GetCount(), 1);
    EXPECT_EQ(Mgr().GetGroupList(5).GetCount(), 0);

    // Asked for during group 2 (scripts): at once, deleting the next manipulator of the walk.
    early->OnUpdate = nullptr;
    Make("2c", 2);
    script->OnUpdate = [&](Probe&) { gData.ClassMgr->CheckHandles(); };
    // 2c stood right behind script and was deleted while script was running; the walk must go on
    // from a valid next entry.
    EXPECT_EQ(Run(), (Log{"1", "script", "7"}));

    // Asked for in a later group: run after the flush.
    script->OnUpdate = nullptr;
    Make("9", 9);
    late->OnUpdate = [&](Probe&) { gData.ClassMgr->CheckHandles(); };
    // 9 isn't kept, yet it runs once more, since a request from group 7 waits until the walk is
    // over.
    EXPECT_EQ(Run(), (Log{"1", "script", "7", "9"}));
    EXPECT_EQ(Mgr().GetGroupList(9).GetCount(), 0);
    EXPECT_FALSE(gData.ClassMgr->IsCheckForbidden());
}

TEST_F(ManipulatorManager_ZTest, PausedRunKeepsCollectionsForbidden) {
    Probe* script = Make("script", 2);
    roots.Kept = {script->GetHandle()};
    Make("0", 0);
    // Group 2 normally allows an immediate collection; in a paused run the request is held back
    // even here, so the probe in group 0 is still counted.
    script->OnUpdate = [&](Probe&) {
        EXPECT_TRUE(gData.ClassMgr->IsCheckForbidden());
        gData.ClassMgr->CheckHandles();
        EXPECT_EQ(Mgr().GetGroupList(0).GetCount(), 1);
    };
    Mgr().Paused = true;
    EXPECT_EQ(Run(), (Log{"0", "script"}));
    EXPECT_EQ(Mgr().GetGroupList(0).GetCount(), 0);  // ran at the end of the update
}

}  // namespace
