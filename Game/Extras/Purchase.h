// Purchase and its twelve subclasses: one item of the shop's catalogue each (a solo mini-game, a
// championship, a multiplayer game, concept art, a video, a game mode or a cheat). The family decides
// per kind whether the item may be offered, what owning it grants, which game mode it needs, which
// text refuses it, how its menu buttons look, which high scores it shows and what playing does.
// The shop holds every item in its fixed arrays; items reach the shop of the game manager
// (HVBGameMgr_G::GetCurrent) for their game mode and their cheat effects. Files: Purchase.cpp (the
// base, owning, availability), PurchaseButtons.cpp (text, image and high-score buttons),
// CheatPurchase.cpp, VideoPurchase.cpp, Game/Framework/ExtrasFramework_G.cpp (the record lookups
// and a solo game's launch). Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Menus/MenuStyle.h"

class Dialog_G;
class MissionDef_G;
class Shop;
class Championship;
class MultiGame;

// The kind of an item (the shop's arrays, the lookups by kind).
enum PURCHASE_ID : s32 {
    PURCHASE_DREAM = 0,
    PURCHASE_COOKINGSESSION = 1,
    PURCHASE_SLIDE = 2,
    PURCHASE_CHAMPIONSHIP = 3,
    PURCHASE_MULTIGAME = 4,
    PURCHASE_IMAGE = 5,
    PURCHASE_ROUGH = 6,
    PURCHASE_CHEAT = 7,
    PURCHASE_VIDEO = 8,
    PURCHASE_GAMEMODE = 9,
    PURCHASE_MINIGAME = 10,  // dreams, cooking sessions, slides and multiplayer games (lookups only)
};

// The index of an item in its array.
using DREAM_ID = s32;
using COOKINGSESSION_ID = s32;
using SLIDE_ID = s32;
using CHAMPIONSHIP_ID = s32;
using MULTIGAME_ID = s32;
using IMAGE_ID = s32;
using ROUGH_ID = s32;
using CHEAT_ID = s32;
using VIDEO_ID = s32;

// The texts the family shows (the disc's text tables).
constexpr s32 TT_SHOP_PRICE = 166;            // the price line, "%d" the price
constexpr s32 TT_SHOP_CHEAT_ON = 7042;        // after a switched-on cheat's description
constexpr s32 TT_SHOP_CHEAT_OFF = 7043;       // a switched-off cheat's description
constexpr s32 TT_SHOP_MEDIA_OWNED = 7558;     // concept art owned
constexpr s32 TT_SHOP_NOT_OWNED = 7557;       // concept art or video not owned
constexpr s32 TT_SHOP_VIDEO_OWNED = 7559;     // a video owned
constexpr s32 TT_SHOP_SECRET_CODE = 6266;     // a code-only cheat not yet found, followed by its number

// Writes format into out with its first "%d" (or "%i", "%ld") replaced by value and "%%" by "%";
// every other '%' is copied as it stands, so a text from the disc can never read a missing argument.
// Cut to the capacity.
void FormatTextNumber(char* out, s32 capacity, const char* format, s32 value);

class Purchase {
public:
    Purchase() = default;
    // The catalogue name, id, price, name text, owned, description text and the image's name (null:
    // no image).
    Purchase(const char* name, s32 id, s32 price, s32 nameText, bool owned, s32 descText, const char* image);
    Purchase(const Purchase&) = default;
    Purchase& operator=(const Purchase&) = default;
    virtual ~Purchase() {}

    // Stores the flag (a game mode also grants its purchase).
    virtual void SetOwned(bool owned) { Owned = owned; }
    // The item's kind needs no game mode or its game mode is owned.
    virtual bool IsModeOwned() const { return true; }
    // The item may be offered (a solo game once played, a game mode once one of its games is).
    virtual bool IsUnlocked() { return true; }
    // Enough solo games are owned for the item (a championship: at least one of its games).
    virtual bool HasEnoughOwnedMiniGameSolo() const { return true; }
    // The text that tells what must be owned first; 0 for none.
    virtual s32 GetYouNeedToOwnMessage() const { return 0; }
    // The game mode the item's kind needs; null for none.
    virtual Purchase* GetMode() const { return nullptr; }
    // The item's button in a shop list (the description, picture and price buttons -1 when the
    // dialog has none).
    virtual void SetTextButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton);
    // The item's button as a picture (the box "box_rouge", the named bitmap colour style).
    virtual void SetImageButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, Name_Z colorStyle);
    // The high-score rows: each array holds a button id per row and may be null; the header -1 for
    // none. The base hides every listed button.
    virtual void SetHighScoresButtons(Dialog_G* dialog, s32 rows, const s32* names, const s32* times, const s32* scores,
                                      const s32* labels, const s32* moreLabels, s32 header);

    bool GetOwned() const { return Owned; }
    s32 GetPrice() const { return Price; }
    // The name text shown on the item's button (a record's, looked up when the record is declared).
    s32 GetName() const;
    s32 GetDescription() const;
    s32 GetId() const { return Id; }
    PURCHASE_ID GetType() const { return Type; }
    const Name_Z& GetPurchaseName() const { return PurchaseName; }
    styleBitmap GetImage() const { return Image; }
    bool HasImage() const { return Image.Name.GetID() != 0; }
    void Reset() { Owned = false; }

