// The tutorial pages of a mission and the paged text box, with the play-through's auto-advance
// that both share.
#include <cstring>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Missions/MissionTemplate_G.h"

// ---- the shared base ----

bool Dialog_InGameMessage::AutoAdvance() const {
    // Both conditions must hold: outside auto-play the time spent in the dialog counts for
    // nothing, and a timer exactly equal to the limit does not advance yet.
    return InGameDialogServices::AutoPlayOn() && StateTimer > DIALOG_AUTO_ADVANCE_TIME;
}

// The one gate that both paged dialogs put in front of turning a page or leaving. The key is asked
// first, so a press counts at once whatever the timer says.
bool Dialog_InGameMessage::ValidOrAuto() { return GetKey(MENU_KEY_VALID, false) || AutoAdvance(); }

void Dialog_InGameMessage::HidePointer() {
    // The flag records that this dialog hid the pointer itself. A pointer that was already hidden
    // leaves it at 0, so RestorePointer will not show what another owner had hidden.
    PointerHidden = 0;
    if (Manager && !Manager->IsHideMouse()) {
        Manager->HideMouse();
        PointerHidden = 1;
    }
}

void Dialog_InGameMessage::RestorePointer() {
    if (PointerHidden && Manager) Manager->UnHideMouse();
    // Cleared in every case, so a second call cannot unhide the pointer twice.
    PointerHidden = 0;
}

// ---- TUTORIAL ----

void Dialog_TUTORIAL::BeforeDialog() {
    Dialog_G::BeforeDialog();
    Page = 0;
    // Words[0] of the menu parameters carries the mission's id. This has to come before
    // TutorialPageCount, which reads Mission; with no manager Mission is null and the count is 0.
    Mission = Manager ? MissionRegistry_G::FindMissionObject(Manager->GetMenuParams()->Words[0]) : nullptr;
    NbPages = TutorialPageCount();
    HidePointer();
    ChangePage(0);
}

s32 Dialog_TUTORIAL::TutorialPageCount() { return Mission ? Mission->GetNbTutorial() : 0; }

void Dialog_TUTORIAL::TutorialPage(s32 page, s32& textId, Name_Z& picture) {
    // Without a mission both outputs stay as the caller set them, so ChangePage gives textId a
    // value before it calls.
    if (Mission) Mission->GetTutorial(page, textId, picture);
}

void Dialog_TUTORIAL::ChangePage(s32 page) {
    // Also covers a mission with no pages: BeforeDialog still asks for page 0, and the buttons
    // then keep what they had.
    if (page < 0 || page >= NbPages) return;
    s32 textId = -1;
    Name_Z picture;
    TutorialPage(page, textId, picture);
    if (Button_G* text = GetButton(TEXT_BUTTON)) text->SetText(textId, text->GetTextAlign());
    if (Button_G* image = GetButton(IMAGE_BUTTON)) {
        styleBitmap style;
        style.SetAll(picture, 0.0f, 0.0f, 1.0f, 1.0f);
        style.SetMaterials();
        image->SetSpecificBitmap(style);
    }
}

void Dialog_TUTORIAL::DispatchMessages() {
    if (!ValidOrAuto()) return;
    SoundKey(MENU_KEY_VALID);
    ++Page;
    // Page is stepped before the test. With three pages, two presses show pages 1 and 2, and the
    // third makes Page 3 and leaves; with none, the first press leaves.
    if (Page < NbPages) {
        ChangePage(Page);
        return;
    }
    if (MissionManager_G::IsMissionLaunchedFrom() == LAUNCHER_CHAMPIONSHIP) {
        if (Manager) Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_NEXTPLAYER, false);
        return;
    }
    FinishMenu();
}

// ---- TEXTBOX ----

void Dialog_TEXTBOX::SplitPages(const char* text) {
    // Slots of an earlier text are wiped, so no pointer into it survives when the new text has
    // fewer pages.
    for (s32 i = 0; i < TEXTBOX_PAGE_ARRAY; ++i) PageStarts[i] = nullptr, PageLengths[i] = 0;
    NbPages = 1;
    if (!text) text = "";
    // Pages are pointers into the given text, not copies, so the text must stay in place while the
    // dialog shows pages.
    PageStarts[0] = text;
    const char* p = text;
    while (*p) {
        // A '*' ends a page and belongs to neither side: "ab*cd" gives offset 0 length 2 and
        // offset 3 length 2. Once TEXTBOX_MAX_PAGES is reached, further stars stay in the last
        // page as plain characters.
        if (*p == '*' && NbPages < TEXTBOX_MAX_PAGES) {
            PageLengths[NbPages - 1] = static_cast<s32>(p - PageStarts[NbPages - 1]);
            PageStarts[NbPages++] = p + 1;
        }
        ++p;
    }
    // The last page has no closing star, so its length is set here, where p stands on the
    // terminator.
    PageLengths[NbPages - 1] = static_cast<s32>(p - PageStarts[NbPages - 1]);
}

void Dialog_TEXTBOX::BeforeDialog() {
    Dialog_G::BeforeDialog();
    Page = 0;
    NbPages = 1;
    HidePointer();
    const MenuParams* params = Manager ? Manager->GetMenuParams() : nullptr;
    const s32 titleId = params ? params->Words[1] : -1;
    const s32 textId = params ? params->Words[2] : -1;
    if (Button_G* title = GetButton(TITLE_BUTTON)) title->SetText(titleId, title->GetTextAlign());
    if (Button_G* text = GetButton(TEXT_BUTTON)) text->SetTextId(textId, -1);
    SplitPages(textId >= 0 ? TT(textId) : "");
    if (Button_G* key = GetButton(KEYINFO_BUTTON)) key->SetText(TEXTBOX_KEYINFO_TEXT, key->GetTextAlign());
    // Needs SplitPages to have run, since it reads the starts and lengths found there.
    PreparePage(0);
    InGameDialogServices::MainPlayerGroupDialog("AFTER_TEXTBOX");
}

void Dialog_TEXTBOX::PreparePage(s32 page) {
    Page = page;
    if (page < 0 || page >= NbPages || !PageStarts[page]) return;
    char buffer[TEXTBOX_PAGE_BUFFER] = {};
    s32 n = PageLengths[page];
    // A page in the source text ends at a star, not a terminator, so it is copied out. The cap
    // keeps one byte of the zeroed buffer free to end the string.
    if (n > TEXTBOX_PAGE_BUFFER - 1) n = TEXTBOX_PAGE_BUFFER - 1;
    if (n > 0) std::memcpy(buffer, PageStarts[page], static_cast<size_t>(n));
    // An empty page shows blank, not the whole text the button also names.
    if (n <= 0) buffer[0] = ' ';
    if (Button_G* text = GetButton(TEXT_BUTTON)) text->SetAddText(buffer);
}

void Dialog_TEXTBOX::DispatchMessages() {
    if (!ValidOrAuto()) return;
    SoundKey(MENU_KEY_VALID);
    // Tested before the step: with two pages, Page 0 moves to 1, and at Page 1 the sum 2 ends the
    // dialog.
    if (Page + 1 >= NbPages) {
        FinishMenu();
        InGameDialogServices::CompanionVanish();
        return;
    }
    PreparePage(Page + 1);
}
