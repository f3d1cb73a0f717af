// Breakables: the list and its bits, registration and activation, the break test in its order,
// breaking with its contents in both forms, the first player's segment, the save restore, the
// flash and the thrown objects.
#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Switch.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ItemsFixture.h"

namespace {
// The particle manager, recording the effects and the nodes they play on.
struct BreakParticles : GameParticleMgr_G {
    // Keeps the effect's name and node, drops the other arguments and reports success, so a caller
    // goes on as if the effect had started.
    bool PlayParticle(const Name_Z& name, Node_Z* node, bool, const Vec3f*, s32, Skel_Z*) override {
        Played.push_back({name, node});
        return true;
    }
    std::vector<std::pair<Name_Z, Node_Z*>> Played;
};

// The breakables' events the missions hear, and the companion lines asked for.
std::vector<std::string> gBreakEvents;
std::vector<std::string> gBreakDialogs;

// A running mission recording the breakables' events.
struct BreakMission : MissionTemplate_G {
    // Running is set by hand because no test here starts the mission; it only has to count as
    // running when it is appended.
    BreakMission() {
        Type = MISSION_TYPE_MINIGAME;
        Running = 1;
    }
    // Both events go into one vector, so a test can check their order as well as their presence.
    void BreakObject(IT_Break*) override { gBreakEvents.push_back("broken"); }
    void OnIT_BreakHit(IT_Break*) override { gBreakEvents.push_back("hit"); }
};

class BreakTest : public ItemsTest {
protected:
    // The index check keeps the class from being registered twice if the base fixture has already
    // added it.
    void RegisterMore(ClassManager_Z& c) override {
        ItemsTest::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("IT_BreakMove")) < 0) c.RegisterClass("IT_BreakMove", "Manipulator_Z", IT_BreakMove::NewObject);
    }
    void SetUp() override {
        ItemsTest::SetUp();
        MathInitTables();
        // The list of breakables is static and outlives a test, so it is emptied before any
        // breakable is made: ids are positions in it and would otherwise start above 0.
        IT_Break::FreeInstances();
        gBreakEvents.clear();
        gBreakDialogs.clear();
        // Only the line's name is recorded; which creature asked is not checked by these tests.
        gCreatureExtrasHooks.WantGroupDialog = [](CreaturesMove_G*, const char* name) { gBreakDialogs.push_back(name); };
    }
    void TearDown() override {
        // A test may have installed a manager that is local to its body and is gone by now. The
        // pointer is dropped before the base teardown runs anything that could play an effect.
        GameParticleMgr_G::Install(nullptr);
        gCreatureExtrasHooks.WantGroupDialog = nullptr;
        ItemsTest::TearDown();
        IT_Break::FreeInstances();
    }
    // A breakable on a node of its own at `at` whose Lod has the object's lines and an "ACTION"
    // sphere of radius r at the node's origin; sons listed by name are made under it first.
    IT_Break* Breakable(const char* name, const Vec3f& at, const char* objectLines, f32 r = 0.5f,
                        const std::vector<const char*>& sons = {}, const char* nodeLines = nullptr) {
        // The order matters: registration reads the words and the sphere from the Lod and hides
        // the sons, so node, Lod and sons must all exist before RegisterWithGame. Returns null
        // when no IT_Break could be made, which callers must check.
        Build({{name, nullptr, LevelObjectEntry::NODE, nodeLines, nullptr, at}});
        Node_Z* node = Named(name);
        GiveLod(node, objectLines, {{"ACTION", Vec3f(0, 0, 0), r}});
        for (const char* s : sons) Build({{s, name, LevelObjectEntry::NODE, nullptr, nullptr, at}});
        auto* b = dynamic_cast<IT_Break*>(scripts->NewAgent(Name_Z("IT_Break"), nullptr).GetPtr());
        if (!b) return nullptr;
        Node_ZHdl h = H(node);
        // The link is made both ways: the breakable learns its node here, and the node gets the
        // breakable as its agent on the next line, so that either can be reached from the other.
        b->UseNode(h);
        node->SetAgent(Agent_ZHdl(b->GetHandle()));
        b->RegisterWithGame(Game);
        return b;
    }
    // A surface of the level (e1 x e2 points out of the side it faces).
    Node_Z* Surface(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, const char* name) {
        auto* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        // The node sits at the origin, so o is a world position. For example e1 (0,0,2) and e2
        // (0,2,0) give the cross product (-4,0,0): the surface faces -x.
        s->Set(o, e1, e2, CreatureWorld::FLOOR);
        Node_Z* n = NewWorldNode(Level.World, s, Vec3f(0, 0, 0), name);
        // The flag makes the surface count as an obstacle for casts; without it the TESTCOL test
        // would find nothing in the way.
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }
    static Node_Z* NodeOf(IT_Break* b) { return b ? static_cast<Node_Z*>(b->Node) : nullptr; }
    // A null node counts as not hidden, so an EXPECT_FALSE on a misspelt name would pass
    // unnoticed, while an EXPECT_TRUE would fail.
    static bool Hidden(Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN) != 0; }
    // The main player's mover is the game's first player mover, at p.
    CreaturesMove_G* FirstPlayerAt(const Vec3f& p) {
        Player_G* pl = MainPlayer(p);
        CreaturesMove_G* m = pl ? pl->GetCreatureMove() : nullptr;
        if (!m) return nullptr;
        // Slot 0 is where the game looks for its first player. Until it is filled,
        // CollisionWithPlayer has nobody to start from and tests nothing.
        Game->PlayerMoves.SetSize(1, true);
        Game->PlayerMoves[0] = LodMove_ZHdl(m->GetHandle());
        return m;
    }
    // Only a recording mission runs.
    void ListenMissions() {
        // The missions already present are released first, so the events recorded come from one
        // listener and each is counted once.
        Missions()->ReleaseAllMissions(false, true);
        Missions()->AppendMission(new BreakMission);
    }
    // An alias of the global vector, so clearing it through the fixture also clears what the
    // mission writes to.
    std::vector<std::string>& Events = gBreakEvents;
};
}  // namespace

