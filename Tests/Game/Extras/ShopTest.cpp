// The shop: the whole catalogue against its table, a new profile, buying everything, the save block
// against the tests' own writer, the lookups, the unlocks and the money's limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/WriteCursor_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Tests/Support/ShopBlockWriter.h"

namespace {

// The game manager whose shop the purchases reach (game modes, cheat effects).
class ShopOfTheGame : public ::testing::Test {
protected:
    // googletest builds a new fixture object for every test, so each test starts from a manager
    // that has just gone through Init and no purchase or money carries over from the test before.
    void SetUp() override {
        Game = new HVBGameMgr_G;
        Game->Init();
    }
    void TearDown() override { delete Game; }
    Shop& TheShop() { return Game->GetShop(); }
    // Saves the shop into a buffer with three spare bytes after the block, but passes only the
    // block's own size. The spare bytes hold 0xEE, so a write just past the end changes the first
    // of them and is reported. The vector is then cut to the block's size, because the tests
    // compare it whole with what shopblock::Write returns. The checks are EXPECT and not ASSERT,
    // since ASSERT cannot be used in a function that returns a value.
    std::vector<uint8_t> Block() {
        std::vector<uint8_t> b(shopblock::kSize + 3, 0xEE);
        EXPECT_EQ(TheShop().ComputeBackUpBuffer(b.data(), static_cast<u32>(shopblock::kSize)), SHOP_BLOCK_SIZE);
        EXPECT_EQ(b[shopblock::kSize], 0xEE);  // nothing past the block
        b.resize(shopblock::kSize);
        return b;
    }
    // Every item, array by array in the block's order.
    std::vector<Purchase*> Everything() {
        // The order here is a contract with CatalogueTable, whose rows are matched to these
        // pointers by position, and with the lists expected from OwnedNames. The arrays hold 4,
        // 10, 8, 4, 4, 4, 11, 25, 23 and 5 items, 98 in all. An array added or moved here has to
        // be added or moved in the table too.
        Shop& s = TheShop();
        std::vector<Purchase*> all;
        for (s32 i = 0; i < Shop::NB_GAMEMODES; ++i) all.push_back(s.GetGameModePurchase(i));
        for (s32 i = 0; i < Shop::NB_DREAMS; ++i) all.push_back(s.GetDreamPurchase(i));
        for (s32 i = 0; i < Shop::NB_COOKINGSESSIONS; ++i) all.push_back(s.GetCookingsessionPurchase(i));
        for (s32 i = 0; i < Shop::NB_SLIDES; ++i) all.push_back(s.GetSlidePurchase(i));
        for (s32 i = 0; i < Shop::NB_CHAMPIONSHIPS; ++i) all.push_back(s.GetChampionshipPurchase(i));
        for (s32 i = 0; i < Shop::NB_MULTIGAMES; ++i) all.push_back(s.GetMultigamePurchase(i));
        for (s32 i = 0; i < Shop::NB_IMAGES; ++i) all.push_back(s.GetImagePurchase(i));
        for (s32 i = 0; i < Shop::NB_ROUGHS; ++i) all.push_back(s.GetRoughPurchase(i));
        for (s32 i = 0; i < Shop::NB_CHEATS; ++i) all.push_back(s.GetCheatPurchase(i));
        for (s32 i = 0; i < Shop::NB_VIDEOS; ++i) all.push_back(s.GetVideoPurchase(i));
        return all;
    }
    // Gives each owned item as "kind:id", in the order of Everything and not by kind number. The
    // fourth game mode is "9:3" and comes before "4:0", the raft race, because the game modes are
    // walked first.
    std::vector<std::string> OwnedNames() {
        std::vector<std::string> owned;
        for (Purchase* p : Everything())
            if (p->GetOwned()) owned.push_back(std::to_string(p->GetType()) + ":" + std::to_string(p->GetId()));
        return owned;
    }
    HVBGameMgr_G* Game = nullptr;
};

// One expected item as it stands straight after Init. NameText and DescText are text numbers, with
// -1 where the item is expected to report none. An empty Image stands for a default Name_Z.
struct CatalogueRow {
    PURCHASE_ID Kind;
    s32 Id;
    std::string Name;
    s32 Price, NameText, DescText;
    std::string Image;
    bool Owned;
};

// The catalogue's table. Solo games, championships and multiplayer games take their name texts
// from records this test does not declare (-1).
std::vector<CatalogueRow> CatalogueTable() {
    std::vector<CatalogueRow> t;
    const char* modes[] = {"DREAMMODE", "COOKINGMODE", "SLIDEMODE", "MULTIMODE"};
    // Each pair is the name text, then the description text. They are listed because the
    // descriptions do not follow the ids: the last mode has 7561, below the 7562 of the first.
    const s32 modeTexts[][2] = {{152, 7562}, {153, 7563}, {154, 7564}, {176, 7561}};
    for (s32 i = 0; i < 4; ++i)
        t.push_back({PURCHASE_GAMEMODE, i, modes[i], 500, modeTexts[i][0], modeTexts[i][1], "GM0" + std::to_string(i + 1), false});
    // The names skip "09" while ids, images and descriptions run on without a gap. Id 8 is
    // therefore "DREAMPURCHASE10" with image "DR09" and description 7568 + 8 = 7576.
    const char* dreams[] = {"01", "02", "03", "04", "05", "06", "07", "08", "10", "11"};
    for (s32 i = 0; i < 10; ++i) {
        char image[16];
        std::snprintf(image, sizeof image, "DR%02d", static_cast<int>(i + 1));
        t.push_back({PURCHASE_DREAM, i, std::string("DREAMPURCHASE") + dreams[i], 100, -1, 7568 + i, image, false});
    }
    for (s32 i = 0; i < 8; ++i)
        t.push_back({PURCHASE_COOKINGSESSION, i, "COOKINGSESSIONPURCHASE0" + std::to_string(i + 1), 100, -1, 7578 + i,
                     "CS0" + std::to_string(i + 1), false});
    // The fourth description breaks the run of the first three, so the numbers are listed instead
    // of being computed from the id.
    const s32 slideDesc[] = {7586, 7587, 7588, 7599};
    for (s32 i = 0; i < 4; ++i)
        t.push_back({PURCHASE_SLIDE, i, "SLIDEPURCHASE0" + std::to_string(i + 1), 100, -1, slideDesc[i], "SL0" + std::to_string(i + 1), false});
    const char* champs[] = {"COOKINGSESSIONCHAMPIONSHIP01", "DREAMCHAMPIONSHIP02", "SLIDECHAMPIONSHIP03", "COMBOCHAMPIONSHIP04"};
    // Only the last of the four, the combined championship, costs 600; the others cost 500.
    for (s32 i = 0; i < 4; ++i)
        t.push_back({PURCHASE_CHAMPIONSHIP, i, champs[i], i == 3 ? 600 : 500, -1, -1, "CH0" + std::to_string(i + 1), false});
    const char* multis[] = {"RAFTRACEPURCHASE", "RATONBALLPURCHASE", "TIGHTROPEPURCHASE", "ITEMCOLLECTIONPURCHASE"};
    // The raft race, id 0, is free and owned from the start; the other three cost 200 and have to
    // be bought.
    for (s32 i = 0; i < 4; ++i)
        t.push_back({PURCHASE_MULTIGAME, i, multis[i], i == 0 ? 0 : 200, -1, -1, "MG0" + std::to_string(i + 1), i == 0});
    // Id 0 is number 11 of the pictures, free and already owned. Putting it first lets the loop
    // below use the same number for id, name and image, so id 7 is "HIRESPURCHASE07" with "LHR07"
    // and name text 5746.
    t.push_back({PURCHASE_IMAGE, 0, "HIRESPURCHASE11", 0, 7064, 7044, "LHR11", true});
    for (s32 i = 1; i <= 10; ++i) {
        char n[32], image[16];
        std::snprintf(n, sizeof n, "HIRESPURCHASE%02d", static_cast<int>(i));
        std::snprintf(image, sizeof image, "LHR%02d", static_cast<int>(i));
        t.push_back({PURCHASE_IMAGE, i, n, 500, 5739 + i, 7044, image, false});
    }
    // Here the ids start at 0 and the printed numbers at 1: id 24 is "ROUGHPURCHASE25" with image
    // "LRG25" and name text 5715 + 24 = 5739. All of them share description 7044 with the pictures
    // above.
    for (s32 i = 0; i < 25; ++i) {
        char n[32], image[16];
        std::snprintf(n, sizeof n, "ROUGHPURCHASE%02d", static_cast<int>(i + 1));
        std::snprintf(image, sizeof image, "LRG%02d", static_cast<int>(i + 1));
        t.push_back({PURCHASE_ROUGH, i, n, 200, 5715 + i, 7044, image, false});
    }
    // Each cheat is listed with its name text only, because its description is the next number:
    // "CHEATONFIRE" has 6200 and 6201. The position in the list is the cheat's id, which other
    // tests use directly, so the order matters.
    const std::pair<const char*, s32> cheats[] = {
        {"CHEATONFIRE", 6200},      {"RYRNAQXWKGZOQILI", 6204}, {"CHEATINAHURRY", 6220},   {"CHEATWRATH", 6222},
        {"BBXVFYPCWBZJUCBO", 6202}, {"CHEATNODAMAGE", 6212},    {"CHEATSHIELDED", 6224},   {"CHEATSTEALTH", 6226},
        {"CHEATFART", 6230},        {"CHEATTRUSAN", 6232},      {"CHEATPURCHASE19", 6236}, {"CHEATPURCHASE21", 6240},
        {"CHEATPURCHASE22", 6242},  {"CHEATPURCHASE23", 6244},  {"CHEATPURCHASE24", 6246}, {"CHEATPURCHASE25", 6248},
        {"CHEATPURCHASE26", 6250},  {"CHEATPURCHASE27", 6252},  {"CHEATPURCHASE29", 6256}, {"CHEATPURCHASE30", 6258},
        {"CHEATPURCHASE31", 6260},  {"CHEATPURCHASE32", 6262},  {"CHEATPURCHASE33", 6264}};
    // Ids 0 to 3 are for sale at 18000; the other 19 carry the price -1 and are owned after Init.
    // This is not the state of a new profile: after Reset, no cheat is expected to be owned.
    for (s32 i = 0; i < 23; ++i)
        t.push_back({PURCHASE_CHEAT, i, cheats[i].first, i < 4 ? 18000 : -1, cheats[i].second, cheats[i].second + 1, "", i >= 4});
    // The video numbered 06 has id 0, so from id 1 on the id equals the number in the name. Its
    // image is "VD05" all the same, which is why the images have a list of their own.
    const std::pair<const char*, s32> videos[] = {
        {"VIDEOPURCHASE06", 7065}, {"VIDEOPURCHASE01", 5710}, {"VIDEOPURCHASE02", 5711}, {"VIDEOPURCHASE03", 5712}, {"VIDEOPURCHASE04", 5713}};
    const char* videoImages[] = {"VD05", "VD01", "VD02", "VD03", "VD04"};
    for (s32 i = 0; i < 5; ++i) t.push_back({PURCHASE_VIDEO, i, videos[i].first, 0, videos[i].second, -1, videoImages[i], true});
    return t;
}

TEST_F(ShopOfTheGame, InitBuildsTheWholeCatalogue) {
    const std::vector<CatalogueRow> table = CatalogueTable();
    const std::vector<Purchase*> all = Everything();
    // Both sizes are asserted before the loop because it indexes the two vectors together; with a
    // shorter list it would read past the end.
    ASSERT_EQ(table.size(), 98u);
    ASSERT_EQ(all.size(), 98u);
    for (size_t i = 0; i < table.size(); ++i) {
        const CatalogueRow& r = table[i];
        const Purchase* p = all[i];
        // A failure inside the loop is reported with the item's name, as the compared values alone
        // would not tell which of the 98 rows was wrong.
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(p->GetType(), r.Kind);
        EXPECT_EQ(p->GetId(), r.Id);
        EXPECT_EQ(p->GetPurchaseName(), Name_Z(r.Name.c_str()));
        EXPECT_EQ(p->GetPrice(), r.Price);
        EXPECT_EQ(p->GetName(), r.NameText);
        EXPECT_EQ(p->GetDescription(), r.DescText);
        EXPECT_EQ(p->GetImage().Name, r.Image.empty() ? Name_Z() : Name_Z(r.Image.c_str()));
        EXPECT_EQ(p->GetOwned(), r.Owned);
    }
    // The full-size pictures and the video files.
    EXPECT_EQ(TheShop().GetImagePurchase(0)->GetHiRes().Name, Name_Z("HR11"));
    // Ids and file numbers agree for pictures 1 to 10 but are one apart for the roughs, where id
    // 24 has "RG25". Both cases are checked, since mixing them up would show the neighbouring
    // picture.
    EXPECT_EQ(TheShop().GetImagePurchase(7)->GetHiRes().Name, Name_Z("HR07"));
    EXPECT_EQ(TheShop().GetRoughPurchase(24)->GetHiRes().Name, Name_Z("RG25"));
    EXPECT_STREQ(TheShop().GetVideoPurchase(0)->GetFile(), "shop\\video05");
    EXPECT_STREQ(TheShop().GetVideoPurchase(3)->GetFile(), "shop\\video03");
    EXPECT_STREQ(TheShop().GetSlidePurchase(3)->GetLevelName(), "PIPE_KN");
    // The mission follows the number in the purchase's name and not its id: id 8 is
    // "DREAMPURCHASE10".
    EXPECT_STREQ(TheShop().GetDreamPurchase(8)->GetMissionName(), "MISSION_DREAM10");
    // Each game mode grants the first game of its kind; the multiplayer mode the raft race.
    EXPECT_EQ(TheShop().GetGameModePurchase(0)->GetGranted(), TheShop().GetDreamPurchase(0));
    EXPECT_EQ(TheShop().GetGameModePurchase(1)->GetGranted(), TheShop().GetCookingsessionPurchase(0));
    EXPECT_EQ(TheShop().GetGameModePurchase(2)->GetGranted(), TheShop().GetSlidePurchase(0));
    EXPECT_EQ(TheShop().GetGameModePurchase(3)->GetGranted(), TheShop().GetMultigamePurchase(0));
    EXPECT_EQ(TheShop().GetMoney(), 0);
    EXPECT_FALSE(TheShop().NeedToBeSaved());
}

TEST_F(ShopOfTheGame, ResetLeavesSevenItemsOwnedAndNoCheatOn) {
    // Ownership, money, the save mark and the cheats' activation are all moved away from their
    // starting values first, so that a Reset forgetting one of them would be noticed below.
    TheShop().BuyAll();
    TheShop().SetMoney(900);
    TheShop().NeedToBeSaved(true);
    for (s32 i = 0; i < Shop::NB_CHEATS; ++i) TheShop().GetCheatPurchase(i)->LoadActivated(true);
    TheShop().Reset();
    // These are the raft race, picture 0 and the five videos. The cheats that Init left owned are
    // no longer in the list.
    EXPECT_EQ(OwnedNames(), (std::vector<std::string>{"4:0", "5:0", "8:0", "8:1", "8:2", "8:3", "8:4"}));
    for (s32 i = 0; i < Shop::NB_CHEATS; ++i) EXPECT_FALSE(TheShop().IsCheatOn(i)) << i;
    EXPECT_EQ(TheShop().GetMoney(), 0);
    EXPECT_FALSE(TheShop().NeedToBeSaved());
    // A fresh profile's block, from the tests' own writer.
    EXPECT_EQ(Block(), shopblock::Write(shopblock::FreshProfile()));
}

TEST_F(ShopOfTheGame, BuyAllOwnsEverythingAndKeepsMoneyAndActivation) {
    // A negative amount shows two things at once: BuyAll does not need money to succeed, and it
    // takes none, since -7 is still there afterwards.
    TheShop().SetMoney(-7);
    // One cheat is switched on beforehand, to tell an activation that is kept from one that BuyAll
    // itself would cause; cheat 6 is the counter-check that stays off.
    TheShop().GetCheatPurchase(5)->SetActivated(true);
    EXPECT_TRUE(TheShop().BuyAll());
    for (Purchase* p : Everything()) EXPECT_TRUE(p->GetOwned()) << p->GetType() << ":" << p->GetId();
    EXPECT_EQ(TheShop().GetMoney(), -7);
    EXPECT_TRUE(TheShop().IsCheatOn(5));
    EXPECT_FALSE(TheShop().IsCheatOn(6));
    shopblock::Model m = shopblock::AllOwned(-7);
    m.CheatActivated[5] = 1;
    EXPECT_EQ(Block(), shopblock::Write(m));
}

TEST_F(ShopOfTheGame, TheBlockRoundTripsItsMoneyBigEndian) {
    // -1 sets every bit, 0x7FFFFFFF is the largest amount, and 0x01020304 has four different
    // bytes, so a wrong byte order cannot go unnoticed: block[0] must be 0x01 and block[3] 0x04.
    for (s32 money : {-1, 0, 0x7FFFFFFF, 0x01020304}) {
        SCOPED_TRACE(money);
        TheShop().SetMoney(money);
        const std::vector<uint8_t> block = Block();
        // The amount is made unsigned before the shift, so that a negative one gives its plain top
        // byte: -1 gives 0xFF.
        EXPECT_EQ(block[0], static_cast<uint8_t>(static_cast<u32>(money) >> 24));
        EXPECT_EQ(block[3], static_cast<uint8_t>(money));
        // The money is changed after the block was saved, so the final check passes only if
        // reading really restores it.
        TheShop().SetMoney(12345);
        EXPECT_EQ(TheShop().SetUpFromBackUpBuffer(block.data(), static_cast<u32>(block.size())), SHOP_BLOCK_SIZE);
        EXPECT_EQ(TheShop().GetMoney(), money);
    }
}

TEST_F(ShopOfTheGame, ReadingTheBlockOwnsThroughTheSettersButAGameModeAlone) {
    // Starts from a new profile, where the raft race and the videos are owned and the cheats are
    // not, so the block has both things to grant and things to take away.
    TheShop().Reset();
    shopblock::Model m;
    m.Money = 250;
    m.GameModes[0] = 1;  // "DREAMMODE" owned, its first dream not
    m.Dreams[3] = 7;     // any byte but 0 is owned
    m.CheatOwned[10] = 1, m.CheatActivated[10] = 1;  // "CHEATPURCHASE19": its effect is not run
    m.CheatOwned[20] = 1, m.CheatActivated[20] = 1;  // "CHEATPURCHASE31": no 5000 points
    m.CheatActivated[19] = 1;                        // "CHEATPURCHASE30": nothing unlocked
    const std::vector<uint8_t> block = shopblock::Write(m);
    ASSERT_EQ(TheShop().SetUpFromBackUpBuffer(block.data(), static_cast<u32>(block.size())), SHOP_BLOCK_SIZE);
    // Exactly 250: an activated cheat 20 that ran its effect while loading would have added its
    // 5000 and given 5250.
    EXPECT_EQ(TheShop().GetMoney(), 250);
    EXPECT_TRUE(TheShop().GetGameModePurchase(0)->GetOwned());
    // Loading a game mode must not hand out the game it grants. Otherwise a block with the mode
    // owned and its dream not owned could not be restored as it was saved.
    EXPECT_FALSE(TheShop().GetDreamPurchase(0)->GetOwned());
    EXPECT_TRUE(TheShop().GetDreamPurchase(3)->GetOwned());
    EXPECT_TRUE(TheShop().IsCheatOn(10));
    EXPECT_TRUE(TheShop().IsCheatOn(20));
    EXPECT_TRUE(TheShop().IsCheatOn(19));
    EXPECT_FALSE(TheShop().GetGameModePurchase(3)->GetOwned());
    EXPECT_FALSE(TheShop().GetRoughPurchase(0)->GetOwned());
    EXPECT_FALSE(TheShop().GetMultigamePurchase(0)->GetOwned());  // the block's byte 0 wins
    // Owning the mode through its setter grants its purchase.
    TheShop().GetGameModePurchase(0)->SetOwned(true);
    // The mode was already owned from the block, yet calling its setter still grants dream 0. The
    // grant depends on the call, not on a change from not owned to owned.
    EXPECT_TRUE(TheShop().GetDreamPurchase(0)->GetOwned());
    // Written again: the bytes as read, normalised to 0 and 1, the dream granted.
    m.Dreams[3] = 1, m.Dreams[0] = 1;
    EXPECT_EQ(Block(), shopblock::Write(m));
}

TEST_F(ShopOfTheGame, AShortSpanChangesNothing) {
    TheShop().Reset();
    TheShop().SetMoney(77);
    // The saved block serves as a picture of the whole state. Comparing it after each failed read
    // covers the money, every item and every activation at once.
    const std::vector<uint8_t> before = Block();
    // Money and ownership differ from the current profile here, so even a read that stopped
    // half-way would leave a trace.
    const std::vector<uint8_t> other = shopblock::Write(shopblock::AllOwned(5));
    // Nothing, part of the money, the money alone, and one byte too few: 4 bytes of money, 98 of
    // ownership and 23 of activation make 125. The size must be checked before anything is
    // applied.
    for (u32 size : {0u, 1u, 4u, 124u}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(TheShop().SetUpFromBackUpBuffer(other.data(), size), 0);
        // The same short span goes in through a cursor as well, since ReadBlock is a second way
        // in. It has to return false and leave the cursor failed, so that a caller reading on can
        // notice.
        ReadCursor_Z in(other.data(), size);
        EXPECT_FALSE(TheShop().ReadBlock(in));
        EXPECT_TRUE(in.Failed());
        EXPECT_EQ(Block(), before);
    }
    // A failed cursor with room changes nothing either.
    ReadCursor_Z failed(other.data(), other.size());
    // The cursor still has the whole block ahead of it, so only its failed state can make
    // ReadBlock refuse.
    failed.Fail();
    EXPECT_FALSE(TheShop().ReadBlock(failed));
    EXPECT_EQ(Block(), before);
    // Writing into a short span writes nothing.
    std::vector<uint8_t> small(124, 0xAA);
    EXPECT_EQ(TheShop().ComputeBackUpBuffer(small.data(), 124), 0);
    EXPECT_EQ(small, std::vector<uint8_t>(124, 0xAA));
}

TEST_F(ShopOfTheGame, LookupsByIndexNameAndKind) {
    Shop& s = TheShop();
    struct Row {
        s32 Index;
        Purchase* Expected;
    };
    // A mini-game index runs through four arrays in a row: dreams 0 to 9, cooking sessions 10 to
    // 17, slides 18 to 21 and multiplayer games 22 to 25. The rows sit on the borders, where a
    // wrong offset shows: 17 is cooking session 17 - 10 = 7, and 26 is already past the end.
    const Row minigames[] = {{9, s.GetDreamPurchase(9)},       {10, s.GetCookingsessionPurchase(0)}, {17, s.GetCookingsessionPurchase(7)},
                             {18, s.GetSlidePurchase(0)},      {21, s.GetSlidePurchase(3)},          {22, s.GetMultigamePurchase(0)},
                             {25, s.GetMultigamePurchase(3)},  {26, nullptr},                        {30, nullptr},
                             {-1, nullptr}};
    for (const Row& r : minigames) EXPECT_EQ(s.GetMinigamePurchase(r.Index), r.Expected) << r.Index;
    // GetGamemodePurchase and GetGameModePurchase differ only in one capital letter but are two
    // lookups. The one tested here continues into the championships after the four modes, so index
    // 5 is championship 5 - 4 = 1.
    const Row modes[] = {{3, s.GetGameModePurchase(3)}, {4, s.GetChampionshipPurchase(0)}, {5, s.GetChampionshipPurchase(1)},
                         {7, s.GetChampionshipPurchase(3)}, {8, nullptr}, {-1, nullptr}};
    for (const Row& r : modes) EXPECT_EQ(s.GetGamemodePurchase(r.Index), r.Expected) << r.Index;
    // By name: an item of each array, but no game mode.
    const std::pair<const char*, Purchase*> names[] = {
        {"DREAMPURCHASE11", s.GetDreamPurchase(9)},          {"COOKINGSESSIONPURCHASE03", s.GetCookingsessionPurchase(2)},
        {"SLIDEPURCHASE04", s.GetSlidePurchase(3)},          {"TIGHTROPEPURCHASE", s.GetMultigamePurchase(2)},
        {"DREAMCHAMPIONSHIP02", s.GetChampionshipPurchase(1)}, {"HIRESPURCHASE05", s.GetImagePurchase(5)},
        {"ROUGHPURCHASE25", s.GetRoughPurchase(24)},         {"CHEATTRUSAN", s.GetCheatPurchase(9)},
        {"VIDEOPURCHASE06", s.GetVideoPurchase(0)},          {"DREAMMODE", nullptr},
        {"DREAMPURCHASE09", nullptr},                        {"NOSUCHPURCHASE", nullptr}};
    for (const auto& [name, expected] : names) EXPECT_EQ(s.GetPurchase(Name_Z(name)), expected) << name;
    EXPECT_EQ(s.GetCheatPurchase(Name_Z("CHEATFART")), s.GetCheatPurchase(8));
    EXPECT_EQ(s.GetVideoPurchase(Name_Z("VIDEOPURCHASE02")), s.GetVideoPurchase(2));
    // By kind: that array only; kind 10 the mini-games in order; 9 and 11 nothing.
    EXPECT_EQ(s.GetPurchase(Name_Z("SLIDEPURCHASE01"), PURCHASE_SLIDE), s.GetSlidePurchase(0));
    EXPECT_EQ(s.GetPurchase(Name_Z("SLIDEPURCHASE01"), PURCHASE_DREAM), nullptr);
    EXPECT_EQ(s.GetPurchase(Name_Z("CHEATWRATH"), PURCHASE_CHEAT), s.GetCheatPurchase(3));
    EXPECT_EQ(s.GetPurchase(Name_Z("ROUGHPURCHASE01"), PURCHASE_ROUGH), s.GetRoughPurchase(0));
    EXPECT_EQ(s.GetPurchase(Name_Z("DREAMPURCHASE01"), PURCHASE_MINIGAME), s.GetDreamPurchase(0));
    EXPECT_EQ(s.GetPurchase(Name_Z("COOKINGSESSIONPURCHASE08"), PURCHASE_MINIGAME), s.GetCookingsessionPurchase(7));
    EXPECT_EQ(s.GetPurchase(Name_Z("SLIDEPURCHASE02"), PURCHASE_MINIGAME), s.GetSlidePurchase(1));
    EXPECT_EQ(s.GetPurchase(Name_Z("ITEMCOLLECTIONPURCHASE"), PURCHASE_MINIGAME), s.GetMultigamePurchase(3));
    // A picture exists under this name, but the mini-game kind covers only the four arrays of
    // games, so the search must not reach it.
    EXPECT_EQ(s.GetPurchase(Name_Z("HIRESPURCHASE01"), PURCHASE_MINIGAME), nullptr);
    // Game modes cannot be found by name even when their own kind is given; they are reached by
    // index.
    EXPECT_EQ(s.GetPurchase(Name_Z("DREAMMODE"), PURCHASE_GAMEMODE), nullptr);
    EXPECT_EQ(s.GetPurchase(Name_Z("DREAMPURCHASE01"), static_cast<PURCHASE_ID>(11)), nullptr);
    EXPECT_EQ(s.GetMinigamePurchase(Name_Z("RATONBALLPURCHASE")), s.GetMultigamePurchase(1));
    EXPECT_EQ(s.GetMinigamePurchase(Name_Z("HIRESPURCHASE01")), nullptr);
    // The cheats' names, case included.
    EXPECT_EQ(Shop::GetCheatId("CHEATSTEALTH"), 7);
    EXPECT_EQ(Shop::GetCheatId("cheatstealth"), -1);
    EXPECT_EQ(Shop::GetCheatId(nullptr), -1);
}

TEST_F(ShopOfTheGame, EachUnlockOwnsItsSetAndMarksTheSave) {
    // One unlock method with the state expected after it. The method is kept as a pointer to
    // member, so one loop can run them all on the same shop.
    struct Row {
        const char* Name;
        void (Shop::*Unlock)();
        std::vector<PURCHASE_ID> Kinds;  // every item of these kinds becomes owned
        bool Flag;
    };
    // UnlockRough and UnlockConceptArt are expected to own the same set. UnlockLevels is
    // UnlockMinigamesSolo plus the multiplayer games. UnlockChampionship is the only row that
    // expects no save mark.
    const Row rows[] = {
        {"UnlockRough", &Shop::UnlockRough, {PURCHASE_ROUGH}, true},
        {"UnlockConceptArt", &Shop::UnlockConceptArt, {PURCHASE_ROUGH}, true},
        {"UnlockImages", &Shop::UnlockImages, {PURCHASE_IMAGE}, true},
        {"UnlockVideos", &Shop::UnlockVideos, {PURCHASE_VIDEO}, true},
        {"UnlockDreams", &Shop::UnlockDreams, {PURCHASE_DREAM}, true},
        {"UnlockCookings", &Shop::UnlockCookings, {PURCHASE_COOKINGSESSION}, true},
        {"UnlockSlides", &Shop::UnlockSlides, {PURCHASE_SLIDE}, true},
        {"UnlockMinigamesSolo", &Shop::UnlockMinigamesSolo, {PURCHASE_DREAM, PURCHASE_COOKINGSESSION, PURCHASE_SLIDE}, true},
        {"UnlockChampionship", &Shop::UnlockChampionship, {PURCHASE_CHAMPIONSHIP}, false},
        {"UnlockLevels", &Shop::UnlockLevels, {PURCHASE_DREAM, PURCHASE_COOKINGSESSION, PURCHASE_SLIDE, PURCHASE_MULTIGAME}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        // Reset clears both the ownership and the save mark, so each row is judged only by its own
        // method.
        TheShop().Reset();
        (TheShop().*r.Unlock)();
        EXPECT_EQ(TheShop().NeedToBeSaved(), r.Flag);
        for (Purchase* p : Everything()) {
            // Every item is compared and not just the chosen kinds, so a method that unlocks too
            // much fails as well as one that unlocks too little.
            bool want = false;
            for (PURCHASE_ID k : r.Kinds) want = want || p->GetType() == k;
            // What every new profile owns stays owned.
            const bool fresh = (p->GetType() == PURCHASE_MULTIGAME && p->GetId() == 0) ||
                               (p->GetType() == PURCHASE_IMAGE && p->GetId() == 0) || p->GetType() == PURCHASE_VIDEO;
            EXPECT_EQ(p->GetOwned(), want || fresh) << p->GetType() << ":" << p->GetId();
        }
    }
    // The multiplayer mode, granting the raft race; everything, the cheats owned but off.
    TheShop().Reset();
    // A new profile already owns the raft race. It is reset first, so that "4:0" in the list below
    // can only come from the multiplayer mode's grant.
    TheShop().GetMultigamePurchase(0)->Reset();
    TheShop().UnlockMultiplayerMode();
    EXPECT_EQ(OwnedNames(), (std::vector<std::string>{"9:3", "4:0", "5:0", "8:0", "8:1", "8:2", "8:3", "8:4"}));
    EXPECT_TRUE(TheShop().NeedToBeSaved());
    TheShop().Reset();
    TheShop().UnlockAll();
    EXPECT_TRUE(TheShop().NeedToBeSaved());
    for (Purchase* p : Everything()) EXPECT_TRUE(p->GetOwned()) << p->GetType() << ":" << p->GetId();
    for (s32 i = 0; i < Shop::NB_CHEATS; ++i) EXPECT_FALSE(TheShop().IsCheatOn(i)) << i;
}

TEST_F(ShopOfTheGame, MoneyCheatsAddAndTheMoneySaturates) {
    TheShop().Reset();
    TheShop().Be50000PtsRicher();
    TheShop().Be50000PtsRicher();
    EXPECT_EQ(TheShop().GetMoney(), 100000);
    TheShop().Be5000PtsRicher();
    TheShop().Be10000PtsRicher();
    EXPECT_EQ(TheShop().GetMoney(), 115000);
    EXPECT_TRUE(TheShop().NeedToBeSaved());
    // At the limits the money stays there instead of wrapping; in range it adds as it stands.
    TheShop().SetMoney(0x7FFFFFFF - 10);
    // 2147483637 + 50000 does not fit in 32 bits, so the result is held at 2147483647.
    TheShop().Be50000PtsRicher();
    EXPECT_EQ(TheShop().GetMoney(), 0x7FFFFFFF);
    // From here the money goes through the game manager, which must show the same amount as the
    // shop and keep the same limits.
    Game->AddMoney(1);
    EXPECT_EQ(Game->GetMoney(), 0x7FFFFFFF);
    // A sum that fits is added exactly, even straight from the limit: 2147483647 - 2147483647 = 0.
    Game->AddMoney(-0x7FFFFFFF);
    EXPECT_EQ(Game->GetMoney(), 0);
    TheShop().SetMoney(-0x7FFFFFFF);
    Game->AddMoney(-5);
    // -2147483647 - 5 would fall below the lowest value, so it stops at -2147483648. That value is
    // written as a cast because 0x80000000 does not fit a signed 32-bit literal.
    EXPECT_EQ(Game->GetMoney(), static_cast<s32>(0x80000000u));
    Game->AddMoney(-5000);
    EXPECT_EQ(Game->GetMoney(), static_cast<s32>(0x80000000u));
    // The limit does not stick: the next amount that fits counts in full from there.
    Game->AddMoney(100);
    EXPECT_EQ(Game->GetMoney(), static_cast<s32>(0x80000000u) + 100);
}

TEST_F(ShopOfTheGame, TheCheatHooksReadTheGameManagersShop) {
    // The static query takes no shop, so it has to find the current game's one. It is called here
    // with a CHEAT_ID and below with plain numbers.
    EXPECT_FALSE(Shop::IsCheatOnInGame(CHEAT_ID{5}));
    TheShop().GetCheatPurchase(5)->SetActivated(true);
    EXPECT_TRUE(Shop::IsCheatOnInGame(5));
    EXPECT_FALSE(Shop::IsCheatOnInGame(-1));
    // The 23 cheats have ids 0 to 22, so 23 is the first number past them. It and -1 must answer
    // false, not read outside the array.
    EXPECT_FALSE(Shop::IsCheatOnInGame(23));
    EXPECT_EQ(Shop::GetCurrent(), &TheShop());
}

}  // namespace
