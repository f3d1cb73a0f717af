// The hiding enemy through real states in the rig: the rattle while it perceives, the snap range
// (squared distance against AttackDist, the height, flying items and empty hands), explosions, the
// swallow at the action moment and when the attack is left ("CHILI" items and no spawn point send
// the item back to respawn), and the death: reward, breakables, the spit of the spawn point's list
// a quarter turn apart, last swallowed first, stale handles skipped, the enemy ended once.
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Tests/Support/CreatureRigHide.h"

namespace {
constexpr f32 kHideRattle = 0.5f;  // animation 110
constexpr f32 kHideSnap = 0.6f;    // animation 112
constexpr f32 kHideDeath = 0.3f;   // animation 84
}  // namespace

class CreatureHideStatesTest : public CreatureRigHideTest {
protected:
    void SetUp() override {
        CreatureRigHideTest::SetUp();
        Param(103, 0.0f);  // no running gravity: nothing sinks between the frames
    }
    void HideAnims(const char* object) {
        StateAnims(object, {110}, kHideRattle);
        StateAnims(object, {112}, kHideSnap);
        StateAnims(object, {84}, kHideDeath);
    }
    // A hiding enemy at Here in the state.
    Rig& Hider(MOVE_STATES state) {
        Rig& r = Watcher(Here, WAIT, true, "HIDER");
        HideAnims("HIDER");
        r.M->ForceCurrentState(state);
        return r;
    }
    // One frame with the event bits raised for it (the frame clears them afterwards).
    void StepWith(Rig& r, u32 events) {
        r.M->EventFlags |= events;
        Step();
    }
};

// HIDEWAIT -> HIDERATTLE on perception; the rattle outlasts its animation while the perception
// lasts and returns to HIDEWAIT only after it, once the perception is gone.
TEST_F(CreatureHideStatesTest, RattlesWhilePerceivingAndWaitsAgainOnlyAfterItsAnimation) {
    Rig& e = Hider(HIDEWAIT);
    Step();
    EXPECT_EQ(e.M->CurrentState, HIDEWAIT);
    EXPECT_EQ(e.M->CurrentAnim, 1);
    ASSERT_EQ(EventsOf("gravity").size(), 1u);
    EXPECT_EQ(EventsOf("gravity")[0].Value, 0.0f);
    StepWith(e, 0x20000);
    EXPECT_EQ(e.M->CurrentState, HIDERATTLE) << e.Dump();
    EXPECT_EQ(e.M->CurrentAnim, 110);
    // A short perception: the rattle still plays its animation out.
    Steps(5);
    EXPECT_EQ(e.M->CurrentState, HIDERATTLE);
    s32 n = 0;
    while (e.M->CurrentState == HIDERATTLE && n < 100) Step(), ++n;
    EXPECT_EQ(e.M->CurrentState, HIDEWAIT);
    EXPECT_GT(e.Frames.back().Frame - e.FirstFrameIn(HIDERATTLE), static_cast<s32>(kHideRattle / Dt) - 1) << e.Dump();
    // A long one: the rattle goes on past the animation.
    StepWith(e, 0x20000);
    ASSERT_EQ(e.M->CurrentState, HIDERATTLE);
    for (s32 i = 0; i < 40; ++i) StepWith(e, 0x20000);
    EXPECT_EQ(e.M->CurrentState, HIDERATTLE);
    Step();
    EXPECT_EQ(e.M->CurrentState, HIDEWAIT);
}

