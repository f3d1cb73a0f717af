// Shop: the catalogue Init builds, a new profile's reset, buying everything and the money.
#include "Game/Extras/Shop.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "Game/Services/HVBGameMgr_G.h"

namespace {

// The constant tables here feed Init, which turns row i of a table into item i of the matching
// array. That position is then the item's id, and the save block stores owned bytes in the same
// array order. Inserting, removing or moving a row therefore gives the bytes of an existing save
// to other items. Reset, BuyAll and the lookups work on the built items, while GetCheatId reads
// its table directly.
struct SoloRow {
    const char* Name;
    const char* Level;
    const char* Mission;
    s32 Desc;
    const char* Image;
};

// The number in a name is not the index: there is no DREAMPURCHASE09, so index 8 is
// DREAMPURCHASE10 with image DR09.
constexpr SoloRow kDreams[Shop::NB_DREAMS] = {
    {"DREAMPURCHASE01", "CT", "MISSION_DREAM1", 7568, "DR01"},   {"DREAMPURCHASE02", "CT", "MISSION_DREAM2", 7569, "DR02"},
    {"DREAMPURCHASE03", "CT", "MISSION_DREAM3", 7570, "DR03"},   {"DREAMPURCHASE04", "KD", "MISSION_DREAM4", 7571, "DR04"},
    {"DREAMPURCHASE05", "MK", "MISSION_DREAM5", 7572, "DR05"},   {"DREAMPURCHASE06", "MK", "MISSION_DREAM6", 7573, "DR06"},
    {"DREAMPURCHASE07", "MK", "MISSION_DREAM7", 7574, "DR07"},   {"DREAMPURCHASE08", "KN", "MISSION_DREAM8", 7575, "DR08"},
    {"DREAMPURCHASE10", "KN", "MISSION_DREAM10", 7576, "DR09"},  {"DREAMPURCHASE11", "KN", "MISSION_DREAM11", 7577, "DR10"},
};

// Level and mission are needed together, since MISSION_COOKINGPLATE1, for one, appears under both
// KD and KN.
constexpr SoloRow kCookings[Shop::NB_COOKINGSESSIONS] = {
    {"COOKINGSESSIONPURCHASE01", "KD", "MISSION_COOKINGPLATE1", 7578, "CS01"},
    {"COOKINGSESSIONPURCHASE02", "KD", "MISSION_CUTTINGPOTATOES1", 7579, "CS02"},
    {"COOKINGSESSIONPURCHASE03", "KD", "MISSION_COOKINGCAKE1", 7580, "CS03"},
    {"COOKINGSESSIONPURCHASE04", "KD", "MISSION_COOKINGSOUP1", 7581, "CS04"},
    {"COOKINGSESSIONPURCHASE05", "KN", "MISSION_COOKINGPLATE1", 7582, "CS05"},
    {"COOKINGSESSIONPURCHASE06", "KN", "MISSION_COOKINGCAKE1", 7583, "CS06"},
    {"COOKINGSESSIONPURCHASE07", "KN", "MISSION_COOKINGSOUP1", 7584, "CS07"},
    {"COOKINGSESSIONPURCHASE08", "CT_MUR", "MISSION_COOKINGSOUPYESNO1", 7585, "CS08"},
};

// All four rows name the same mission, so only the level tells the slides apart.
constexpr SoloRow kSlides[Shop::NB_SLIDES] = {
    {"SLIDEPURCHASE01", "KD", "MISSION_GLISSADE1", 7586, "SL01"},
    {"SLIDEPURCHASE02", "CT", "MISSION_GLISSADE1", 7587, "SL02"},
    {"SLIDEPURCHASE03", "MK", "MISSION_GLISSADE1", 7588, "SL03"},
    {"SLIDEPURCHASE04", "PIPE_KN", "MISSION_GLISSADE1", 7599, "SL04"},
};

// Championships and multiplayer games carry their own price and first owned state, and name a
// record instead of a level and mission.
struct RecordRow {
    const char* Name;
    s32 Price;
    bool Owned;
    const char* Record;
    const char* Image;
};

constexpr RecordRow kChampionships[Shop::NB_CHAMPIONSHIPS] = {
    {"COOKINGSESSIONCHAMPIONSHIP01", 500, false, "COOKINGSESSIONCHAMPIONSHIP", "CH01"},
    {"DREAMCHAMPIONSHIP02", 500, false, "DREAMCHAMPIONSHIP", "CH02"},
    {"SLIDECHAMPIONSHIP03", 500, false, "SLIDECHAMPIONSHIP", "CH03"},
    {"COMBOCHAMPIONSHIP04", 600, false, "COMBOCHAMPIONSHIP", "CH04"},
};

// The raft race costs 0 and starts owned. Reset names it again in its own list, so a change to the
// starting set has to be made in both places.
constexpr RecordRow kMultiGames[Shop::NB_MULTIGAMES] = {
    {"RAFTRACEPURCHASE", 0, true, "RAFTRACEMULTIGAME", "MG01"},
    {"RATONBALLPURCHASE", 200, false, "RATONBALLMULTIGAME", "MG02"},
    {"TIGHTROPEPURCHASE", 200, false, "TIGHTROPEMULTIGAME", "MG03"},
    {"ITEMCOLLECTIONPURCHASE", 200, false, "ITEMCOLLECTIONMULTIGAME", "MG04"},
};

struct CheatRow {
    const char* Name;
    s32 Text;
};

// The row index is the cheat id that GetCheatId returns and IsCheatOn takes. It also sets the
// price: Init sells the first four rows, so moving a row across that border changes how the cheat
// is obtained.
constexpr CheatRow kCheats[Shop::NB_CHEATS] = {
    {"CHEATONFIRE", 6200},      {"RYRNAQXWKGZOQILI", 6204}, {"CHEATINAHURRY", 6220},   {"CHEATWRATH", 6222},
    {"BBXVFYPCWBZJUCBO", 6202}, {"CHEATNODAMAGE", 6212},    {"CHEATSHIELDED", 6224},   {"CHEATSTEALTH", 6226},
    {"CHEATFART", 6230},        {"CHEATTRUSAN", 6232},      {"CHEATPURCHASE19", 6236}, {"CHEATPURCHASE21", 6240},
    {"CHEATPURCHASE22", 6242},  {"CHEATPURCHASE23", 6244},  {"CHEATPURCHASE24", 6246}, {"CHEATPURCHASE25", 6248},
    {"CHEATPURCHASE26", 6250},  {"CHEATPURCHASE27", 6252},  {"CHEATPURCHASE29", 6256}, {"CHEATPURCHASE30", 6258},
    {"CHEATPURCHASE31", 6260},  {"CHEATPURCHASE32", 6262},  {"CHEATPURCHASE33", 6264},
};

struct VideoRow {
    const char* Name;
    s32 Text;
    const char* Image;
    const char* File;
};

// VIDEOPURCHASE06 comes first, so it has index 0 although its image and file are numbered 05.
constexpr VideoRow kVideos[Shop::NB_VIDEOS] = {
    {"VIDEOPURCHASE06", 7065, "VD05", "shop\\video05"}, {"VIDEOPURCHASE01", 5710, "VD01", "shop\\video01"},
    {"VIDEOPURCHASE02", 5711, "VD02", "shop\\video02"}, {"VIDEOPURCHASE03", 5712, "VD03", "shop\\video03"},
    {"VIDEOPURCHASE04", 5713, "VD04", "shop\\video04"},
};

struct ModeRow {
    const char* Name;
    // Name of the purchase that comes with the mode. Init resolves it with GetPurchase, which does
    // not search game modes, so a mode cannot grant another mode.
    const char* Grants;
    s32 Text;
    s32 Desc;
    const char* Image;
};

constexpr ModeRow kModes[Shop::NB_GAMEMODES] = {
    {"DREAMMODE", "DREAMPURCHASE01", 152, 7562, "GM01"},
    {"COOKINGMODE", "COOKINGSESSIONPURCHASE01", 153, 7563, "GM02"},
    {"SLIDEMODE", "SLIDEPURCHASE01", 154, 7564, "GM03"},
    {"MULTIMODE", "RAFTRACEPURCHASE", 176, 7561, "GM04"},
};

}  // namespace

