// Shop: its items by index, by name and by kind.
#include "Game/Extras/Shop.h"

// Finds catalogue items for the rest of the game through FindIn, which scans one array in order
// and returns the first item with the name, or null. The results point into the shop's own arrays,
// so they are not the caller's to free and last only as long as the shop. Before Init has run
// there are no catalogue names to find.
DreamPurchase* Shop::GetDreamPurchase(const Name_Z& name) { return FindIn(Dreams, name); }
CookingsessionPurchase* Shop::GetCookingsessionPurchase(const Name_Z& name) { return FindIn(Cookings, name); }
SlidePurchase* Shop::GetSlidePurchase(const Name_Z& name) { return FindIn(Slides, name); }
MultigamePurchase* Shop::GetMultigamePurchase(const Name_Z& name) { return FindIn(MultiGames, name); }
ChampionshipPurchase* Shop::GetChampionshipPurchase(const Name_Z& name) { return FindIn(Championships, name); }
ImagePurchase* Shop::GetImagePurchase(const Name_Z& name) { return FindIn(Images, name); }
RoughPurchase* Shop::GetRoughPurchase(const Name_Z& name) { return FindIn(Roughs, name); }
CheatPurchase* Shop::GetCheatPurchase(const Name_Z& name) { return FindIn(Cheats, name); }
VideoPurchase* Shop::GetVideoPurchase(const Name_Z& name) { return FindIn(Videos, name); }

// Tries one array after another and stops at the first match. Init depends on this to resolve what
// a game mode grants.
Purchase* Shop::GetPurchase(const Name_Z& name) {
    if (Purchase* p = FindIn(Dreams, name)) return p;
    if (Purchase* p = FindIn(Cookings, name)) return p;
    if (Purchase* p = FindIn(Slides, name)) return p;
    if (Purchase* p = FindIn(MultiGames, name)) return p;
    if (Purchase* p = FindIn(Championships, name)) return p;
    if (Purchase* p = FindIn(Images, name)) return p;
    if (Purchase* p = FindIn(Roughs, name)) return p;
    if (Purchase* p = FindIn(Cheats, name)) return p;
    return FindIn(Videos, name);
}

// The kind limits the search: "SLIDEPURCHASE01" asked for as PURCHASE_DREAM gives null although
// the slide exists.
Purchase* Shop::GetPurchase(const Name_Z& name, PURCHASE_ID kind) {
    switch (kind) {
        case PURCHASE_DREAM: return FindIn(Dreams, name);
        case PURCHASE_COOKINGSESSION: return FindIn(Cookings, name);
        case PURCHASE_SLIDE: return FindIn(Slides, name);
        case PURCHASE_CHAMPIONSHIP: return FindIn(Championships, name);
        case PURCHASE_MULTIGAME: return FindIn(MultiGames, name);
        case PURCHASE_IMAGE: return FindIn(Images, name);
        case PURCHASE_ROUGH: return FindIn(Roughs, name);
        case PURCHASE_CHEAT: return FindIn(Cheats, name);
        case PURCHASE_VIDEO: return FindIn(Videos, name);
        case PURCHASE_MINIGAME: return GetMinigamePurchase(name);
        default: return nullptr;
    }
}

Purchase* Shop::GetMinigamePurchase(s32 index) {
    // Has to come first, as a negative index would pass the next test and read before the array.
    if (index < 0) return nullptr;
    if (index < NB_DREAMS) return &Dreams[index];
    // Each subtraction makes the index relative to the next array: 19 becomes 9, then 1, which is
    // Slides[1]. 26 ends as 4, past the last multiplayer game, and gives null.
    index -= NB_DREAMS;
    if (index < NB_COOKINGSESSIONS) return &Cookings[index];
    index -= NB_COOKINGSESSIONS;
    if (index < NB_SLIDES) return &Slides[index];
    index -= NB_SLIDES;
    if (index < NB_MULTIGAMES) return &MultiGames[index];
    return nullptr;
}

Purchase* Shop::GetMinigamePurchase(const Name_Z& name) {
    if (Purchase* p = FindIn(Dreams, name)) return p;
    if (Purchase* p = FindIn(Cookings, name)) return p;
    if (Purchase* p = FindIn(Slides, name)) return p;
    return FindIn(MultiGames, name);
}

Purchase* Shop::GetGamemodePurchase(s32 index) {
    if (index >= 0 && index < NB_GAMEMODES) return &GameModes[index];
    // The championships follow the four modes, so index 5 is Championships[1].
    if (index >= NB_GAMEMODES && index < NB_GAMEMODES + NB_CHAMPIONSHIPS) return &Championships[index - NB_GAMEMODES];
    return nullptr;
}