// The snap: a carried plain item at 0.9 with AttackDist 1.0 is snapped at; at 1.05 or with 0.32
// of height difference it is not; a flying item or empty hands are only rattled at.
TEST_F(CreatureHideStatesTest, SnapsOnlyAtACarriedPlainItemWithinReachAndHeight) {
    struct Case {
        f32 dx, dy;
        bool carry;
        u32 flags;
        bool snaps;
    } cases[] = {
        {0.9f, 0.0f, true, 0, true},      {1.05f, 0.0f, true, 0, false}, {0.9f, 0.32f, true, 0, false},
        {0.9f, -0.32f, true, 0, false},   {0.9f, 0.28f, true, 0, true},  {0.9f, 0.0f, true, CARRY_FLAG_FLY, false},
        {0.9f, 0.0f, false, 0, false},    {0.0f, 0.9f, true, CARRY_FLAG_SMALL, false},
    };
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        Rig& hero = Hero(Here + Vec3f(k.dx, k.dy, 0.0f));
        Rig& e = Hider(HIDERATTLE);
        if (k.carry) Give(hero, Item(k.flags));
        for (s32 i = 0; i < 3; ++i) StepWith(e, 0x20000);
        EXPECT_EQ(e.M->CurrentState == HIDEATTACK, k.snaps) << "dx " << k.dx << " dy " << k.dy << " flags " << k.flags << "\n" << e.Dump();
        if (!k.snaps) {
            EXPECT_EQ(e.M->CurrentState, HIDERATTLE);
        }
    }
}

// Without an AttackDist answer the default 2.0 is the squared reach: 1.3 snaps, 1.5 does not.
TEST_F(CreatureHideStatesTest, TheDefaultReachIsTwoSquared) {
    for (f32 dx : {1.3f, 1.5f}) {
        TearDown();
        SetUp();
        gCreatureStateHooks.AttackDistOf = nullptr;
        Rig& hero = Hero(Here + Vec3f(0.0f, 0.0f, dx));
        Rig& e = Hider(HIDERATTLE);
        Give(hero, Item(0));
        Steps(2);
        EXPECT_EQ(e.M->CurrentState == HIDEATTACK, dx < 1.4f) << dx;
    }
}

// An explosion kills it from the wait, the rattle and the snap.
TEST_F(CreatureHideStatesTest, AnExplosionKillsItInTheWaitTheRattleAndTheSnap) {
    for (MOVE_STATES s : {HIDEWAIT, HIDERATTLE, HIDEATTACK}) {
        TearDown();
        SetUp();
        Hero(Here + Vec3f(3, 0, 0));
        Rig& e = Hider(s);
        Step();
        ASSERT_EQ(e.M->CurrentState, s);
        StepWith(e, 0x8);
        EXPECT_EQ(e.M->CurrentState, HIDEDEATHANIM) << StateName(s) << "\n" << e.Dump();
        EXPECT_EQ(e.M->CurrentAnim, 84);
        EXPECT_TRUE(e.M->Dead);
    }
}

