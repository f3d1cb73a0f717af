// The championship's two set-up steps and the multiplayer set-up.
#include <cstdio>

#include "Engine/Core/Random_Z.h"
#include "Game/Extras/Championship.h"
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/MultiGame.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// Gives null when the game manager holds another kind of session, such as a multiplayer game, so
// each caller has to test the result.
ChampionshipToBePlayed* CurrentChampionship() {
    HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    return game ? dynamic_cast<ChampionshipToBePlayed*>(game->GetIsToBePlayed()) : nullptr;
}

s32 NameEntryDialog() {
    return ExtrasLanguage() == EXTRAS_LANGUAGE_JAPANESE ? DIALOG_ID_ENTERYOURNAMEJPN : DIALOG_ID_ENTERYOURNAME;
}

// Opens the name entry that fits the language, for both the championship and the multiplayer
// set-up. If that dialog is not available, nothing changes and the caller stays open.
void OpenNameEntry(Dialog_G* from, s32 players) {
    MenuManager_G* manager = from->GetMenuManager();
    const s32 to = NameEntryDialog();
    auto* names = manager ? dynamic_cast<Dialog_ENTERYOURNAME*>(manager->GetDialog(to)) : nullptr;
    if (!names) return;
    names->SetNbPlayers(players);
    // The opener's id goes along because the name entry behaves differently for the two set-ups
    // and returns to the one it came from.
    names->Init(from->GetId());
    manager->ChangeDialog(from, to, false);
}

void ShowPicture(Dialog_G* dialog, s32 button, const Purchase* item) {
    Button_G* picture = dialog->GetButton(button);
    if (!picture || !item || !item->HasImage()) return;
    picture->SetSpecificBitmap(item->GetImage());
}
}  // namespace

// ---- set-up 1: rounds and players
void Dialog_SETUPCHAMPIONSHIP1::Init(ChampionshipPurchase* purchase) {
    Purchase = purchase;
    const Championship* record = purchase ? purchase->GetChampionship() : nullptr;
    // The games owned limit the rounds, because a game can be chosen once per championship and
    // more rounds could not be filled.
    const s32 owned = record ? record->nbOfPurchasesOwned() : 1;
    // The upper limit is at least 1: with 0 games owned the range is 1 to 1, with 5 it is 1 to 5.
    // The counter's present value is passed back in, so an earlier choice is offered again.
    Rounds.Init(this, ROUNDS_VALUE, ROUNDS_LOWER, ROUNDS_HIGHER, 1, owned < 1 ? 1 : owned, Rounds.GetValue());
    // The range ends at 4, which matches the four rows of the table in Dialog_NEXTROUND.
    Players.Init(this, PLAYERS_VALUE, PLAYERS_LOWER, PLAYERS_HIGHER, 2, 4, Players.GetValue());
    ShowPicture(this, PICTURE, purchase);
}

void Dialog_SETUPCHAMPIONSHIP1::BeforeDialog() {
    SetDefaultButtonId(ROUNDS_VALUE);
    Rounds.BeforeDialog();
    Players.BeforeDialog();
    Dialog_G::BeforeDialog();
}

void Dialog_SETUPCHAMPIONSHIP1::Validate() {
    if (ChampionshipToBePlayed* setup = CurrentChampionship()) {
        // Clear() has to come first, so that the two values set after it are the ones that stay in
        // the session.
        setup->Clear();
        setup->SetNbWins(Rounds.GetValue());
        setup->SetNbPlayers(Players.GetValue());
    }
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_SETUPCHAMPIONSHIP2, false);
}

void Dialog_SETUPCHAMPIONSHIP1::DispatchMessages() {
    Button_G* clicked = GetButtonClicked();
    if (!clicked) return;
    SoundKey(MENU_KEY_VALID);
    if (clicked->GetId() == VALID_A || clicked->GetId() == VALID_B) Validate();
    else if (!Rounds.CallBack_ValidOn(clicked)) Players.CallBack_ValidOn(clicked);
}

void Dialog_SETUPCHAMPIONSHIP1::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

