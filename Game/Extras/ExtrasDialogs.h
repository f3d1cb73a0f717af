// The extras menu's dialogs: the bases whose item buttons are made at run time from the shop's
// catalogue (Dialog_DynamicLayout: the kind, the count and item k; Dialog_MiniGame: a grid of
// pictures with high scores; Dialog_Purchase: selling, paying, the account; Dialog_Multipage: pages
// of five text buttons with prices; Dialog_Media: pages whose pictures come from a material library
// loaded first), the hub, the solo and multiplayer grids, the championship and multiplayer set-ups,
// the secrets and shop pages, the picture viewer and the name and cheat-code keyboards.
// The menu manager makes them at each activation through the creators InstallExtrasDialogs puts in
// its table. Files: DialogDynamicLayout.cpp, DialogMiniGame.cpp, DialogPurchase.cpp,
// DialogMultipage.cpp, DialogMedia.cpp, DialogsExtrasHub.cpp (hub, solo, championship and
// multiplayer choices), DialogsExtrasSetup.cpp (the set-ups), DialogsExtrasShop.cpp (secrets, cheat
// page, viewer), DialogsExtrasKeyboards.cpp (names, codes). Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Extras/Purchase.h"
#include "Game/Menus/ArrowButtonsSet.h"
#include "Game/Menus/DialogInputString_G.h"
#include "Game/Menus/Dialog_MC_Base.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MsgBoxParam.h"

class Shop;
class MultiPlayerGameToBePlayed;
class ChampionshipToBePlayed;
class MultiGameToBePlayed;

// Texts the extras show.
constexpr s32 TT_EXTRAS_NOT_OWNED = 169;
constexpr s32 TT_EXTRAS_NOT_ENOUGH_MONEY = 168;
constexpr s32 TT_EXTRAS_CONFIRM = 167;
constexpr s32 TT_EXTRAS_OK = 261;
constexpr s32 TT_EXTRAS_LOCKED = 5501;
constexpr s32 TT_EXTRAS_NEED_TO_OWN = 5502;
constexpr s32 TT_EXTRAS_NEED_DREAM_MODE = 5506;
constexpr s32 TT_EXTRAS_NEED_COOKING_MODE = 5507;
constexpr s32 TT_EXTRAS_NEED_SLIDE_MODE = 5508;
constexpr s32 TT_EXTRAS_NEED_MULTI_MODE = 5509;
constexpr s32 TT_EXTRAS_RANDOM_DESC = 7538;
constexpr s32 TT_EXTRAS_RANDOM_NAME = 7539;
constexpr s32 TT_NAME_FIRST_INFO = 353;
constexpr s32 TT_NAME_AFTER_FIRST = 354;  // 354 to 357 after the first to the fourth name
constexpr s32 TT_NAME_REPEATED = 7055;
constexpr s32 TT_NAME_EMPTY = 7056;
constexpr s32 TT_CODE_INFO = 7039;
constexpr s32 TT_CODE_WRONG = 7040;
constexpr s32 TT_CODE_TOO_LONG = 7041;
constexpr s32 CHEAT_CODE_MAX_CHARACTERS = 16;

// The language numbers the extras test (the game's numbering).
constexpr s32 EXTRAS_LANGUAGE_JAPANESE = 0;
constexpr s32 EXTRAS_LANGUAGE_ENGLISH = 1;

// The current language of the game manager (English without one).
s32 ExtrasLanguage();
// The game manager's shop; null without a game manager.
Shop* ExtrasShop();
// Puts the extras' creators in the menu manager's table (ids 10 to 31).
void InstallExtrasDialogs();

// ---------------------------------------------------------------- the bases
class Dialog_DynamicLayout : public Dialog_LoadMaterialLib {
public:
    // The items each kind lists in a language; 0 for a kind outside 0 to 10.
    static s32 GetItemCount(s32 kind, s32 language);

    // The base's reset, then the count of the kind.
    void Init() override;
    virtual Purchase* GetPurchase(s32 k);
    virtual void UpdateButtons() {}
    // Removes the generated buttons (from the first generated one to the end, last first).
    virtual void ResetButtonArray();
    virtual void CallBack_ValidOn(Button_G*) {}
    void MenuActivated() override;
    // A validated button: the sound of the validate key, then CallBack_ValidOn.
    void DispatchMessages() override;
    // Back to the previous dialog with its transition.
    void BackPressed() override;

