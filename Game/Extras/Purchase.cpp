// Purchase family: construction, the texts records give, owning and granting, the availability
// rules and each kind's game mode.
#include "Game/Extras/Purchase.h"

#include <cstdio>

#include "Game/Extras/Championship.h"
#include "Game/Extras/MultiGame.h"
#include "Game/Extras/Shop.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {

// The picture of an item: its name and the four values every shop picture uses.
void SetPurchaseImage(styleBitmap& image, const char* name) {
    // A null name leaves the bitmap as its default constructor made it, which is the state
    // HasImage reads through the name's id.
    if (name) image.SetAll(Name_Z(name), 0.02f, 0.04f, 0.96f, 0.92f);
}

// Gives null while there is no current shop; the IsModeOwned methods read that null as a mode that
// is not owned.
Purchase* ShopMode(s32 id) {
    Shop* shop = Shop::GetCurrent();
    return shop ? shop->GetGameModePurchase(id) : nullptr;
}

}  // namespace

// Copies character by character and substitutes by hand, so the text never acts as a printf
// format. With value 5, "%d%% of %d" becomes "5% of %d": the first "%d" is replaced, "%%" shrinks
// to one sign, and the second "%d" is copied because done is already set. A null format gives an
// empty string.
void FormatTextNumber(char* out, s32 capacity, const char* format, s32 value) {
    if (!out || capacity <= 0) return;
    s32 n = 0;
    auto put = [&](char c) {
        // Characters past capacity - 1 are dropped, which keeps one byte free for the terminator
        // written at the end; a capacity of 1 therefore gives an empty string.
        if (n < capacity - 1) out[n++] = c;
    };
    bool done = false;
    for (const char* c = format ? format : ""; *c; ++c) {
        // Tested before the number case so that "%%d" comes out as the literal "%d" and does not
        // use up the one substitution.
        if (c[0] == '%' && c[1] == '%') {
            put('%');
            ++c;
            continue;
        }
        const bool number = c[0] == '%' && (c[1] == 'd' || c[1] == 'i' || (c[1] == 'l' && c[2] == 'd'));
        if (number && !done) {
            // Sixteen bytes hold the longest 32-bit value, -2147483648, which needs eleven
            // characters and the terminator.
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
            for (const char* d = digits; *d; ++d) put(*d);
            // The loop's own ++c steps over one more character, so "%ld" skips two here and "%d"
            // or "%i" skips one.
            c += c[1] == 'l' ? 2 : 1;
            done = true;
            continue;
        }
        put(*c);
    }
    out[n] = 0;
}

Purchase::Purchase(const char* name, s32 id, s32 price, s32 nameText, bool owned, s32 descText, const char* image)
    : Owned(owned), Price(price), NameText(nameText), DescText(descText), Id(id), PurchaseName(Name_Z(name)) {
    SetPurchaseImage(Image, image);
}

// Although const, this may rewrite the mutable text ids through the virtual RefreshTexts. Without
// a record the last known id is returned, which is -1 for an item built without a name text.
s32 Purchase::GetName() const {
    RefreshTexts();
    return NameText;
}

s32 Purchase::GetDescription() const {
    RefreshTexts();
    return DescText;
}

// The name text starts at -1 because it comes from the mission record, which RefreshTexts reads
// later; the description text is given here and is not refreshed.
SologamePurchase::SologamePurchase(const char* name, s32 id, s32 price, const char* level, const char* mission,
                                   bool owned, s32 descText, const char* image)
    : Purchase(name, id, price, -1, owned, descText, image), LevelName(level), MissionName(mission) {}

MissionDef_G* SologamePurchase::GetMission() const { return FindMission(LevelName, MissionName); }

// The mission record's name text, once the record is declared.
void SologamePurchase::RefreshTexts() const {
    if (const MissionDef_G* m = GetMission()) NameText = m->Value1;
}

bool SologamePurchase::IsUnlocked() {
    const MissionDef_G* m = GetMission();
    return m && m->GetNbTimesPlayed() > 0;
}

// A null mode counts as not owned, so a solo kind that does not override GetMode can never pass.
bool SologamePurchase::IsModeOwned() const {
    const Purchase* mode = GetMode();
    return mode && mode->GetOwned();
}

// Indexes 0 to 2 must agree with the ids GamemodePurchase::IsUnlocked uses to choose which games
// to search; 3 is the mode it reports as available without searching.
Purchase* DreamPurchase::GetMode() const { return ShopMode(0); }
Purchase* CookingsessionPurchase::GetMode() const { return ShopMode(1); }
Purchase* SlidePurchase::GetMode() const { return ShopMode(2); }
Purchase* MultigamePurchase::GetMode() const { return ShopMode(3); }