TEST_F(BreakTest, TheListOrderIsTheBrokenBitAndRegistrationListsOnce) {
    IT_Break* a = Breakable("B0", Vec3f(0, 0, 0), "JUMP");
    IT_Break* b = Breakable("B1", Vec3f(2, 0, 0), "PUNCH");
    IT_Break* c = Breakable("B2", Vec3f(4, 0, 0), "JUMP");
    ASSERT_TRUE(a && b && c);
    // The second registration must not add an entry: it would push the third breakable from
    // position 2 to 3 and shift the bits of those that follow.
    b->RegisterWithGame(Game);  // twice: listed once
    ASSERT_EQ(IT_Break::GetAgentCount(), 3u);
    EXPECT_EQ(IT_Break::GetIndAgent(0), a);
    EXPECT_EQ(IT_Break::GetIndAgent(2), c);
    // With three entries the last index is 2; one past the end gives null instead of a bad read.
    EXPECT_EQ(IT_Break::GetIndAgent(3), nullptr);
    // The id is the position in registration order, counted from 0. A node that belongs to no
    // listed breakable gives -1.
    EXPECT_EQ(IT_Break::GetIdFromBreak(NodeOf(b)), 1);
    EXPECT_EQ(IT_Break::GetIdFromBreak(nullptr), -1);
    EXPECT_EQ(IT_Break::GetIdFromBreak(Named("NOWHERE")), -1);
    // Destruction keeps the others' order.
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(b->GetHandle()));
    // Removing the middle entry closes the gap: the third breakable moves from id 2 to id 1, and
    // the first keeps 0.
    ASSERT_EQ(IT_Break::GetAgentCount(), 2u);
    EXPECT_EQ(IT_Break::GetIndAgent(1), c);
    EXPECT_EQ(IT_Break::GetIdFromBreak(NodeOf(c)), 1);
}

TEST_F(BreakTest, RegistrationHidesTheSonsReadsTheWordsOnceAndComputesTheSphere) {
    IT_Break* b = Breakable("BOX", Vec3f(1, 2, 3), "PUNCH\nJUMP\nNEEDSAVE\nCOEFRAYON 2", 0.4f, {"INSIDE"});
    ASSERT_NE(b, nullptr);
    // Only the contents are hidden at registration; the box around them stays visible until it
    // breaks.
    EXPECT_TRUE(Hidden(Named("INSIDE")));
    EXPECT_FALSE(Hidden(NodeOf(b)));
    // The comparison is exact: the action words are combined as bits, and NEEDSAVE and COEFRAYON
    // add none of their own.
    EXPECT_EQ(b->ActionFlags, ITEM_ACTION_PUNCH | ITEM_ACTION_JUMP);
    EXPECT_TRUE(b->NeedSave);
    EXPECT_TRUE(b->Active);
    // The coefficient is kept apart from the sphere: the radius below stays 0.4, not 0.8, and the
    // scaling is left to the break test. The centre is in world space, the node's place plus the
    // sphere's zero offset.
    EXPECT_FLOAT_EQ(b->CoefRayon, 2.0f);
    EXPECT_EQ(b->ActionSphere.Center, Vec3f(1, 2, 3));
    EXPECT_FLOAT_EQ(b->ActionSphere.Radius, 0.4f);
    // Listed already: the words are not read again.
    b->ActionFlags = ITEM_ACTION_STONE;
    // The flags were overwritten just above with a value the words do not give. If the words were
    // read again, PUNCH and JUMP would come back.
    b->AddToStaticList();
    EXPECT_EQ(b->ActionFlags, ITEM_ACTION_STONE);
    // Its flash is made and runs.
    IT_BreakMove* f = b->Flash;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Agent, b);
    EXPECT_TRUE(f->IsActive());
}