    void SetType(s32 kind) {
        Kind = kind;
        NbItems = GetItemCount(kind, ExtrasLanguage());
    }
    s32 GetType() const { return Kind; }
    s32 GetNbItems() const { return NbItems; }
    void SetDescriptionButtonId(s32 id) { DescriptionButtonId = id; }
    void SetPictureDescriptionButtonId(s32 id) { PictureButtonId = id; }
    void SetSelectedButtonId(s32 id) { SelectedButtonId = id; }
    s32 GetSelectedButtonId() const { return SelectedButtonId; }
    void SetSelectedPurchase(Purchase* p) { SelectedPurchase = p; }
    Purchase* GetSelectedPurchase() const { return SelectedPurchase; }
    s32 GetDescriptionButtonId() const { return DescriptionButtonId; }
    s32 GetPictureDescriptionButtonId() const { return PictureButtonId; }
    s32 GetDefaultButtonId() const { return DefaultButtonId; }
    // Removes every button from the first of that id to the end, last first.
    void RemoveButtonsFrom(s32 id);

protected:
    s32 Kind = -1;
    s32 NbItems = 0;
    s32 DescriptionButtonId = -1;
    s32 PictureButtonId = -1;
    s32 SelectedButtonId = -1;
    Purchase* SelectedPurchase = nullptr;
};

class Dialog_MiniGame : public Dialog_DynamicLayout {
public:
    // Grid geometry (screen fractions).
    static constexpr f32 GRID_W = 0.164f, GRID_H = 0.123f, GRID_GAP = 0.02f, GRID_X = 0.05f, GRID_Y = 0.1f;
    static constexpr s32 GRID_PER_ROW = 5;

    void InitDialog() override;
    // Launcher story, the grid rebuilt, the default button selected.
    void BeforeDialog() override;
    void UpdateButtons() override;
    void UpdateDescription() override;
    // The hidden debug code, then the base.
    void DispatchMessages() override;
    // All items of the kind in one grid of image buttons.
    void SetupButtonsWithImages();
    // The information box (text 169).
    void ShowNotOwned();
    void SetNameButtonId(s32 id) { NameButtonId = id; }
    void SetHighScoreIds(const s32 names[3], const s32 times[3], const s32 labels[3], const s32 moreLabels[3], s32 header);
    const MsgBoxParam& GetInfoBox() const { return InfoBox; }
    // Every item of the kind owned, the shop to be saved, the page rebuilt.
    void OwnEverything();

protected:
    MsgBoxParam InfoBox;
    s32 NameButtonId = -1;
    s32 BestNames[3] = {-1, -1, -1};
    s32 BestTimes[3] = {-1, -1, -1};
    s32 Labels[3] = {-1, -1, -1};
    s32 MoreLabels[3] = {-1, -1, -1};
    s32 HeaderButtonId = -1;
    bool HasScores = false;
};

class Dialog_Purchase : public Dialog_DynamicLayout {
public:
    void InitDialog() override;
    // The refusal or the confirmation of the selected purchase.
    virtual void Sale();
    // Pays the selected purchase and marks it owned.
    virtual void CallBack_Buy();
    virtual void UpdateButton() {}
    void SetAccountButtonId(s32 id) { AccountButtonId = id; }
    s32 GetAccountButtonId() const { return AccountButtonId; }
    // The account button's extra text: its own text formatted with the money.
    void UpdateAccount();
    // The box last opened by Sale (its message text id), -1 before any.
    s32 GetLastBoxText() const { return LastBoxText; }
    const MsgBoxParam* GetLastBox() const { return LastBox; }

protected:
    void OpenBox(MsgBoxParam& box);
    MsgBoxParam NotEnoughMoneyBox, ConfirmBox, LockedBox, NeedToOwnBox, NeedModeBox;
    s32 AccountButtonId = -1;
    s32 LastBoxText = -1;
    const MsgBoxParam* LastBox = nullptr;
};

