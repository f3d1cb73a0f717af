// Shop: the extras' economy: the fixed catalogue of the 98 purchases points can buy (solo
// mini-games, championships, multiplayer games, concept art, videos, game modes and cheats), the
// player's money, the need-to-be-saved flag and the 125-byte block of the profile save. One shop lives
// in the game manager (HVBGameMgr_G), made and freed with it; Init fills the catalogue once, Reset
// makes a new profile's. Files: Shop.cpp (catalogue, reset, money), ShopBlock.cpp (the save block),
// ShopLookups.cpp (by index, by name, by kind), ShopUnlocks.cpp (the unlock operations). Main thread
// only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Extras/Purchase.h"

class ReadCursor_Z;
class WriteCursor_Z;

// The shop's block of the profile save.
constexpr s32 SHOP_BLOCK_SIZE = 125;

class Shop : public Alloc_Z {
public:
    static constexpr s32 NB_GAMEMODES = 4;
    static constexpr s32 NB_DREAMS = 10;
    static constexpr s32 NB_COOKINGSESSIONS = 8;
    static constexpr s32 NB_SLIDES = 4;
    static constexpr s32 NB_CHAMPIONSHIPS = 4;
    static constexpr s32 NB_MULTIGAMES = 4;
    static constexpr s32 NB_IMAGES = 11;
    static constexpr s32 NB_ROUGHS = 25;
    static constexpr s32 NB_CHEATS = 23;
    static constexpr s32 NB_VIDEOS = 5;
    static constexpr s32 NB_PURCHASES = 98;

    // The ten arrays of default purchases, no money, flags clear: the catalogue is empty until Init.
    Shop() = default;
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    // Money 0, the flag clear and every item of the catalogue built (game modes last: each finds the
    // purchase it grants by name). True; false only when a host sets RefuseInit to stand for a
    // shop that cannot be opened (the catalogue is built all the same).
    bool Init();
    static inline bool RefuseInit = false;
    // A new profile: money 0, nothing owned or activated, then the raft race, the five videos and
    // "HIRESPURCHASE11" owned; the flag clear.
    void Reset();
    // Every item owned through its setter (game modes grant theirs); money and activation kept.
    bool BuyAll();

    // The block: written at out, 125 bytes, or nothing (0) when the span is shorter.
    s32 ComputeBackUpBuffer(u8* out, u32 capacity = SHOP_BLOCK_SIZE) const;
    // Read from the cursor, byte by byte; a cursor holding fewer than 125 bytes fails and changes
    // nothing. The bytes read (125), or 0.
    s32 SetUpFromBackUpBuffer(const u8* in, u32 size = SHOP_BLOCK_SIZE);
    bool WriteBlock(WriteCursor_Z& out) const;
    bool ReadBlock(ReadCursor_Z& in);

    s32 GetMoney() const { return Money; }
    // Stores any value.
    void SetMoney(s32 money) { Money = money; }
    // Money plus the amount, held within the 32-bit limits (a reward or a cheat never wraps it).
    void AddMoney(s32 amount);
    void NeedToBeSaved(bool on) { ToBeSaved = on; }
    bool NeedToBeSaved() const { return ToBeSaved; }

    // By index (the caller keeps it in range).
    DreamPurchase* GetDreamPurchase(DREAM_ID id) { return &Dreams[id]; }
    CookingsessionPurchase* GetCookingsessionPurchase(COOKINGSESSION_ID id) { return &Cookings[id]; }
    SlidePurchase* GetSlidePurchase(SLIDE_ID id) { return &Slides[id]; }
    ChampionshipPurchase* GetChampionshipPurchase(CHAMPIONSHIP_ID id) { return &Championships[id]; }
    MultigamePurchase* GetMultigamePurchase(MULTIGAME_ID id) { return &MultiGames[id]; }
    ImagePurchase* GetImagePurchase(IMAGE_ID id) { return &Images[id]; }
    RoughPurchase* GetRoughPurchase(ROUGH_ID id) { return &Roughs[id]; }
    CheatPurchase* GetCheatPurchase(CHEAT_ID id) { return &Cheats[id]; }
    const CheatPurchase* GetCheatPurchase(CHEAT_ID id) const { return &Cheats[id]; }
    VideoPurchase* GetVideoPurchase(VIDEO_ID id) { return &Videos[id]; }
    GamemodePurchase* GetGameModePurchase(s32 id) { return &GameModes[id]; }