MultiPlayerPurchase::MultiPlayerPurchase(const char* name, s32 id, s32 price, const char* record, bool owned,
                                         const char* image)
    : Purchase(name, id, price, -1, owned, -1, image), RecordName(Name_Z(record)) {}

bool MultiPlayerPurchase::IsModeOwned() const {
    const Purchase* mode = GetMode();
    return mode && mode->GetOwned();
}

Championship* ChampionshipPurchase::GetChampionship() const { return Championship::Find(RecordName); }

void ChampionshipPurchase::RefreshTexts() const {
    if (const Championship* c = GetChampionship()) NameText = c->GetNameText(), DescText = c->GetDescText();
}

// One owned purchase of the championship is enough; a championship whose record is not found is
// refused.
bool ChampionshipPurchase::HasEnoughOwnedMiniGameSolo() const {
    const Championship* c = GetChampionship();
    return c && c->nbOfPurchasesOwned() >= 1;
}

s32 ChampionshipPurchase::GetYouNeedToOwnMessage() const {
    const Championship* c = GetChampionship();
    return c ? c->GetNeedText() : 0;
}

MultiGame* MultigamePurchase::GetMultiGame() const { return MultiGame::Find(RecordName); }

void MultigamePurchase::RefreshTexts() const {
    if (const MultiGame* g = GetMultiGame()) NameText = g->GetNameText(), DescText = g->GetDescText();
}

// Only level 0 of the record decides which scores are shown. Its name is matched against the table
// as a Name_Z, and the table's own spelling is what goes to FindMission. A level missing from the
// table gives null, so a new multiplayer level needs a row here to show scores.
MissionDef_G* MultigamePurchase::GetScoresMission() const {
    const MultiGame* g = GetMultiGame();
    const LevelData_G* level = g ? g->GetLevel(0) : nullptr;
    if (!level) return nullptr;
    static const struct {
        const char* Level;
        const char* Mission;
    } kMissions[] = {{"Multi01", "MISSION_MULTI_RACE1"},
                     {"MultiKN", "MISSION_MULTI_COLLECT1"},
                     {"MultiBAL", "MISSION_MULTI_BALL1"},
                     {"MultiROP", "MISSION_MULTI_ROPE1"}};
    for (const auto& m : kMissions)
        if (Name_Z(level->LevelName.Get()) == Name_Z(m.Level)) return SologamePurchase::FindMission(m.Level, m.Mission);
    return nullptr;
}

MediaPurchase::MediaPurchase(const char* name, s32 id, s32 price, s32 nameText, bool owned, s32 descText,
                             const char* hiRes, const char* image)
    : Purchase(name, id, price, nameText, owned, descText, image) {
    SetPurchaseImage(HiRes, hiRes);
}

// Granting works one way: passing false clears this flag, but a purchase granted earlier stays
// owned. Loading a save goes through LoadOwned so that nothing is granted.
void GamemodePurchase::SetOwned(bool owned) {
    Owned = owned;
    if (owned && Granted) Granted->SetOwned(true);
}

// A solo mode is offered once one of its games was played, which becomes the game owning it grants.
bool GamemodePurchase::IsUnlocked() {
    // This is more than a query, since it can replace Granted, so calling it before SetOwned
    // decides which game is given. For id 1, with session 0 never played and session 1 played,
    // Granted becomes session 1. When no game was played, Granted keeps its earlier value.
    Shop* shop = Shop::GetCurrent();
    if (Id == 3) return true;
    if (!shop || Id < 0 || Id > 2) return false;
    const s32 count = Id == 0 ? Shop::NB_DREAMS : Id == 1 ? Shop::NB_COOKINGSESSIONS : Shop::NB_SLIDES;
    for (s32 i = 0; i < count; ++i) {
        // The casts give the three branches one common type; the conditional operator cannot
        // combine pointers to unrelated subclasses.
        Purchase* p = Id == 0   ? static_cast<Purchase*>(shop->GetDreamPurchase(i))
                      : Id == 1 ? static_cast<Purchase*>(shop->GetCookingsessionPurchase(i))
                                : static_cast<Purchase*>(shop->GetSlidePurchase(i));
        if (p->IsUnlocked()) {
            Granted = p;
            return true;
        }
    }
    return false;
}