class Dialog_Multipage : public Dialog_Purchase {
public:
    static constexpr s32 ITEMS_PER_PAGE = 5;
    static constexpr f32 ROW_X = 0.05f, ROW_W = 0.73f, ROW_H = 0.07f, PRICE_X = 0.79f, PRICE_W = 0.16f;
    static constexpr f32 ROW_Y = 0.1f, ROW_STEP = 0.08f;

    void BeforeDialog() override;
    void Update(f32 dt) override;
    void DispatchMessages() override;
    void UpdateFocusedDialog(f32 dt) override;
    void CallBack_ValidOn(Button_G* button) override;
    void ResetButtonArray() override;
    void Sale() override;
    void CallBack_Buy() override;
    void UpdateButton() override;
    void UpdateButtons() override;
    void BackPressed() override;
    virtual void ChangePage();
    void SetupButtonsWithText();
    void NextPage();
    void LastPage();
    void SetNextPageButtonId(s32 id) { NextPageButtonId = id; }
    void SetLastPageButtonId(s32 id) { LastPageButtonId = id; }
    s32 GetCurrentPage() const { return CurrentPage; }
    s32 GetNbPages() const { return NbPages; }
    s32 GetFirstIndex() const { return FirstIndex; }
    bool IsPageChangePending() const { return PageChange; }
    s32 GetFirstPageButtonId() const { return FirstPageButtonId; }
    // The item index listed at position k of the kind (images outside English skip the free one).
    s32 GetItemAtPosition(s32 k) const;
    // Every item of the kind owned (the hidden debug code).
    void OwnEverything();

protected:
    // Count and page count from the kind.
    void CountPages();
    bool PageChange = false;
    s32 FirstIndex = 0;
    s32 FirstPageButtonId = -1;
    s32 ItemsPerPage = ITEMS_PER_PAGE;
    s32 CurrentPage = 1;
    s32 NbPages = 1;
    s32 NextPageButtonId = -1;
    s32 LastPageButtonId = -1;
    s32 SelectedPriceButtonId = -1;
    s32 SelectedOffset = 0;
};

class Dialog_Media : public Dialog_Multipage {
public:
    void BeforeDialog() override;
    void Update(f32 dt) override;
    void CallBack_ValidOn(Button_G* button) override;
    void BackPressed() override;
    // Builds the page once the library is in memory and opens the dialog.
    void Appear();
    void SetHiResLibraryName(const Name_Z& name) { HiResLibrary = name; }
    const Name_Z& GetHiResLibraryName() const { return HiResLibrary; }
    bool HasAppeared() const { return Appeared; }
    // A menu movie plays (the page waits); the manager's state.
    virtual bool IsMoviePlaying();

protected:
    Name_Z HiResLibrary;
    // False only between the opening's BeforeDialog and the library's arrival: a page the player has
    // not opened never appears by itself.
    bool Appeared = true;
    bool WaitingToView = false;
};

// ---------------------------------------------------------------- the hub and the grids
class Dialog_EXTRAS : public Dialog_G {
public:
    static constexpr s32 MULTI = 79, SOLO = 80, CHAMPIONSHIP = 81, SECRETS = 82;
    void BeforeDialog() override;
    void UpdateFocusedDialog(f32 dt) override;
    void DispatchMessages() override;
    void BackPressed() override;
    // The multiplayer button available only with two controllers (the secrets one selected instead).
    void CheckMultiAvailable();
};

class Dialog_MINIGAMESOLOMENU : public Dialog_G {
public:
    static constexpr s32 DREAMS = 90, COOKINGS = 91, SLIDES = 92;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void BackPressed() override;
};

class Dialog_MiniGameSolo : public Dialog_MiniGame {
public:
    void CallBack_ValidOn(Button_G* button) override;
};
class Dialog_DREAM : public Dialog_MiniGameSolo {
public:
    void InitDialog() override;
};
class Dialog_COOKINGSESSION : public Dialog_MiniGameSolo {
public:
    void InitDialog() override;
};
class Dialog_SLIDE : public Dialog_MiniGameSolo {
public:
    void InitDialog() override;
};

class Dialog_CHAMPIONSHIP : public Dialog_MiniGame {
public:
    void InitDialog() override;
    void CallBack_ValidOn(Button_G* button) override;
};

class Dialog_MINIGAMEMULTI : public Dialog_MiniGame {
public:
    void InitDialog() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void CallBack_ValidOn(Button_G* button) override;
    void BackPressed() override;
};