// Assigns a new item over each array element, so a second run gives the same catalogue but drops
// the money and owned states of a loaded profile. Load the profile after it, not before.
bool Shop::Init() {
    Money = 0;
    ToBeSaved = false;
    for (s32 i = 0; i < NB_DREAMS; ++i) {
        const SoloRow& r = kDreams[i];
        Dreams[i] = DreamPurchase(r.Name, i, r.Level, r.Mission, r.Desc, r.Image);
    }
    for (s32 i = 0; i < NB_COOKINGSESSIONS; ++i) {
        const SoloRow& r = kCookings[i];
        Cookings[i] = CookingsessionPurchase(r.Name, i, r.Level, r.Mission, r.Desc, r.Image);
    }
    for (s32 i = 0; i < NB_SLIDES; ++i) {
        const SoloRow& r = kSlides[i];
        Slides[i] = SlidePurchase(r.Name, i, r.Level, r.Mission, r.Desc, r.Image);
    }
    for (s32 i = 0; i < NB_CHAMPIONSHIPS; ++i) {
        const RecordRow& r = kChampionships[i];
        Championships[i] = ChampionshipPurchase(r.Name, i, r.Price, r.Record, r.Owned, r.Image);
    }
    for (s32 i = 0; i < NB_MULTIGAMES; ++i) {
        const RecordRow& r = kMultiGames[i];
        MultiGames[i] = MultigamePurchase(r.Name, i, r.Price, r.Record, r.Owned, r.Image);
    }
    char name[32], small[16], full[16];
    // Item 0 stands outside the numbered run: it is number 11, free and owned from the start. The
    // loop then gives index i the number i, so i = 1 is HIRESPURCHASE01 with text 5740 and i = 10
    // is HIRESPURCHASE10 with text 5749.
    Images[0] = ImagePurchase("HIRESPURCHASE11", 0, 0, 7064, true, 7044, "HR11", "LHR11");
    for (s32 i = 1; i < NB_IMAGES; ++i) {
        std::snprintf(name, sizeof name, "HIRESPURCHASE%02d", static_cast<int>(i));
        std::snprintf(small, sizeof small, "LHR%02d", static_cast<int>(i));
        std::snprintf(full, sizeof full, "HR%02d", static_cast<int>(i));
        Images[i] = ImagePurchase(name, i, 500, 5739 + i, false, 7044, full, small);
    }
    // Here the numbers run one ahead of the index: i = 0 is ROUGHPURCHASE01 with text 5715, and i
    // = 24 is ROUGHPURCHASE25 with text 5739, just before the images' first text.
    for (s32 i = 0; i < NB_ROUGHS; ++i) {
        std::snprintf(name, sizeof name, "ROUGHPURCHASE%02d", static_cast<int>(i + 1));
        std::snprintf(small, sizeof small, "LRG%02d", static_cast<int>(i + 1));
        std::snprintf(full, sizeof full, "RG%02d", static_cast<int>(i + 1));
        Roughs[i] = RoughPurchase(name, i, 200, 5715 + i, false, 7044, full, small);
    }
    // Ids 0 to 3 are sold; the others are found by their code only, and count as owned.
    for (s32 i = 0; i < NB_CHEATS; ++i)
        Cheats[i] = CheatPurchase(kCheats[i].Name, i, i < 4 ? 18000 : -1, kCheats[i].Text, i >= 4);
    for (s32 i = 0; i < NB_VIDEOS; ++i) {
        const VideoRow& r = kVideos[i];
        Videos[i] = VideoPurchase(r.Name, i, r.Text, r.Image, r.File);
    }
    // Must stay after the other loops: GetPurchase searches the arrays they fill, and on a first
    // run an earlier lookup would not find the granted item.
    for (s32 i = 0; i < NB_GAMEMODES; ++i) {
        const ModeRow& r = kModes[i];
        GameModes[i] = GamemodePurchase(r.Name, i, GetPurchase(Name_Z(r.Grants)), 500, r.Text, r.Desc, false, r.Image);
    }
    return !RefuseInit;
}