// ---- set-up 2: the games in play order
ChampionshipToBePlayed* Dialog_SETUPCHAMPIONSHIP2::GetSetUp() const { return CurrentChampionship(); }

void Dialog_SETUPCHAMPIONSHIP2::InitDialog() {
    SetDescriptionButtonId(DESC);
    SetPictureDescriptionButtonId(PICT);
}

// Here k is an index in the championship's record, not a position in the play order. The result is
// null without a session or a record.
Purchase* Dialog_SETUPCHAMPIONSHIP2::GetPurchase(s32 k) {
    const ChampionshipToBePlayed* setup = GetSetUp();
    const Championship* record = setup ? setup->GetChampionship() : nullptr;
    return record ? record->GetPurchase(k) : nullptr;
}

void Dialog_SETUPCHAMPIONSHIP2::ResetButtonArray() {
    // The page's buttons are created after the fixed ones, so removing from the first page id
    // onwards takes away the whole page and leaves the rest.
    RemoveButtonsFrom(FirstPageButtonId);
    // The value -1 means that no page button exists, and the other methods test for it before they
    // compare ids.
    FirstPageButtonId = -1;
    DefaultButtonId = -1;
}

void Dialog_SETUPCHAMPIONSHIP2::BeforeDialog() {
    const ChampionshipToBePlayed* setup = GetSetUp();
    const Championship* record = setup ? setup->GetChampionship() : nullptr;
    NbItems = record ? record->GetNbPurchases() : 0;
    // One place more for the random button.
    NbPages = (NbItems + 1 + ITEMS_PER_PAGE - 1) / ITEMS_PER_PAGE;
    // The dialog keeps its page between openings. If the present championship has fewer pages than
    // the last one shown, it starts again at the first page.
    if (CurrentPage > NbPages) CurrentPage = 1, FirstIndex = 0;
    Ended = false;
    // The page is built before the base class opens the dialog, so the default button is already
    // known by then.
    BuildPage();
    Dialog_DynamicLayout::BeforeDialog();
}

// Rebuilds the current page from nothing: a button for each game in its range, the random button
// on the last page, then the marks of the chosen games.
void Dialog_SETUPCHAMPIONSHIP2::BuildPage() {
    ResetButtonArray();
    const bool last = CurrentPage >= NbPages, first = CurrentPage <= 1;
    if (Button_G* b = GetButton(NEXT_PAGE)) b->SetHidden(last);
    if (Button_G* b = GetButton(NEXT_PAGE_2)) b->SetHidden(last);
    if (Button_G* b = GetButton(PREVIOUS_PAGE)) b->SetHidden(first);
    if (Button_G* b = GetButton(PREVIOUS_PAGE_2)) b->SetHidden(first);
    const f32 stepX = Dialog_MiniGame::GRID_GAP + Dialog_MiniGame::GRID_W;
    const f32 stepY = Dialog_MiniGame::GRID_GAP + Dialog_MiniGame::GRID_H;
    // The last page may be partly filled. If a page held 12 items and there were 14, the second
    // page would start at 12 and end at 14.
    const s32 end = FirstIndex + ITEMS_PER_PAGE < NbItems ? FirstIndex + ITEMS_PER_PAGE : NbItems;
    s32 place = 0;
    // Places are filled row by row: with 4 buttons per row, place 5 is column 1 of row 1, both
    // counted from 0. The counter then moves on, so the random button lands right after the last
    // game.
    auto placeButton = [&](Button_G* b) {
        b->SetPosAndSize(Dialog_MiniGame::GRID_X + stepX * static_cast<f32>(place % Dialog_MiniGame::GRID_PER_ROW),
                         Dialog_MiniGame::GRID_Y + stepY * static_cast<f32>(place / Dialog_MiniGame::GRID_PER_ROW),
                         Dialog_MiniGame::GRID_W, Dialog_MiniGame::GRID_H);
        ++place;
    };
    for (s32 k = FirstIndex; k < end; ++k) {
        Button_G* b = PushButton();
        if (!b) return;
        const s32 id = b->GetId();
        if (FirstPageButtonId < 0) FirstPageButtonId = id;
        if (k == FirstIndex) DefaultButtonId = id;
        b->SetSelectable(true);
        // The record index travels with the button, so later code finds the game without knowing
        // the page.
        b->SetUserValue1(k);
        placeButton(b);
        if (Purchase* item = GetPurchase(k))
            item->SetImageButton(this, id, DescriptionButtonId, PictureButtonId, Name_Z("bitmap_championship"));
    }
    if (last) {
        Button_G* random = PushButton();
        if (!random) return;
        if (FirstPageButtonId < 0) FirstPageButtonId = random->GetId();
        // The random button can be alone on its page. If a page held 12 items and there were
        // exactly 12, the loop above would add nothing on page 2, and this button would be both
        // the first and the default.
        if (DefaultButtonId < 0) DefaultButtonId = random->GetId();
        random->SetSelectable(true);
        // NbItems is one past the last game's index. The tests for a user value of NbItems or
        // more, here and in the other methods, recognise the random button by it.
        random->SetUserValue1(NbItems);
        placeButton(random);
        if (Manager) {
            random->SetBoxStyle(Manager->GetStyleBoxIdByName(Name_Z("box_rouge")));
            random->SetBitmapColorStyle(Manager->GetStyleBitmapColorIdByName(Name_Z("bitmap_normal")));
        }
        random->SetDescTextId(TT_EXTRAS_RANDOM_DESC);
        styleBitmap bitmap;
        bitmap.SetAll(Name_Z("RANDOM"), 0.02f, 0.04f, 0.96f, 0.92f);
        random->SetSpecificBitmap(bitmap);
        styleBitmap picture;
        picture.SetAll(Name_Z("RANDOM"), 0.05f, 0.05f, 0.9f, 0.9f);
        random->SetPictDesc(PictureButtonId, picture);
    }
    // The buttons are new, so the marks are set again from the session, which holds the choices
    // across page changes.
    MarkChosen();
}

