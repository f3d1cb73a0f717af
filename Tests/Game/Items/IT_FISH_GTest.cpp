// Fish: the class-wide list (registration once, removal keeping the order, past the count), the
// mover made by name and its volume flag, and the category lookup.
#include "Game/Items/IT_FISH_G.h"
#include "Game/Items/IT_FishMove_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Tests/Support/ItemsFixture.h"

namespace {
// Fish() builds a node, makes the agent by class name, links the two and registers the fish, which
// puts it in a list shared by the whole class. The tests then check that list through registration
// and deletion, and the mover the fish is given. The list is static, so it is flushed before and
// after each test.
class FishTest : public ItemsTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        ItemsTest::RegisterMore(c);
        // Registered only if the class is still unknown; a negative index means that it is.
        if (c.GetClassIndex(Name_Z("IT_FishMove_G")) < 0) c.RegisterClass("IT_FishMove_G", "ObjectMove_Z", IT_FishMove_G::NewObject);
    }
    void SetUp() override {
        ItemsTest::SetUp();
        IT_FISH_G::Instances().Flush();
    }
    void TearDown() override {
        ItemsTest::TearDown();
        IT_FISH_G::Instances().Flush();
    }
    IT_FISH_G* Fish(const char* name) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
        Node_Z* node = Named(name);
        auto* f = dynamic_cast<IT_FISH_G*>(scripts->NewAgent(Name_Z("IT_FISH_G"), nullptr).GetPtr());
        if (!f) return nullptr;
        Node_ZHdl h = H(node);
        f->UseNode(h);
        node->SetAgent(Agent_ZHdl(f->GetHandle()));
        f->RegisterWithGame(Game);
        return f;
    }
};
}  // namespace

TEST_F(FishTest, EachFishIsListedOnceAndTheOthersKeepTheirOrder) {
    IT_FISH_G* a = Fish("FISH_A");
    IT_FISH_G* b = Fish("FISH_B");
    IT_FISH_G* c = Fish("FISH_C");
    ASSERT_TRUE(a && b && c);
    // Fish() has registered it once already, so the count must stay at 3.
    a->RegisterWithGame(Game);
    EXPECT_EQ(IT_FISH_G::GetAgentCount(), 3);
    EXPECT_EQ(IT_FISH_G::GetIndAgent(0), a);
    // Unregistering keeps a fish listed.
    b->UnRegisterFromGame(Game);
    EXPECT_EQ(IT_FISH_G::GetAgentCount(), 3);
    // Destroying the fish is what takes it off the list; C moves from index 2 to 1.
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(b->GetHandle()));
    ASSERT_EQ(IT_FISH_G::GetAgentCount(), 2);
    EXPECT_EQ(IT_FISH_G::GetIndAgent(0), a);
    EXPECT_EQ(IT_FISH_G::GetIndAgent(1), c);
    EXPECT_EQ(IT_FISH_G::GetIndAgent(2), nullptr);
    // The largest unsigned value must also count as past the end.
    EXPECT_EQ(IT_FISH_G::GetIndAgent(~0ul), nullptr);
    for (const char* name : {"cat_default", "", "FISH"}) EXPECT_EQ(a->GetCategory(name), -1) << name;
}

TEST_F(FishTest, TheMoverIsMadeByNameAndKeepsItsVolumeFlag) {
    IT_FISH_G* f = Fish("FISH_M");
    ASSERT_NE(f, nullptr);
    auto* m = dynamic_cast<IT_FishMove_G*>(static_cast<ObjectMove_Z*>(f->GetObjectMove()));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->HasFlag(MOVE_FLAG_VOLUMES));
    m->DisableFlag(MOVE_FLAG_VOLUMES);
    // The update sets the flag again after it was cleared.
    m->AfterUpdate(DYN_STATE{}, 0.02f);
    EXPECT_TRUE(m->HasFlag(MOVE_FLAG_VOLUMES));
}