void Shop::Reset() {
    Money = 0;
    for (GamemodePurchase& p : GameModes) p.Reset();
    for (DreamPurchase& p : Dreams) p.Reset();
    for (CookingsessionPurchase& p : Cookings) p.Reset();
    for (SlidePurchase& p : Slides) p.Reset();
    for (ChampionshipPurchase& p : Championships) p.Reset();
    for (MultigamePurchase& p : MultiGames) p.Reset();
    for (ImagePurchase& p : Images) p.Reset();
    for (RoughPurchase& p : Roughs) p.Reset();
    // Activation is a cheat's second saved state beside ownership, so it is cleared here as well.
    for (CheatPurchase& p : Cheats) p.Reset(), p.LoadActivated(false);
    for (VideoPurchase& p : Videos) p.Reset();
    // What a new profile owns, by purchase name. A name missing from the catalogue is skipped
    // without notice.
    static constexpr Name_Z kOwned[] = {"RAFTRACEPURCHASE", "VIDEOPURCHASE06", "VIDEOPURCHASE01", "VIDEOPURCHASE02",
                                        "VIDEOPURCHASE03",  "VIDEOPURCHASE04", "HIRESPURCHASE11"};
    for (const Name_Z& name : kOwned)
        if (Purchase* p = GetPurchase(name)) p->SetOwned(true);
    ToBeSaved = false;
}