// ---------------------------------------------------------------- the set-ups
class Dialog_SETUPCHAMPIONSHIP1 : public Dialog_G {
public:
    static constexpr s32 ROUNDS_VALUE = 168, ROUNDS_LOWER = 166, ROUNDS_HIGHER = 169;
    static constexpr s32 PLAYERS_VALUE = 174, PLAYERS_LOWER = 172, PLAYERS_HIGHER = 175;
    static constexpr s32 PICTURE = 179, VALID_A = 181, VALID_B = 180;
    void Init(ChampionshipPurchase* purchase);
    using Dialog_G::Init;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void BackPressed() override;
    ArrowButtonsSet& GetRounds() { return Rounds; }
    ArrowButtonsSet& GetPlayers() { return Players; }
    ChampionshipPurchase* GetChampionshipPurchase() const { return Purchase; }
    // The chosen games cleared, rounds and players stored, dialog 17 opened.
    void Validate();

private:
    ArrowButtonsSet Rounds, Players;
    ChampionshipPurchase* Purchase = nullptr;
};

class Dialog_SETUPCHAMPIONSHIP2 : public Dialog_DynamicLayout {
public:
    static constexpr s32 DESC = 192, PICT = 193, NAME = 194, NEXT_PAGE = 187, PREVIOUS_PAGE = 188;
    static constexpr s32 NEXT_PAGE_2 = 189, PREVIOUS_PAGE_2 = 190, ITEMS_PER_PAGE = 10;
    void InitDialog() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void UpdateDescription() override;
    Purchase* GetPurchase(s32 k) override;
    void CallBack_ValidOn(Button_G* button) override;
    void ResetButtonArray() override;
    void BuildPage();
    // Each chosen game on the page shows its play order and is pushed.
    void MarkChosen();
    void RandomPick();
    // The name entry for the players.
    void EndDialog();
    void NextPage();
    void LastPage();
    s32 GetCurrentPage() const { return CurrentPage; }
    s32 GetNbPages() const { return NbPages; }
    bool IsEnded() const { return Ended; }
    ChampionshipToBePlayed* GetSetUp() const;

private:
    s32 FirstIndex = 0;
    s32 CurrentPage = 1;
    s32 NbPages = 1;
    s32 FirstPageButtonId = -1;
    bool Ended = false;
    s32 BestNames[3] = {195, 198, 201}, BestTimes[3] = {197, 200, 203};
    s32 Labels[3] = {204, 205, 206}, MoreLabels[3] = {196, 199, 202};
};

class Dialog_SETUPMULTIGAME : public Dialog_G {
public:
    static constexpr s32 ROUNDS_VALUE = 224, ROUNDS_LOWER = 222, ROUNDS_HIGHER = 225;
    static constexpr s32 LEVEL_VALUE = 227, LEVEL_LOWER = 229, LEVEL_HIGHER = 230;
    static constexpr s32 PICTURE = 236, VALID_A = 237, VALID_B = 233;
    void Init(MultigamePurchase* purchase);
    using Dialog_G::Init;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void BackPressed() override;
    void Validate();
    ArrowButtonsSet& GetRounds() { return Rounds; }
    ArrowButtonsSetText& GetLevel() { return Level; }
    const Name_Z& GetMultiGameName() const { return RecordName; }

private:
    Name_Z RecordName;
    ArrowButtonsSet Rounds;
    ArrowButtonsSetText Level;
};

// ---------------------------------------------------------------- the keyboards
class Dialog_ENTERYOURNAME : public Dialog_INPUTSTRINGJPN {
public:
    void InitDialog() override;
    void Init(s32 returnDialog) { ReturnDialog = returnDialog; }
    using Dialog_G::Init;
    void SetNbPlayers(s32 n) { NbPlayers = n; }
    s32 GetNbPlayers() const { return NbPlayers; }
    s32 GetNbNamesEntered() const { return NbNames; }
    s32 GetReturnDialog() const { return ReturnDialog; }
    void BeforeDialog() override;
    void DispatchMessages() override;
    void CallBack_Enter() override;
    void BackPressed() override;
    // The refusal text of a name, 0 when it is accepted.
    s32 IsWordNotAllowed(const char* text);
    bool CheckPad2() override;
    // The typed name as the name list keeps it: cut at a character boundary within its 18 bytes.
    static void CutToNameEntry(const char* text, char* out);

protected:
    // The name entry of the current language.
    static s32 NameDialogId();
    MultiPlayerGameToBePlayed* GetSetUp() const;
    s32 ReturnDialog = -1;
    s32 NbPlayers = 0;
    s32 NbNames = 0;
};