void Dialog_SETUPCHAMPIONSHIP2::MarkChosen() {
    const ChampionshipToBePlayed* setup = GetSetUp();
    if (!setup) return;
    // A style that cannot be looked up without a manager is -1, and the tests below then leave the
    // button's style alone.
    const s32 textStyle = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_round")) : -1;
    const s32 boxStyle = Manager ? Manager->GetStyleBoxIdByName(Name_Z("box_rouge")) : -1;
    const s32 colour = Manager ? Manager->GetStyleBitmapColorIdByName(Name_Z("bitmap_championship")) : -1;
    for (s32 i = 0; i < Buttons.GetSize(); ++i) {
        Button_G& b = Buttons[i];
        // Skips the fixed buttons, whose ids come before the page, and the random button, which
        // has no place in the play order.
        if (FirstPageButtonId < 0 || b.GetId() < FirstPageButtonId || b.GetUserValue1() >= NbItems) continue;
        // On the session, GetPurchase() takes a record index and gives the position in the play
        // order, negative if the game is not chosen. Position 0 is shown as "1".
        const s32 order = setup->GetPurchase(b.GetUserValue1());
        if (order < 0) {
            // The number is not removed here: CallBack_ValidOn() empties it when a game is taken
            // out.
            b.SetPushed(false);
            continue;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(order + 1));
        b.SetAddText(text);
        if (colour >= 0) b.SetBitmapColorStyle(colour);
        if (textStyle >= 0) b.SetTextStyle(textStyle);
        if (boxStyle >= 0) b.SetBoxStyle(boxStyle);
        b.SetPushed(true);
    }
}

void Dialog_SETUPCHAMPIONSHIP2::NextPage() {
    if (CurrentPage >= NbPages) return;
    ++CurrentPage;
    // The page number and the first index have to move together, since BuildPage() uses both.
    FirstIndex += ITEMS_PER_PAGE;
    BuildPage();
    // The button selected before was removed with the old page, so the selection needs a new
    // place.
    if (DefaultButtonId >= 0) SelectButton(DefaultButtonId);
}

// Goes back by one page, not to the final one.
void Dialog_SETUPCHAMPIONSHIP2::LastPage() {
    if (CurrentPage <= 1) return;
    --CurrentPage;
    FirstIndex -= ITEMS_PER_PAGE;
    BuildPage();
    if (DefaultButtonId >= 0) SelectButton(DefaultButtonId);
}