TEST_F(BreakTest, ABreakableThatNeedsActivationIsFadedWithoutCollisionOrHidden) {
    // Both wait for activation, but the first stays visible at alpha 0.3 and can be walked
    // through, while HIDDEN takes the second away altogether. Their sons are hidden either way.
    IT_Break* faded = Breakable("FADED", Vec3f(0, 0, 0), "JUMP\nNEEDACTIVATION", 0.5f, {"FADEDSON"});
    IT_Break* hidden = Breakable("GONE", Vec3f(3, 0, 0), "JUMP\nNEEDACTIVATION\nHIDDEN", 0.5f, {"GONESON"});
    ASSERT_TRUE(faded && hidden);
    EXPECT_FALSE(faded->Active);
    EXPECT_FALSE(Hidden(NodeOf(faded)));
    EXPECT_TRUE(Hidden(Named("FADEDSON")));
    EXPECT_EQ(NodeOf(faded)->GetFlag() & NODE_COLLIDES, 0u);
    EXPECT_FLOAT_EQ(NodeOf(faded)->GetObjectDatas()->GetDfltColor().a, 0.3f);
    EXPECT_TRUE(Hidden(NodeOf(hidden)));
    EXPECT_TRUE(Hidden(Named("GONESON")));
    // Activating brings them back: collision and full colour, or shown alone.
    faded->ActiveThisBreak(true);
    EXPECT_TRUE(faded->Active);
    EXPECT_NE(NodeOf(faded)->GetFlag() & NODE_COLLIDES, 0u);
    EXPECT_FLOAT_EQ(NodeOf(faded)->GetObjectDatas()->GetDfltColor().a, 1.0f);
    hidden->ActiveThisBreak(true);
    EXPECT_FALSE(Hidden(NodeOf(hidden)));
    // Activation brings back the box alone; its contents stay hidden until it is broken.
    EXPECT_TRUE(Hidden(Named("GONESON")));
}

TEST_F(BreakTest, TheBreakTestRunsItsStepsInOrder) {
    // Start, direction and length: this one runs from x = -2 to x = 2. The one beside it passes
    // 0.8 from the centre, outside the 0.5 sphere but inside it once COEFRAYON 2 makes the radius
    // 1.0.
    const Segment_Z through(Vec3f(-2, 0, 0), Vec3f(1, 0, 0), 4.0f);  // along x through the origin
    const Segment_Z beside(Vec3f(-2, 0.8f, 0), Vec3f(1, 0, 0), 4.0f);  // 0.8 above it
    // Each failing row spoils a single condition and leaves the others met, so the failure can be
    // put down to that step.
    struct Row {
        const char* Name;
        const char* Words;
        u32 Action;
        bool Beside, Hide, Deactivate, Expect;
    } rows[] = {
        {"no shared bit", "JUMP", ITEM_ACTION_PUNCH, false, false, false, false},
        {"hidden", "PUNCH", ITEM_ACTION_PUNCH, false, true, false, false},
        {"segment misses", "PUNCH", ITEM_ACTION_PUNCH, true, false, false, false},
        {"scaled sphere reached", "PUNCH\nCOEFRAYON 2", ITEM_ACTION_PUNCH, true, false, false, true},
        {"inactive", "PUNCH", ITEM_ACTION_PUNCH, false, false, true, false},
        {"passes", "PUNCH\nJUMP", ITEM_ACTION_JUMP, false, false, false, true},
    };
    s32 made = 0;
    for (const Row& r : rows) {
        const std::string name = "ROW" + std::to_string(made++);
        IT_Break* b = Breakable(name.c_str(), Vec3f(0, 0, 0), r.Words, 0.5f);
        ASSERT_NE(b, nullptr);
        // Hidden after registration, so the words and the sphere are already read and the refusal
        // comes from the node's flag alone.
        if (r.Hide) NodeOf(b)->Hide(false);
        // The field is set directly, so collision and colour stay those of an active breakable and
        // only the flag can refuse.
        if (r.Deactivate) b->Active = false;
        EXPECT_EQ(b->TestBreak(r.Action, r.Beside ? beside : through, nullptr), r.Expect) << r.Name;
        // A refused test must leave the count at 0: Breaks counts real breaks, not attempts.
        EXPECT_EQ(b->Breaks, r.Expect ? 1 : 0) << r.Name;
        IT_Break::FreeInstances();
    }
}