// Ownership goes through SetOwned, so a game mode also grants its purchase. Nothing is charged,
// and the need-to-be-saved flag is not raised here; a caller that wants the result saved sets it.
bool Shop::BuyAll() {
    OwnAll(GameModes);
    OwnAll(Dreams);
    OwnAll(Cookings);
    OwnAll(Slides);
    OwnAll(Championships);
    OwnAll(MultiGames);
    OwnAll(Images);
    OwnAll(Roughs);
    OwnAll(Cheats);
    OwnAll(Videos);
    return true;
}

// The sum is made in 64 bits, where two 32-bit values cannot overflow, and then clamped:
// 2147483000 plus 5000 stores 2147483647. A negative amount subtracts, and the floor is the 32-bit
// minimum, not zero: 100 plus -300 stores -200.
void Shop::AddMoney(s32 amount) {
    const s64 sum = s64{Money} + s64{amount};
    constexpr s64 kHigh = std::numeric_limits<s32>::max(), kLow = std::numeric_limits<s32>::min();
    Money = static_cast<s32>(sum > kHigh ? kHigh : sum < kLow ? kLow : sum);
}

Shop* Shop::GetCurrent() {
    HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    return game ? &game->GetShop() : nullptr;
}

// IsCheatOn checks the range, so the -1 GetCheatId gives for an unknown name can be passed here
// and reads as off.
bool Shop::IsCheatOnInGame(s32 id) {
    const Shop* shop = GetCurrent();
    return shop && shop->IsCheatOn(id);
}

// Searches the constant table, not the built items, so it works without a shop or game manager.
// "CHEATSTEALTH" gives 7; a null name gives -1.
s32 Shop::GetCheatId(const char* name) {
    if (!name) return -1;
    for (s32 i = 0; i < NB_CHEATS; ++i)
        if (!std::strcmp(kCheats[i].Name, name)) return i;
    return -1;
}