void Dialog_SETUPCHAMPIONSHIP2::UpdateDescription() {
    Dialog_DynamicLayout::UpdateDescription();
    Button_G* selected = GetSelectedButton();
    // Without a page button selected, the name and the best times stay as they are.
    if (!selected || FirstPageButtonId < 0 || selected->GetId() < FirstPageButtonId) return;
    const bool random = selected->GetUserValue1() >= NbItems;
    Purchase* item = random ? nullptr : GetPurchase(selected->GetUserValue1());
    if (Button_G* name = GetButton(NAME)) {
        ButtonText text;
        Button_G::TTMINMAJ(text, random ? TT_EXTRAS_RANDOM_NAME : item ? item->GetName() : -1, 1);
        // The button's own text is taken away so that the added text stands alone.
        name->SetTextId(-1, -1);
        name->SetAddText(text.Get());
    }
    if (item) {
        item->SetHighScoresButtons(this, 3, BestNames, BestTimes, nullptr, Labels, MoreLabels, -1);
    } else {
        // The random choice has no best times, so the three rows of names, times and both kinds of
        // labels are hidden.
        const s32* arrays[4] = {BestNames, BestTimes, Labels, MoreLabels};
        for (const s32* a : arrays)
            for (s32 r = 0; r < 3; ++r)
                if (Button_G* b = GetButton(a[r])) b->SetHidden(true);
    }
}

void Dialog_SETUPCHAMPIONSHIP2::DispatchMessages() {
    // Key 1 turns the page forward and key 0 back. Either one ends the call, so a click is not
    // also handled on buttons that have just been replaced.
    if (GetKey(1, false)) {
        NextPage();
        return;
    }
    if (GetKey(0, false)) {
        LastPage();
        return;
    }
    UpdateDescription();
    Dialog_DynamicLayout::DispatchMessages();
}

// Fills the rounds that are still free and keeps the games chosen by hand: with 3 rounds and 1
// game chosen, it adds up to 2 more. Then it goes on to the name entry.
void Dialog_SETUPCHAMPIONSHIP2::RandomPick() {
    ChampionshipToBePlayed* setup = GetSetUp();
    const Championship* record = setup ? setup->GetChampionship() : nullptr;
    if (!record || record->nbOfPurchasesOwned() <= 0 || NbItems <= 0) return;
    // Owned games not yet chosen: the draw stops once none is left, even below the rounds.
    for (s32 guard = 0; setup->GetNbSologamePushed() < setup->GetNbWins() && guard < 100000; ++guard) {
        bool anyLeft = false;
        for (s32 k = 0; k < NbItems && !anyLeft; ++k) {
            const Purchase* p = GetPurchase(k);
            anyLeft = p && p->GetOwned() && setup->GetPurchase(k) < 0;
        }
        if (!anyLeft) break;
        // A draw can hit a game that is not owned or is already chosen. It then adds nothing and
        // the loop tries again, with the guard as the upper limit on attempts.
        const s32 k = Alea(0, NbItems - 1);
        const Purchase* p = GetPurchase(k);
        if (p && p->GetOwned() && setup->GetPurchase(k) < 0) setup->Add(k);
    }
    MarkChosen();
    EndDialog();
}