TEST_F(BreakTest, TestColNeedsTheBreakableToBeTheFirstThingTheSegmentMeets) {
    // The breakable's node is a surface of the level facing -x at x = 2, its words its own.
    Node_Z* face = Surface({2, 0, -1}, {0, 0, 2}, {0, 2, 0}, "BOXFACE");
    // The words hang on the node itself here, since this node carries a surface and is given no
    // Lod by the test.
    face->SetUserDefine(Text("BOXFACE_TEXT", "PUNCH\nTESTCOL"));
    auto* b = dynamic_cast<IT_Break*>(scripts->NewAgent(Name_Z("IT_Break"), nullptr).GetPtr());
    ASSERT_NE(b, nullptr);
    Node_ZHdl h = H(face);
    b->UseNode(h);
    face->SetAgent(Agent_ZHdl(b->GetHandle()));
    b->RegisterWithGame(Game);
    CreaturesMove_G* hero = FirstPlayerAt(Vec3f(-3, 0, 0));
    ASSERT_NE(hero, nullptr);
    // With nothing on the way the punch reaches the face: it breaks.
    const Segment_Z punch(Vec3f(1.2f, 1, 0), Vec3f(1, 0, 0), 1.5f);
    EXPECT_TRUE(b->TestBreak(ITEM_ACTION_PUNCH, punch, hero));
    // The hero's collision has to be on after the test, both here where it breaks and below where
    // the wall stops it; left off, he would pass through the level.
    EXPECT_TRUE(hero->CollisionEnabled);
    // A segment inside the sphere that meets nothing of the world: no break.
    const Segment_Z inside(Vec3f(1.2f, 1, 0), Vec3f(-1, 0, 0), 0.1f);
    // This segment goes from x = 1.2 back to 1.1, away from the face. Being in the sphere is not
    // enough with TESTCOL: the cast has to meet the breakable itself.
    EXPECT_FALSE(b->TestBreak(ITEM_ACTION_PUNCH, inside, hero));
    // Without a creature the cast is not made.
    EXPECT_TRUE(b->TestBreak(ITEM_ACTION_PUNCH, inside, nullptr));
    // A wall in front of the face: the wall is met first.
    Surface({1.5f, 0, -1}, {0, 0, 2}, {0, 2, 0}, "BOXWALL");
    EXPECT_FALSE(b->TestBreak(ITEM_ACTION_PUNCH, punch, hero));
    EXPECT_TRUE(hero->CollisionEnabled);
    // Two breaks out of four tests: the free punch and the one without a creature.
    EXPECT_EQ(b->Breaks, 2);
}

TEST_F(BreakTest, AStickOrPunchOfAPlayerAsksForTheStarBoxLine) {
    IT_Break* b = Breakable("STAR", Vec3f(0, 0, 0), "PUNCH\nBATON\nJUMP");
    CreaturesMove_G* hero = FirstPlayerAt(Vec3f(5, 0, 0));
    ASSERT_TRUE(b && hero);
    const Segment_Z seg(Vec3f(-1, 0, 0), Vec3f(1, 0, 0), 2.0f);
    // The same box can be hit three times because it has no sons and no HIDE word, so a break
    // leaves it breakable.
    for (u32 action : {ITEM_ACTION_PUNCH, ITEM_ACTION_STICK, ITEM_ACTION_JUMP}) {
        gBreakDialogs.clear();
        EXPECT_TRUE(b->TestBreak(action, seg, hero));
        // The jump breaks the box just as well, so the line depends on the action and not only on
        // the break.
        EXPECT_EQ(gBreakDialogs, action == ITEM_ACTION_JUMP ? std::vector<std::string>{} : std::vector<std::string>{"XPLO_STARBOX"})
            << action;
    }
    // An enemy's hit asks for nothing.
    Creatures_G* enemy = NewCreature<Creatures_G>("Creatures_G");
    // The mover must exist: a null one would also ask for no line, and the check would then prove
    // nothing about enemies.
    ASSERT_TRUE(enemy && enemy->GetCreatureMove());
    gBreakDialogs.clear();
    EXPECT_TRUE(b->TestBreak(ITEM_ACTION_PUNCH, seg, enemy->GetCreatureMove()));
    EXPECT_TRUE(gBreakDialogs.empty());
}

