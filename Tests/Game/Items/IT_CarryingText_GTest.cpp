// IT_Carrying's object text: taking an item of a class of its own (a clone of IT_Carrying) shows
// its text once for that class, through the script manager's list of the carried items' classes.
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Tests/Support/ItemsFixture.h"

namespace {
class CarryingTextTest : public ItemsTest {
protected:
    IT_Carrying* Item(const char* cls, s32 text) {
        auto* it = dynamic_cast<IT_Carrying*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr());
        if (it) it->TextId = text, it->TextDuration = 3.0f;
        return it;
    }
    s32 Lines(const char* line) const {
        const std::vector<std::string> q = Queued();
        return static_cast<s32>(std::count(q.begin(), q.end(), std::string(line)));
    }
};
}  // namespace

TEST_F(CarryingTextTest, TheTextOfAnItemsClassIsShownOnceForThatClass) {
    ASSERT_TRUE(gData.ClassMgr->CloneClass("IT_PEPPER", "IT_Carrying"));
    ASSERT_TRUE(gData.ClassMgr->CloneClass("IT_ROD", "IT_Carrying"));
    Scripts->CloneClassDone();
    IT_Carrying* pepper = Item("IT_PEPPER", 440);
    IT_Carrying* second = Item("IT_PEPPER", 440);
    IT_Carrying* rod = Item("IT_ROD", 441);
    IT_Carrying* plain = Item("IT_Carrying", 442);
    ASSERT_TRUE(pepper && second && rod && plain);
    ClearQueue();
    pepper->ShowObjectText();
    EXPECT_EQ(Lines("AddTextInfos -1 440"), 1);
    // Once a class: another item of it, or the same again, shows nothing more.
    second->ShowObjectText();
    pepper->ShowObjectText();
    EXPECT_EQ(Lines("AddTextInfos -1 440"), 1);
    rod->ShowObjectText();
    EXPECT_EQ(Lines("AddTextInfos -1 441"), 1);
    // The class itself is no class of its own: no text.
    plain->ShowObjectText();
    EXPECT_EQ(Lines("AddTextInfos -1 442"), 0);
    for (IT_Carrying* it : {pepper, second, rod, plain}) gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(it->GetHandle()));
}