    // By name, in that array only; null when none.
    DreamPurchase* GetDreamPurchase(const Name_Z& name);
    CookingsessionPurchase* GetCookingsessionPurchase(const Name_Z& name);
    SlidePurchase* GetSlidePurchase(const Name_Z& name);
    MultigamePurchase* GetMultigamePurchase(const Name_Z& name);
    ChampionshipPurchase* GetChampionshipPurchase(const Name_Z& name);
    ImagePurchase* GetImagePurchase(const Name_Z& name);
    RoughPurchase* GetRoughPurchase(const Name_Z& name);
    CheatPurchase* GetCheatPurchase(const Name_Z& name);
    VideoPurchase* GetVideoPurchase(const Name_Z& name);
    const DreamPurchase* GetDreamPurchase(const Name_Z& name) const { return const_cast<Shop*>(this)->GetDreamPurchase(name); }
    const CookingsessionPurchase* GetCookingsessionPurchase(const Name_Z& name) const {
        return const_cast<Shop*>(this)->GetCookingsessionPurchase(name);
    }
    const SlidePurchase* GetSlidePurchase(const Name_Z& name) const { return const_cast<Shop*>(this)->GetSlidePurchase(name); }
    // Dreams, cooking sessions, slides, multiplayer games, championships, images, roughs, cheats,
    // videos, in that order; game modes are not searched.
    Purchase* GetPurchase(const Name_Z& name);
    // That kind's array; kind 10 the four mini-game arrays in order; kind 9 and others: null.
    Purchase* GetPurchase(const Name_Z& name, PURCHASE_ID kind);
    // 0 to 9 dreams, 10 to 17 cooking sessions, 18 to 21 slides, 22 to 25 multiplayer games.
    Purchase* GetMinigamePurchase(s32 index);
    Purchase* GetMinigamePurchase(const Name_Z& name);
    // 0 to 3 the game modes, 4 to 7 the championships.
    Purchase* GetGamemodePurchase(s32 index);

    // The cheat's activated flag (false for an id outside the catalogue).
    bool IsCheatOn(CHEAT_ID id) const { return id >= 0 && id < NB_CHEATS && Cheats[id].IsActivated(); }
    // The game manager's shop's cheat (the creature states' and characters' hooks); false while
    // there is no game manager.
    static bool IsCheatOnInGame(s32 id);
    // The cheat a catalogue name stands for, case included; -1 for a name that is no cheat.
    static s32 GetCheatId(const char* name);
    // The game manager's shop; null while there is none.
    static Shop* GetCurrent();

    // The unlocks: each owned change through the item's setter; all but UnlockChampionship set the
    // need-to-be-saved flag.
    void UnlockMultiplayerMode();
    void UnlockRough();
    void UnlockConceptArt() { UnlockRough(); }
    void UnlockImages();
    void UnlockVideos();
    void UnlockDreams();
    void UnlockCookings();
    void UnlockSlides();
    void UnlockMinigamesSolo();
    void UnlockChampionship();
    void UnlockLevels();
    void UnlockAll();
    void Be5000PtsRicher();
    void Be10000PtsRicher();
    void Be50000PtsRicher();

private:
    template <class T, s32 N> static T* FindIn(T (&items)[N], const Name_Z& name) {
        for (T& item : items)
            if (item.GetPurchaseName() == name) return &item;
        return nullptr;
    }
    template <class T, s32 N> static void OwnAll(T (&items)[N]) {
        for (T& item : items) item.SetOwned(true);
    }

    s32 Money = 0;
    bool ToBeSaved = false;
    GamemodePurchase GameModes[NB_GAMEMODES];
    DreamPurchase Dreams[NB_DREAMS];
    CookingsessionPurchase Cookings[NB_COOKINGSESSIONS];
    SlidePurchase Slides[NB_SLIDES];
    ChampionshipPurchase Championships[NB_CHAMPIONSHIPS];
    MultigamePurchase MultiGames[NB_MULTIGAMES];
    ImagePurchase Images[NB_IMAGES];
    RoughPurchase Roughs[NB_ROUGHS];
    CheatPurchase Cheats[NB_CHEATS];
    VideoPurchase Videos[NB_VIDEOS];
};