TEST_F(BreakTest, BreakingRevealsTheContentsByKindInBothForms) {
    // The rule behind the rows: an ordinary son always shows and never drops. A saved collectable
    // shows unless its collected bit is set, in play and in a restore alike. An unsaved one shows
    // in play only. A collectable that shows also drops, except when there is no level data.
    struct Row {
        const char* Name;
        // Null makes a plain node under the box; any other value makes a collectable with those
        // words.
        const char* Son;  // a collectable's words, or null for an ordinary son
        bool Collected, NoLevelData, FromSave;
        bool Shown, Drops;
    } rows[] = {
        {"saved and collected", "NEEDSAVE", true, false, false, false, false},
        {"saved and collected, restore", "NEEDSAVE", true, false, true, false, false},
        {"saved, not collected", "NEEDSAVE", false, false, false, true, true},
        {"saved, not collected, restore", "NEEDSAVE", false, false, true, true, true},
        {"unsaved", "", false, false, false, true, true},
        {"unsaved, restore", "", false, false, true, false, false},
        {"saved, no level data", "NEEDSAVE", false, true, false, true, false},
        {"ordinary son", nullptr, false, false, false, true, false},
        {"ordinary son, restore", nullptr, false, false, true, true, false},
    };
    ListenMissions();
    s32 made = 0;
    for (const Row& r : rows) {
        const std::string n = std::to_string(made++);
        const std::string boxName = "BOX" + n, sonName = "SON" + n, grandName = "GRAND" + n;
        IT_COLLECT_G* k = nullptr;
        if (r.Son) {
            k = Collectable(sonName.c_str(), Vec3f(0, 1, 0), r.Son, nullptr, "IT_CHEESE");
            ASSERT_NE(k, nullptr);
        } else {
            Build({{sonName.c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 1, 0)}});
        }
        // The grandchild checks that showing a son shows what hangs under it too.
        Build({{grandName.c_str(), sonName.c_str(), LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 1, 0)}});
        Build({{boxName.c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 3, 0)}});
        Node_Z* box = Named(boxName);
        Node_Z* son = Named(sonName);
        // The son is built on its own and moved under the box before registration; added later, it
        // would not be hidden by it.
        son->Remove(true, false);
        box->AddSon(H(son), true, true);
        GiveLod(box, "JUMP");
        auto* b = dynamic_cast<IT_Break*>(scripts->NewAgent(Name_Z("IT_Break"), nullptr).GetPtr());
        ASSERT_NE(b, nullptr);
        Node_ZHdl h = H(box);
        b->UseNode(h);
        box->SetAgent(Agent_ZHdl(b->GetHandle()));
        b->RegisterWithGame(Game);
        ASSERT_TRUE(Hidden(son)) << r.Name;
        // The level data is kept and put back right after the break, so a row that clears it does
        // not affect the next.
        LevelData_GHdl level = Scripts->GetCurrentLevelData();
        // Collected bits are indexed by the collectable's place in its own list, so the id is
        // asked for only once the collectable exists.
        if (r.Collected) Progress()->CollectedBits.SetBit(IT_COLLECT_G::GetIdFromCollect(son));
        if (r.NoLevelData) Scripts->SetCurrentLevelData(LevelData_GHdl());
        Events.clear();
        b->Break(r.FromSave);
        Scripts->SetCurrentLevelData(level);
        EXPECT_EQ(!Hidden(son), r.Shown) << r.Name;
        if (r.Shown) {
            EXPECT_FALSE(Hidden(Named(grandName))) << r.Name;
        }
        if (k) {
            // Ready turned off is the sign that the collectable has begun to drop; it must stay on
            // when the son is shown in place or not at all.
            EXPECT_EQ(!k->Ready, r.Drops) << r.Name;
        }
        // The flash stops only when a son shows.
        EXPECT_EQ(b->Flash->Enabled, !r.Shown) << r.Name;
        // The missions hear of it outside the restore only.
        EXPECT_EQ(Events, r.FromSave ? std::vector<std::string>{} : std::vector<std::string>{"broken"}) << r.Name;
        // Both flags end up the same in every row, even when nothing is revealed: they follow from
        // the break, not from the contents.
        EXPECT_NE(b->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS, 0u) << r.Name;
        EXPECT_EQ(b->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS, 0u) << r.Name;
        // The lists are emptied after each row, so a later collectable can get an id used before.
        // An old bit left set would make it look collected.
        Progress()->CollectedBits.ClearAllBits();
        IT_Break::FreeInstances();
        IT_COLLECT_G::STC_Instances().Flush();
    }
}