protected:
    // The texts a record gives (solo games, championships, multiplayer games), asked when shown.
    virtual void RefreshTexts() const {}
    // The buttons' common look, with the not-owned price line.
    void SetTextButtonLook(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton, s32 nameText,
                           s32 descText) const;
    // Shows the tick on the price button beside the item's button.
    static void ShowTick(Dialog_G* dialog, s32 button, s32 priceButton);
    // Hides (or shows) every listed button of the rows.
    static void ShowRows(Dialog_G* dialog, s32 rows, const s32* const* arrays, s32 nbArrays, bool show);
    // Fills the rows with a mission record's best names, scores and times.
    static void FillScoreRows(Dialog_G* dialog, const MissionDef_G* mission, s32 rows, const s32* names, const s32* times,
                              const s32* scores, const s32* labels, const s32* moreLabels);

    bool Owned = false;
    s32 Price = -1;
    mutable s32 NameText = -1;
    mutable s32 DescText = -1;
    s32 Id = -1;
    Name_Z PurchaseName;
    PURCHASE_ID Type = PURCHASE_DREAM;
    styleBitmap Image;
};

// A solo mini-game: its level and mission names; the mission record is looked up at each use, so an
// item made before the game-definition script declared it finds it later, and one never declared
// stays locked, plays nothing and shows no scores.
class SologamePurchase : public Purchase {
public:
    SologamePurchase() = default;
    SologamePurchase(const char* name, s32 id, s32 price, const char* level, const char* mission, bool owned,
                     s32 descText, const char* image);
    bool IsModeOwned() const override;
    bool IsUnlocked() override;
    void SetHighScoresButtons(Dialog_G* dialog, s32 rows, const s32* names, const s32* times, const s32* scores,
                              const s32* labels, const s32* moreLabels, s32 header) override;
    // The mission record (ScriptManager_G::GetMission); null while none is declared.
    MissionDef_G* GetMission() const;
    // Unlocks the level, writes "PlayLevel <level> P_KAVO" for after the menu's 0.2 s fade, sets
    // the mini-game launcher and opens the record un-won; false (nothing done) without a record.
    bool PlayMission();
    const char* GetLevelName() const { return LevelName; }
    const char* GetMissionName() const { return MissionName; }
    // The record of a mission of a level (the script manager's glue); null when none.
    static MissionDef_G* FindMission(const char* level, const char* mission);

protected:
    void RefreshTexts() const override;
    String_Z<32> LevelName;
    String_Z<48> MissionName;
};

class DreamPurchase final : public SologamePurchase {
public:
    DreamPurchase() { Type = PURCHASE_DREAM; }
    DreamPurchase(const char* name, s32 id, const char* level, const char* mission, s32 descText, const char* image)
        : SologamePurchase(name, id, 100, level, mission, false, descText, image) {
        Type = PURCHASE_DREAM;
    }
    Purchase* GetMode() const override;
};

class CookingsessionPurchase final : public SologamePurchase {
public:
    CookingsessionPurchase() { Type = PURCHASE_COOKINGSESSION; }
    CookingsessionPurchase(const char* name, s32 id, const char* level, const char* mission, s32 descText,
                           const char* image)
        : SologamePurchase(name, id, 100, level, mission, false, descText, image) {
        Type = PURCHASE_COOKINGSESSION;
    }
    Purchase* GetMode() const override;
};

class SlidePurchase final : public SologamePurchase {
public:
    SlidePurchase() { Type = PURCHASE_SLIDE; }
    SlidePurchase(const char* name, s32 id, const char* level, const char* mission, s32 descText, const char* image)
        : SologamePurchase(name, id, 100, level, mission, false, descText, image) {
        Type = PURCHASE_SLIDE;
    }
    Purchase* GetMode() const override;
};

// A purchase played by several players: the name of its game-definition record.
class MultiPlayerPurchase : public Purchase {
public:
    MultiPlayerPurchase() = default;
    MultiPlayerPurchase(const char* name, s32 id, s32 price, const char* record, bool owned, const char* image);
    bool IsModeOwned() const override;
    const Name_Z& GetRecordName() const { return RecordName; }

protected:
    Name_Z RecordName;
};

class ChampionshipPurchase final : public MultiPlayerPurchase {
public:
    ChampionshipPurchase() { Type = PURCHASE_CHAMPIONSHIP; }
    ChampionshipPurchase(const char* name, s32 id, s32 price, const char* record, bool owned, const char* image)
        : MultiPlayerPurchase(name, id, price, record, owned, image) {
        Type = PURCHASE_CHAMPIONSHIP;
    }
    bool IsModeOwned() const override { return true; }
    bool HasEnoughOwnedMiniGameSolo() const override;
    s32 GetYouNeedToOwnMessage() const override;
    const Name_Z& GetChampionshipName() const { return RecordName; }
    Championship* GetChampionship() const;

protected:
    void RefreshTexts() const override;
};