class Dialog_ENTERYOURNAMEJPN : public Dialog_ENTERYOURNAME {
public:
    void InitDialog() override;
    void DispatchMessages() override;
};

class Dialog_ENTERCHEATCODE : public Dialog_INPUTSTRINGJPN {
public:
    void InitDialog() override;
    void SetPurchase(CheatPurchase* cheat) { Cheat = cheat; }
    CheatPurchase* GetPurchase() const { return Cheat; }
    void BeforeDialog() override;
    void CallBack_ValidOn(Button_G* key) override;
    void CallBack_Enter() override;
    void CallBack_Clear() override;
    // True (info 7039) while the text has fewer than 16 characters; else info 7041.
    bool CheckStrLength();
    void UpdateEditButtons() override;
    void BackPressed() override;

protected:
    CheatPurchase* Cheat = nullptr;
};

class Dialog_ENTERCHEATCODEJPN : public Dialog_ENTERCHEATCODE {
public:
    void InitDialog() override;
    void CallBack_ValidOn(Button_G* key) override;
};

// ---------------------------------------------------------------- the secrets and the shop pages
class Dialog_SECRETS : public Dialog_MC_Base {
public:
    static constexpr s32 GAMEMODES = 277, MINIGAMES = 278, IMAGES = 279, VIDEOS = 280, ROUGHS = 281, CHEATS = 282;
    // The save kind of the shop only.
    void InitDialog() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    // Saves the shop when it changed (autosave on) or builds its image in memory (off), then returns.
    void BackPressed() override;
    // After the save, or when an overwrite is cancelled: back to the previous dialog.
    void CallBack_ContinueAfterSave() override;
    void CallBack_CancelOverwrite() override;
    // The storage changed: leaving is tried again.
    void CallBack_RetryAfterMCChanged() override { BackPressed(); }
    // The profile slot's save of the shop (the directory refreshed first).
    virtual void SaveShop();
    // The shop's save image built in memory only, nothing written.
    virtual void FakeSaveShop();
    // The autosave flag of the game manager.
    virtual bool IsAutoSaveOn();
    // Back to the previous dialog with the transition.
    void Leave();
};

class Dialog_GAMEMODEPURCHASE : public Dialog_Multipage {
public:
    void InitDialog() override;
};
class Dialog_LEVELSPURCHASE : public Dialog_Multipage {
public:
    void InitDialog() override;
};
class Dialog_CHEATPURCHASE : public Dialog_Multipage {
public:
    void InitDialog() override;
    void CallBack_ValidOn(Button_G* button) override;
    void ToggleActivated(CheatPurchase* cheat);
};

class Dialog_IMAGE : public Dialog_Media {
public:
    void InitDialog() override;
    // "HRHR_%02d" for languages 1, 2, 3, 4 and 10, else "HRHR_01".
    static void HiResLibraryFor(s32 language, char* out, s32 capacity);
};
class Dialog_VIDEO : public Dialog_Media {
public:
    void InitDialog() override;
};
class Dialog_ROUGH : public Dialog_Media {
public:
    void InitDialog() override;
};

class Dialog_IMAGEVISUALISATION : public Dialog_LoadMaterialLib {
public:
    static constexpr s32 PICTURE = 360, WAIT = 358, WAIT_2 = 356, INFO_A = 359, INFO_B = 357;
    void Init(const Name_Z& library, const Name_Z& material);
    using Dialog_G::Init;
    void BeforeDialog() override;
    void AfterDialog() override;
    void UpdateFocusedDialog(f32 dt) override;
    void DispatchMessages() override {}
    void BackPressed() override;
    const Name_Z& GetPictureName() const { return Material; }
    bool IsShown() const { return Shown; }

private:
    Name_Z Material;
    bool Shown = false;
};