// The swallow: at the action moment the item leaves the hero and the enemy carries it (the
// missions told once); leaving the snap hides, pauses and keeps it on the spawn point's list; the
// event behaviour runs for the snap only.
TEST_F(CreatureHideStatesTest, TheActionMomentTakesTheItemAndLeavingTheSnapSwallowsIt) {
    Rig& hero = Hero(Here + Vec3f(0.9f, 0, 0));
    Rig& e = Hider(HIDERATTLE);
    RigHideItem* item = Item(0);
    Give(hero, item);
    Steps(2);
    ASSERT_EQ(e.M->CurrentState, HIDEATTACK) << e.Dump();
    EXPECT_EQ(e.M->CurrentAnim, 112);
    EXPECT_EQ(IdsOf("event"), std::vector<s32>{1});
    EXPECT_TRUE(e.M->HasPositionToFace);
    Steps(3);
    EXPECT_EQ(HeldBy(hero), item);
    StepWith(e, 0x100);
    EXPECT_EQ(HeldBy(hero), nullptr);
    EXPECT_EQ(HeldBy(e), item);
    EXPECT_EQ(IdsOf("eaten"), std::vector<s32>{ItemNo(item)});
    ASSERT_EQ(EventsOf("drop").size(), 1u);
    EXPECT_EQ(EventsOf("drop")[0].Id, 0);
    EXPECT_EQ(EventsOf("drop")[0].Value, -1.0f);
    EXPECT_EQ(EventsOf("carry").size(), 1u);
    EXPECT_FALSE(e.M->FastNode->GetFlag() & NODE_COLLIDES);  // its own node stays out of the queries meanwhile
    EXPECT_EQ(Swallowed.GetSize(), 0);
    s32 n = 0;
    while (e.M->CurrentState == HIDEATTACK && n < 100) Step(), ++n;
    EXPECT_EQ(e.M->CurrentState, HIDEATTACKEND);
    EXPECT_EQ(IdsOf("event"), (std::vector<s32>{1, 0}));
    EXPECT_EQ(HeldBy(e), nullptr);
    ASSERT_EQ(Swallowed.GetSize(), 1);
    EXPECT_EQ(static_cast<Agent_Z*>(Swallowed[0]), item);
    EXPECT_TRUE(NodeOf(item)->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(NodeOf(item)->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(IdsOf("pause"), std::vector<s32>{ItemNo(item)});
    EXPECT_EQ(IdsOf("eaten").size(), 1u);
    while (e.M->CurrentState == HIDEATTACKEND && n < 200) Step(), ++n;
    EXPECT_EQ(e.M->CurrentState, HIDEWAIT);
}

// A "CHILI" item is sent back to respawn when the snap ends, and the enemy dies instead of waiting
// again; so is any item of an enemy without a spawn point (nothing kept, nothing hidden).
TEST_F(CreatureHideStatesTest, AChiliOrNoSpawnPointSendsTheItemBackToRespawn) {
    struct Case {
        u32 flags;
        bool spawnPoint;
        MOVE_STATES after;
    } cases[] = {{CARRY_FLAG_CHILI, true, HIDEDEATHANIM}, {0, false, HIDEATTACKEND}};
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        HasSpawnPoint = k.spawnPoint;
        Rig& hero = Hero(Here + Vec3f(0.9f, 0, 0));
        Rig& e = Hider(HIDEATTACK);
        RigHideItem* item = Item(k.flags);
        Give(hero, item);
        Step();
        StepWith(e, 0x100);
        ASSERT_EQ(HeldBy(e), item);
        s32 n = 0;
        while (e.M->CurrentState == HIDEATTACK && n < 100) Step(), ++n;
        EXPECT_EQ(e.M->CurrentState, k.after) << k.flags;
        ASSERT_EQ(EventsOf("drop").size(), 2u);
        EXPECT_EQ(EventsOf("drop")[1].Id, 1);  // not thrown, back to respawn
        EXPECT_EQ(HeldBy(e), nullptr);
        EXPECT_EQ(Swallowed.GetSize(), 0);
        EXPECT_FALSE(NodeOf(item)->GetFlag() & NODE_HIDDEN);
        EXPECT_TRUE(EventsOf("pause").empty());
    }
}

// An item already in the mouth at the moment is let go first, its mover told to ignore the enemy.
TEST_F(CreatureHideStatesTest, AnItemAlreadyInTheMouthIsLetGoAndLinkedFirst) {
    Rig& hero = Hero(Here + Vec3f(0.9f, 0, 0));
    Rig& e = Hider(HIDEATTACK);
    RigHideItem* old = Item(0, Vec3f(112, 0, 3));
    RigHideItem* item = Item(0);
    Give(e, old);
    Give(hero, item);
    Step();
    StepWith(e, 0x100);
    const std::vector<RigEvent> drops = EventsOf("drop");
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].Text, std::to_string(ItemNo(old)));
    EXPECT_EQ(drops[1].Text, std::to_string(ItemNo(item)));
    EXPECT_EQ(old->Mover()->IgnoredNode.GetValue(), e.M->FastNode->GetHandle().GetValue());
    EXPECT_EQ(HeldBy(e), item);
}