// The order of the tests matters: paging first, then the random button, then removing a chosen
// game, and adding one last.
void Dialog_SETUPCHAMPIONSHIP2::CallBack_ValidOn(Button_G* button) {
    ChampionshipToBePlayed* setup = GetSetUp();
    if (!button || !setup) return;
    if (button->GetId() == NEXT_PAGE || button->GetId() == NEXT_PAGE_2) {
        NextPage();
        return;
    }
    if (button->GetId() == PREVIOUS_PAGE || button->GetId() == PREVIOUS_PAGE_2) {
        LastPage();
        return;
    }
    if (FirstPageButtonId < 0 || button->GetId() < FirstPageButtonId) return;
    const s32 k = button->GetUserValue1();
    if (k >= NbItems) {
        RandomPick();
        return;
    }
    // This comes before the test for a full list, so a choice can still be taken back when the
    // rounds are filled. MarkChosen() then rewrites the numbers of the other games on the page.
    if (button->IsPushed()) {
        button->SetPushed(false);
        button->SetAddText("");
        setup->Remove(k);
        MarkChosen();
        return;
    }
    // With the list already full, for instance after coming back from the name entry, a click on
    // another game adds nothing and goes on.
    if (setup->GetNbSologamePushed() >= setup->GetNbWins()) {
        EndDialog();
        return;
    }
    const Purchase* item = GetPurchase(k);
    if (!item || !item->GetOwned()) return;
    button->SetPushed(true);
    setup->Add(k);
    MarkChosen();
    // The choice that fills the last round also ends this step, without a separate confirmation.
    if (setup->GetNbSologamePushed() >= setup->GetNbWins()) EndDialog();
}

void Dialog_SETUPCHAMPIONSHIP2::EndDialog() {
    const ChampionshipToBePlayed* setup = GetSetUp();
    Ended = true;
    // Two players, the lowest number the first step offers, are assumed when there is no session.
    OpenNameEntry(this, setup ? setup->GetNbPlayers() : 2);
}

// ---- the multiplayer set-up
void Dialog_SETUPMULTIGAME::Init(MultigamePurchase* purchase) {
    // The name is kept because Validate() needs it to create the session, when the purchase is no
    // longer at hand.
    RecordName = purchase ? purchase->GetMultiGameName() : Name_Z();
    Rounds.Init(this, ROUNDS_VALUE, ROUNDS_LOWER, ROUNDS_HIGHER, 1, 6, Rounds.GetValue());
    const MultiGame* record = purchase ? purchase->GetMultiGame() : nullptr;
    const s32 levels = record ? record->GetNbLevels() : 0;
    // Levels are counted from 0: 5 levels give the range 0 to 4, and none gives 0 to 0. The level
    // starts at 0 on each call, while the rounds keep their value.
    Level.Init(this, LEVEL_VALUE, LEVEL_LOWER, LEVEL_HIGHER, 0, levels > 0 ? levels - 1 : 0, 0);
    // Each level shown by the name text of its first mission (none: no text).
    s32 texts[32];
    s32 n = 0;
    // Without a record the number of levels is 0, so the body runs only when the record exists.
    // The counter is declared outside the loop because it is also the number of texts filled, at
    // most 32.
    for (; n < levels && n < 32; ++n) {
        LevelData_G* level = record->GetLevel(n);
        const MissionDef_G* first = level ? level->GetAdvancement()->GetMission(0) : nullptr;
        texts[n] = first ? first->Value1 : -1;
    }
    Level.SetTexts(texts, n);
    ShowPicture(this, PICTURE, purchase);
}

void Dialog_SETUPMULTIGAME::BeforeDialog() {
    Rounds.BeforeDialog();
    Level.BeforeDialog();
    SetDefaultButtonId(ROUNDS_VALUE);
    Dialog_G::BeforeDialog();
}

void Dialog_SETUPMULTIGAME::Validate() {
    // The session has to be in place before the name entry opens, as that dialog adds the names to
    // it. The number of players is fixed at 2, here and in the call below.
    if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent())
        game->SetIsToBePlayed(NEW_Z("MultiGameToBePlayed") MultiGameToBePlayed(2, Rounds.GetValue(), RecordName, Level.GetValue()));
    OpenNameEntry(this, 2);
}

void Dialog_SETUPMULTIGAME::DispatchMessages() {
    // The set-up does not react to clicks while the check on the second controller fails.
    if (!CheckPad2()) return;
    Button_G* clicked = GetButtonClicked();
    if (!clicked) return;
    SoundKey(MENU_KEY_VALID);
    if (clicked->GetId() == VALID_A || clicked->GetId() == VALID_B) Validate();
    else if (!Rounds.CallBack_ValidOn(clicked)) Level.CallBack_ValidOn(clicked);
}

void Dialog_SETUPMULTIGAME::BackPressed() {
    StopAlert();
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}