class MultigamePurchase final : public MultiPlayerPurchase {
public:
    MultigamePurchase() { Type = PURCHASE_MULTIGAME; }
    MultigamePurchase(const char* name, s32 id, s32 price, const char* record, bool owned, const char* image)
        : MultiPlayerPurchase(name, id, price, record, owned, image) {
        Type = PURCHASE_MULTIGAME;
    }
    Purchase* GetMode() const override;
    void SetHighScoresButtons(Dialog_G* dialog, s32 rows, const s32* names, const s32* times, const s32* scores,
                              const s32* labels, const s32* moreLabels, s32 header) override;
    const Name_Z& GetMultiGameName() const { return RecordName; }
    MultiGame* GetMultiGame() const;
    // The mission record of the record's first level; null for a record without levels or a level
    // of no known multiplayer mission.
    MissionDef_G* GetScoresMission() const;

protected:
    void RefreshTexts() const override;
};

// Concept art: a small picture for its button and the full-size one.
class MediaPurchase : public Purchase {
public:
    MediaPurchase() = default;
    MediaPurchase(const char* name, s32 id, s32 price, s32 nameText, bool owned, s32 descText, const char* hiRes,
                  const char* image);
    void SetTextButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton) override;
    styleBitmap GetHiRes() const { return HiRes; }

protected:
    styleBitmap HiRes;
};

class ImagePurchase final : public MediaPurchase {
public:
    ImagePurchase() { Type = PURCHASE_IMAGE; }
    ImagePurchase(const char* name, s32 id, s32 price, s32 nameText, bool owned, s32 descText, const char* hiRes,
                  const char* image)
        : MediaPurchase(name, id, price, nameText, owned, descText, hiRes, image) {
        Type = PURCHASE_IMAGE;
    }
};

class RoughPurchase final : public MediaPurchase {
public:
    RoughPurchase() { Type = PURCHASE_ROUGH; }
    RoughPurchase(const char* name, s32 id, s32 price, s32 nameText, bool owned, s32 descText, const char* hiRes,
                  const char* image)
        : MediaPurchase(name, id, price, nameText, owned, descText, hiRes, image) {
        Type = PURCHASE_ROUGH;
    }
};

// A cheat: bought (ids 0 to 3) or found by its code (the others); switched on and off.
class CheatPurchase final : public Purchase {
public:
    CheatPurchase() { Type = PURCHASE_CHEAT; }
    CheatPurchase(const char* name, s32 id, s32 price, s32 nameText, bool owned)
        : Purchase(name, id, price, nameText, owned, nameText + 1, nullptr) {
        Type = PURCHASE_CHEAT;
    }
    void SetTextButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton) override;
    bool IsActivated() const { return Activated; }
    // Switches the cheat and runs its effect on the game manager's shop: 1 and 4 cannot be switched
    // off, 10 to 18 and 20 to 22 run once when switched on and stay on, 19 unlocks everything each
    // time and keeps the value; the others only store it.
    void SetActivated(bool on);
    // The saved flag, without the effect.
    void LoadActivated(bool on) { Activated = on; }

private:
    bool Activated = false;
};

// A video of the shop: its file under the video folder.
class VideoPurchase final : public Purchase {
public:
    VideoPurchase() { Type = PURCHASE_VIDEO; }
    VideoPurchase(const char* name, s32 id, s32 nameText, const char* image, const char* file)
        : Purchase(name, id, 0, nameText, true, -1, image), File(file) {
        Type = PURCHASE_VIDEO;
    }
    void SetTextButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton) override;
    const char* GetFile() const { return File; }
    // The version digit of the file for a language: 2 French, 4 German, 1 otherwise (video 0
    // always 1).
    s32 GetVersion(s32 language) const;
    // Stops the music at once and queues "ChoosePlayMovie <file><version>" for the current
    // language; false when the console could not take the line.
    bool Play();

private:
    String_Z<256> File;
};

// A game mode: owning it also grants a purchase, which its availability check replaces by the first
// played solo game of its kind.
class GamemodePurchase final : public Purchase {
public:
    GamemodePurchase() { Type = PURCHASE_GAMEMODE; }
    GamemodePurchase(const char* name, s32 id, Purchase* granted, s32 price, s32 nameText, s32 descText, bool owned,
                     const char* image)
        : Purchase(name, id, price, nameText, owned, descText, image), Granted(granted) {
        Type = PURCHASE_GAMEMODE;
    }
    void SetOwned(bool owned) override;
    bool IsUnlocked() override;
    bool HasEnoughOwnedMiniGameSolo() const override { return !Granted || Granted->HasEnoughOwnedMiniGameSolo(); }
    s32 GetYouNeedToOwnMessage() const override { return Granted ? Granted->GetYouNeedToOwnMessage() : 0; }
    // The saved flag, without granting.
    void LoadOwned(bool owned) { Owned = owned; }
    Purchase* GetGranted() const { return Granted; }

private:
    Purchase* Granted = nullptr;
};