TEST_F(BreakTest, ABreakableWithoutSonsKeepsPulsingAndBreaksAgainUnlessHidden) {
    IT_Break* b = Breakable("JAR", Vec3f(0, 0, 0), "JUMP");
    IT_Break* gone = Breakable("HIDES", Vec3f(3, 0, 0), "JUMP\nHIDE");
    ASSERT_TRUE(b && gone);
    const Segment_Z down(Vec3f(0, 1, 0), Vec3f(0, -1, 0), 2.0f);
    EXPECT_TRUE(b->TestBreak(ITEM_ACTION_JUMP, down, nullptr));
    // With no son to show, nothing stops the flash and the box can break again. The second one has
    // HIDE: its node is hidden by the first break, and the next test is refused for that.
    EXPECT_TRUE(b->Flash->Enabled);
    EXPECT_TRUE(b->TestBreak(ITEM_ACTION_JUMP, down, nullptr));
    EXPECT_EQ(b->Breaks, 2);
    const Segment_Z down3(Vec3f(3, 1, 0), Vec3f(0, -1, 0), 2.0f);
    EXPECT_TRUE(gone->TestBreak(ITEM_ACTION_JUMP, down3, nullptr));
    EXPECT_TRUE(Hidden(NodeOf(gone)));
    EXPECT_FALSE(gone->TestBreak(ITEM_ACTION_JUMP, down3, nullptr));
}

TEST_F(BreakTest, ThePlayersSegmentStartsAQuarterAboveHimAndRunsAlongTheMove) {
    // With the player at the origin the segment starts at y = 0.25. Each box is placed by its
    // distance below that point.
    IT_Break* low = Breakable("LOW", Vec3f(0, -0.5f, 0), "JUMP", 0.2f);   // 0.75 below the start
    IT_Break* deep = Breakable("DEEP", Vec3f(0, -1.2f, 0), "JUMP", 0.2f);  // 1.45 below it
    IT_Break* at = Breakable("AT", Vec3f(6, 0.25f, 0), "JUMP", 0.1f);     // holds the start
    ASSERT_TRUE(low && deep && at);
    // No player yet: nothing is tested.
    IT_Break::CollisionWithPlayer(ITEM_ACTION_JUMP, Vec3f(0, -1, 0));
    EXPECT_EQ(low->Breaks, 0);
    CreaturesMove_G* hero = FirstPlayerAt(Vec3f(0, 0, 0));
    ASSERT_NE(hero, nullptr);
    // A move of length 1 ends at y = -0.75. It enters the low sphere, whose top is at -0.3, but
    // stops short of the deep one, whose top is at -1.0. A length of 1.5 ends at -1.25 and reaches
    // both.
    IT_Break::CollisionWithPlayer(ITEM_ACTION_JUMP, Vec3f(0, -1, 0));
    EXPECT_EQ(low->Breaks, 1);
    EXPECT_EQ(deep->Breaks, 0);
    IT_Break::CollisionWithPlayer(ITEM_ACTION_JUMP, Vec3f(0, -1.5f, 0));  // |move| long
    EXPECT_EQ(deep->Breaks, 1);
    EXPECT_EQ(low->Breaks, 2);
    // A zero move reaches only a sphere holding its start.
    IT_Break::CollisionWithPlayer(ITEM_ACTION_JUMP, Vec3f(0, 0, 0));
    // The segment is now the single point (0, 0.25, 0), which is 0.75 from the low centre and so
    // outside its 0.2 radius.
    EXPECT_EQ(low->Breaks, 2);
    // Moving the player to x = 6 puts the start at (6, 0.25, 0), the exact centre of the third
    // sphere.
    Level.Put(hero->FastNode, Vec3f(6, 0, 0));
    IT_Break::CollisionWithPlayer(ITEM_ACTION_JUMP, Vec3f(0, 0, 0));
    EXPECT_EQ(at->Breaks, 1);
    // The wrong action breaks nothing.
    IT_Break::CollisionWithPlayer(ITEM_ACTION_BUTTON, Vec3f(0, 0, 0));
    EXPECT_EQ(at->Breaks, 1);
}