// An explosion in the middle of a snap: the item already in the mouth is swallowed when the snap
// is left (hidden, paused, kept on the spawn point's list), and the death spits it out again, shown,
// collidable and resumed; the enemy is ended once.
TEST_F(CreatureHideStatesTest, AnExplosionDuringASnapSwallowsTheItemAndTheDeathSpitsItOut) {
    Rig& hero = Hero(Here + Vec3f(0.9f, 0, 0));
    InstallHideHooks();  // a player's spawn installs the game's fight answers (its KillEnemy among them)
    Rig& e = Hider(HIDEATTACK);
    RigHideItem* item = Item(0);
    Give(hero, item);
    Step();
    StepWith(e, 0x100);
    ASSERT_EQ(HeldBy(e), item);
    StepWith(e, 0x8);
    EXPECT_EQ(e.M->CurrentState, HIDEDEATHANIM) << e.Dump();
    EXPECT_EQ(HeldBy(e), nullptr);
    ASSERT_EQ(Swallowed.GetSize(), 1);
    EXPECT_EQ(static_cast<Agent_Z*>(Swallowed[0]), item);
    EXPECT_TRUE(NodeOf(item)->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(NodeOf(item)->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(IdsOf("pause"), std::vector<s32>{ItemNo(item)});
    // Only the snap's own drops so far: the hero letting go, nothing thrown.
    for (const RigEvent& d : EventsOf("drop")) EXPECT_EQ(d.Id & 2, 0);
    s32 n = 0;
    while (e.M->CurrentState != HIDEDEATH && n < 100) Step(), ++n;
    ASSERT_EQ(e.M->CurrentState, HIDEDEATH) << e.Dump();
    Steps(60);
    std::vector<RigEvent> thrown;
    for (const RigEvent& d : EventsOf("drop"))
        if (d.Id == 2) thrown.push_back(d);
    ASSERT_EQ(thrown.size(), 1u) << e.Dump();
    EXPECT_EQ(thrown[0].Text, std::to_string(ItemNo(item)));
    EXPECT_EQ(Swallowed.GetSize(), 0);
    EXPECT_FALSE(NodeOf(item)->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(NodeOf(item)->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(IdsOf("resume"), std::vector<s32>{ItemNo(item)});
    EXPECT_EQ(EventsOf("kill").size(), 1u) << e.Dump();
    EXPECT_EQ(IdsOf("eaten"), std::vector<s32>{ItemNo(item)});
}

// The death: the reward at FramePos (0.7 s before it can be taken), sound 27, the breakables
// within 0.3 that accept 0x40 and are shown; four items come out about 0.1 s apart, last swallowed
// first, facing 0, 270, 180 and 90 degrees, each shown, collidable and resumed; the enemy is ended
// once, at the first check after 0.5 s with the list empty, and seen again.
TEST_F(CreatureHideStatesTest, DeathRewardsBreaksSpitsEveryItemAQuarterApartAndEndsTheEnemyOnce) {
    Rig& e = Hider(HIDEWAIT);
    Step();
    std::vector<RigHideItem*> items;
    for (s32 i = 0; i < 4; ++i) {
        items.push_back(Item(0, Vec3f(104.0f + i, 0, 5)));
        NodeOf(items.back())->Hide(false);
        NodeOf(items.back())->DisableFlag(NODE_COLLIDES);
        Swallowed.Add(Agent_ZHdl(items.back()->GetHandle()));
    }
    IT_Break* near = Breakable(Here + Vec3f(0.2f, 0, 0), 0x40 | 0x8);
    IT_Break* wrongKind = Breakable(Here + Vec3f(0, 0, 0.2f), 0x8);
    IT_Break* far = Breakable(Here + Vec3f(0.31f, 0, 0), 0x40);
    IT_Break* hidden = Breakable(Here + Vec3f(0, 0, -0.1f), 0x40);
    static_cast<Node_Z*>(hidden->Node)->Hide(false);
    StepWith(e, 0x8);
    ASSERT_EQ(e.M->CurrentState, HIDEDEATHANIM);
    s32 n = 0;
    while (e.M->CurrentState == HIDEDEATHANIM && n < 100) Step(), ++n;
    ASSERT_EQ(e.M->CurrentState, HIDEDEATH) << e.Dump();
    const s32 start = e.FirstFrameIn(HIDEDEATH) + e.Base;
    Steps(100);
    // The reward and the sound.
    ASSERT_EQ(EventsOf("reward").size(), 1u);
    EXPECT_EQ(EventsOf("reward")[0].Id, 11000);
    EXPECT_EQ(EventsOf("reward")[0].Value, 0.7f);
    EXPECT_EQ(CountSound("sound", 27), 1);
    EXPECT_EQ(near->Breaks, 1);
    EXPECT_EQ(wrongKind->Breaks, 0);
    EXPECT_EQ(far->Breaks, 0);
    EXPECT_EQ(hidden->Breaks, 0);
    // The spit.
    const std::vector<RigEvent> drops = EventsOf("drop");
    ASSERT_EQ(drops.size(), 4u);
    const Vec3f facing[] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
    for (s32 i = 0; i < 4; ++i) {
        EXPECT_EQ(drops[i].Text, std::to_string(ItemNo(items[3 - i]))) << i;
        EXPECT_EQ(drops[i].Id, 2);  // thrown
        EXPECT_EQ(drops[i].Value, 1.0f);
        const Vec3f& f = DropFacing()[i];
        EXPECT_NEAR(f.x, facing[i].x, 1e-4f) << i;
        EXPECT_NEAR(f.z, facing[i].z, 1e-4f) << i;
        if (i > 0) {
            const s32 gap = drops[i].Frame - drops[i - 1].Frame;
            EXPECT_TRUE(gap == 5 || gap == 6) << gap;
        }
        Node_Z* node = NodeOf(items[i]);
        EXPECT_FALSE(node->GetFlag() & NODE_HIDDEN);
        EXPECT_TRUE(node->GetFlag() & NODE_COLLIDES);
        EXPECT_EQ(items[i]->Mover()->IgnoredNode.GetValue(), e.M->FastNode->GetHandle().GetValue());
    }
    EXPECT_EQ(drops[0].Frame, start);
    EXPECT_EQ(IdsOf("resume"), (std::vector<s32>{ItemNo(items[3]), ItemNo(items[2]), ItemNo(items[1]), ItemNo(items[0])}));
    EXPECT_EQ(Swallowed.GetSize(), 0);
    // The end, once: the first check after 0.5 s.
    ASSERT_EQ(EventsOf("kill").size(), 1u) << e.Dump();
    const f32 killedAt = (FrameOfEvent("kill") - start) * Dt;
    EXPECT_GT(killedAt, 0.5f);
    EXPECT_LE(killedAt, 0.5f + 0.1f + 2.0f * Dt);
    EXPECT_EQ(e.M->CurrentState, HIDEDEATH);
    ObjectDatas_Z* d = e.M->FastNode->GetObjectDatas();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetDfltColor().a, 1.0f);
}

// The death's effect: an enemy whose node names "IMPACT_FX" plays that effect 0.07 above FramePos in
// the first frame of HIDEDEATH, once; one without the setting plays none.
TEST_F(CreatureHideStatesTest, TheDeathPlaysTheEffectItsNodeNames) {
    for (bool named : {true, false}) {
        TearDown();
        SetUp();
        Rig& e = Hider(HIDEWAIT);
        Step();
        if (named) {
            ClassManager_Z& c = *gData.ClassMgr;
            if (c.GetClassIndex(Name_Z("UserDefine_Z")) < 0) c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
            auto* u = static_cast<UserDefine_Z*>(c.NewObject(Name_Z("UserDefine_Z"), Name_Z("HIDERTEXT")).GetPtr());
            const std::string text = "IMPACT_FX FX_HIDERPOP";
            ASSERT_TRUE(u->GetCmd().Set(text.data(), static_cast<u32>(text.size())));
            e.M->FastNode->SetUserDefine(u);
        }
        Events().clear();
        e.M->ForceCurrentState(HIDEDEATH);
        Step();
        ASSERT_EQ(e.M->CurrentState, HIDEDEATH) << e.Dump();
        const f32 y = e.M->FramePos.y;
        Steps(10);
        std::vector<RigEvent> fx;
        for (const RigEvent& ev : EventsOf("fx"))
            if (ev.Id == static_cast<s32>(Name_Z("FX_HIDERPOP").GetID())) fx.push_back(ev);
        SCOPED_TRACE(named);
        ASSERT_EQ(fx.size(), named ? 1u : 0u);
        if (named) {
            EXPECT_EQ(fx[0].Text, " at");
            EXPECT_NEAR(fx[0].Value, y + 0.07f, 1e-4f);
        }
    }
}

// The enemy turns invisible for its death; a stale handle in the list is skipped; without a
// spawn point the enemy is still ended once, 0.5 s in.
TEST_F(CreatureHideStatesTest, StaleHandlesAreSkippedAndAnEnemyWithoutSpawnPointIsStillEnded) {
    for (bool spawnPoint : {true, false}) {
        TearDown();
        SetUp();
        HasSpawnPoint = spawnPoint;
        Rig& e = Hider(HIDEDEATH);
        RigHideItem* kept = Item(0);
        RigHideItem* gone = Item(0);
        Swallowed.Add(Agent_ZHdl(kept->GetHandle()));
        Swallowed.Add(Agent_ZHdl(gone->GetHandle()));
        gData.ClassMgr->DeleteHandle(gone->GetHandle());
        Step();
        ObjectDatas_Z* d = e.M->FastNode->GetObjectDatas();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetDfltColor().a, 0.0f);  // invisible while it dies
        Steps(60);
        const std::vector<RigEvent> drops = EventsOf("drop");
        if (spawnPoint) {
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(drops[0].Text, std::to_string(ItemNo(kept)));
        } else {
            EXPECT_TRUE(drops.empty());
        }
        ASSERT_EQ(EventsOf("kill").size(), 1u) << spawnPoint;
        const f32 at = (FrameOfEvent("kill") - (e.FirstFrameIn(HIDEDEATH) + e.Base)) * Dt;
        EXPECT_GT(at, 0.5f);
        EXPECT_LE(at, 0.6f + 2.0f * Dt);
    }
}

// The movement bits, called directly: the wait clears 0x1800 when it starts (not later), the snap
// clears 0x400 in every frame and keeps its own node out of the collision queries.
TEST_F(CreatureHideStatesTest, TheWaitAndTheSnapClearTheirMovementBits) {
    Rig& e = Hider(HIDEWAIT);
    Step();
    CreaturesMove_G* c = e.M;
    PCommand_Z pad;
    auto call = [&](StateFunc_G f, MOVE_STATES s, bool first) {
        c->CurrentState = s;
        c->StateFirstFrame = first;
        c->StateLeaving = false;
        c->TimeInState = first ? 0.0f : 0.1f;
        return f(c, Dt, pad);
    };
    c->EnableMoveFlagsLow(0x1800u | 0x400u);
    EXPECT_EQ(call(&PST_Func_HideWait, HIDEWAIT, true), 0);
    EXPECT_EQ(c->GetMoveFlagsLow() & 0x1800u, 0u);
    EXPECT_EQ(c->GetMoveFlagsLow() & 0x400u, 0x400u);
    c->EnableMoveFlagsLow(0x1800u);
    call(&PST_Func_HideWait, HIDEWAIT, false);
    EXPECT_EQ(c->GetMoveFlagsLow() & 0x1800u, 0x1800u);
    c->FastNode->EnableFlag(NODE_COLLIDES);
    EXPECT_EQ(call(&PST_Func_HideAttack, HIDEATTACK, true), 0);
    EXPECT_EQ(c->GetMoveFlagsLow() & 0x400u, 0u);
    EXPECT_FALSE(c->FastNode->GetFlag() & NODE_COLLIDES);
    c->EnableMoveFlagsLow(0x400u);
    call(&PST_Func_HideAttack, HIDEATTACK, false);
    EXPECT_EQ(c->GetMoveFlagsLow() & 0x400u, 0u);
    EXPECT_EQ(c->GetMoveFlagsLow() & 0x1800u, 0x1800u);
}

// The real command Hide enters the wait with its running gravity at 0.
TEST_F(CreatureHideStatesTest, TheHideCommandForcesTheWait) {
    Hero(Here + Vec3f(3, 0, 0));
    Rig& e = Watcher(Here, WAIT, true, "HIDER");
    PCom_Z hide;
    hide.Type = COMMAND_HIDE;
    e.M->PCom_AddCommand(true, hide);
    PCommand_Z pad;
    e.M->GetMachineCommand(Dt, pad);
    Step();
    EXPECT_EQ(e.M->CurrentState, HIDEWAIT) << e.Dump();
    EXPECT_EQ(e.M->CurrentAnim, 1);
    ASSERT_FALSE(EventsOf("gravity").empty());
    EXPECT_EQ(EventsOf("gravity").back().Value, 0.0f);
}