TEST_F(BreakTest, TheRestoreBreaksTheListedBitsBelowFiveHundredOnly) {
    std::vector<std::unique_ptr<IT_Break>> made;
    std::vector<Node_ZHdl> nodes;
    // 520 breakables pass the limit of 500 by 20, so bits on both sides of it can be tried.
    for (s32 i = 0; i < 520; ++i) {
        nodes.push_back(Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"))));
        made.push_back(std::make_unique<IT_Break>());
        // These are made without the scripts and never registered with the game: no words, no
        // sons, just a node and a place in the list.
        made.back()->Node = nodes.back();
        made.back()->AddToStaticList();
    }
    BitArray_Z bits(600);
    // 499 and 500 lie on either side of the limit, 519 is the last breakable, and 550 is a set bit
    // with no breakable behind it.
    for (s32 i : {0, 7, 499, 500, 519, 550}) bits.SetBit(i);
    ListenMissions();
    IT_Break::SetBreakFromSave(bits);
    for (s32 i = 0; i < 520; ++i) EXPECT_EQ(made[static_cast<size_t>(i)]->Breaks, (i == 0 || i == 7 || i == 499) ? 1 : 0) << i;
    // A restore must stay silent, or the missions would count old breaks as new ones.
    EXPECT_TRUE(Events.empty());
    // A set shorter than the list is read only as far as it goes.
    BitArray_Z few(3);
    few.SetBit(2);
    IT_Break::SetBreakFromSave(few);
    // Breakable 2 had no bit in the first set, so its count goes from 0 to 1 here. The list has
    // 520 entries, but bits from 3 on must not be read.
    EXPECT_EQ(made[2]->Breaks, 1);
    // The objects belong to the local vector and not to the list, so the list is emptied while
    // they are still alive.
    IT_Break::FreeInstances();
}

TEST_F(BreakTest, ResetShowsTheNodeAndHidesItsSonsAgain) {
    IT_Break* b = Breakable("CRATE", Vec3f(0, 0, 0), "JUMP\nHIDE", 0.5f, {"GEM"});
    ASSERT_NE(b, nullptr);
    // Called directly, so none of the break test's conditions apply; false means a break in play
    // and not a restore.
    b->Break(false);
    EXPECT_TRUE(Hidden(NodeOf(b)));
    EXPECT_FALSE(Hidden(Named("GEM")));
    // Reset works through the list and undoes both effects of the break: the HIDE word's on the
    // node and the reveal of the son.
    IT_Break::ResetAll();
    EXPECT_FALSE(Hidden(NodeOf(b)));
    EXPECT_TRUE(Hidden(Named("GEM")));
    EXPECT_TRUE(b->Active);
}

TEST_F(BreakTest, TheFlashPulsesWithinItsBoundsWithItsOwnPhaseAndSpeed) {
    // Seeded before the breakables are made, because each flash draws its phase and speed when it
    // is created at registration.
    InitRandom(1234);
    IT_Break* a = Breakable("PULSE_A", Vec3f(0, 0, 0), "JUMP");
    IT_Break* b = Breakable("PULSE_B", Vec3f(2, 0, 0), "JUMP");
    ASSERT_TRUE(a && b);
    IT_BreakMove* fa = a->Flash;
    IT_BreakMove* fb = b->Flash;
    ASSERT_TRUE(fa && fb);
    EXPECT_NE(fa->Phase, fb->Phase);
    EXPECT_NE(fa->Speed, fb->Speed);
    for (IT_BreakMove* f : {fa, fb}) {
        EXPECT_GE(f->Phase, 0.0f);
        EXPECT_LT(f->Phase, 6.28f);
        EXPECT_GE(f->Speed, 4.0f);
        EXPECT_LT(f->Speed, 6.0f);
    }
    // Both start outside the range the brightness can take, so the first sample replaces them.
    f32 lo = 2.0f, hi = -1.0f;
    for (s32 i = 0; i < 400; ++i) {
        fa->Heartbeat(0.01f);
        const Color& c = NodeOf(a)->GetObjectDatas()->GetDfltColor();
        EXPECT_FLOAT_EQ(c.r, c.g);
        // The colour must be what Brightness gives for the flash's own time, so the pulse depends
        // on the time elapsed and not on the previous colour.
        EXPECT_FLOAT_EQ(c.r, fa->Brightness(fa->GetTime()));
        lo = std::min(lo, c.r);
        hi = std::max(hi, c.r);
    }
    EXPECT_GE(lo, 0.5f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 0.55f);  // four seconds cover a whole swing
    EXPECT_GT(hi, 0.95f);
    // The alpha is left as it is.
    NodeOf(a)->GetObjectDatas()->SetDfltColorAlpha(0.3f);
    // 0.3 is the alpha of a faded breakable waiting for activation. A flash that wrote the alpha
    // would make it look active.
    fa->Heartbeat(0.01f);
    EXPECT_FLOAT_EQ(NodeOf(a)->GetObjectDatas()->GetDfltColor().a, 0.3f);
    // The same seed gives the same flashes.
    const f32 phase = fa->Phase, speed = fa->Speed;
    IT_Break::FreeInstances();
    // After the same seed this breakable is the first to draw, as the first one was above, so its
    // values are compared with that one's.
    InitRandom(1234);
    IT_Break* again = Breakable("PULSE_C", Vec3f(4, 0, 0), "JUMP");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Flash->Phase, phase);
    EXPECT_EQ(again->Flash->Speed, speed);
}

TEST_F(BreakTest, AThrownObjectBreaksAnItBreakCloneByItsWords) {
    BreakParticles fx;
    GameParticleMgr_G::Install(&fx);
    ListenMissions();
    IT_Break* stone = Breakable("STONEBOX", Vec3f(0, 0, 0), "STONE");
    IT_Break* callback = Breakable("CALLBOX", Vec3f(2, 0, 0), "BREAK_HITCALLBACK");
    IT_Break* jump = Breakable("JUMPBOX", Vec3f(4, 0, 0), "JUMP");
    ASSERT_TRUE(stone && callback && jump);
    Build({{"PEBBLE", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 1, 0)},
           {"NOTABOX", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(6, 0, 0)}});
    Node_Z* pebble = Named("PEBBLE");
    // Drops whatever was played during the set-up, so that the count of one below belongs to the
    // hit.
    fx.Played.clear();
    EXPECT_TRUE(IT_Break::HitByThrown(NodeOf(stone), pebble));
    EXPECT_EQ(stone->Breaks, 1);
    ASSERT_EQ(fx.Played.size(), 1u);
    EXPECT_EQ(fx.Played[0].first, Name_Z("FX_VIN"));
    // The effect plays on the thrown object, not on the box it breaks.
    EXPECT_EQ(fx.Played[0].second, pebble);
    // The first box has already reported its own break, which would otherwise stand before the two
    // events expected here.
    Events.clear();
    EXPECT_TRUE(IT_Break::HitByThrown(NodeOf(callback), pebble));
    // The hit is told before the break, and only the box with the callback word is tested for it.
    EXPECT_EQ(Events, (std::vector<std::string>{"hit", "broken"}));
    // Neither word: not broken by a thrown object; nor is a node without a breakable.
    EXPECT_FALSE(IT_Break::HitByThrown(NodeOf(jump), pebble));
    EXPECT_EQ(jump->Breaks, 0);
    // A plain node and a null one are both refused without an effect on any breakable, so callers
    // can pass whatever was hit.
    EXPECT_FALSE(IT_Break::HitByThrown(Named("NOTABOX"), pebble));
    EXPECT_FALSE(IT_Break::HitByThrown(nullptr, pebble));
}

TEST_F(BreakTest, BreakablesOrSwitchesStillListedAtShutDownAreReportedAndForgotten) {
    IT_Break* b = Breakable("LEFT", Vec3f(0, 0, 0), "JUMP");
    ASSERT_NE(b, nullptr);
    {
        // The capture has its own scope so that it ends before the second one starts, and each
        // sees only its own reports.
        AssertCapture reports;
        IT_Break::CheckInstancesEmpty();
        IT_Switch::CheckInstancesEmpty();
        // One report for the breakable left over; the switches' list is empty and adds none.
        EXPECT_EQ(reports.records.size(), 1u);
    }
    // The check also empties the list, which is why the same call just below has nothing more to
    // report.
    EXPECT_EQ(IT_Break::GetAgentCount(), 0u);
    AssertCapture none;
    IT_Break::CheckInstancesEmpty();
    EXPECT_TRUE(none.records.empty());
}
