// Dialog_MC_Base: the four slot buttons, the status line and the selected slot's details (title,
// play time, money, completion), and which slot was saved last.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/Dialog_MC_Base.h"
#include "Platform/OS/OS.h"

// Shows what the save slots hold and picks the most recent one. The button pass gives every slot a
// profile name or a fixed text, while the description pass turns the selected button into
// SelectedSlot and chooses either one status text or the slot's details. UpdateStatusText carries
// out that choice: a text id hides the detail buttons, and -1 fills and shows them. The slot
// records come from the manager, so a rescan has to come before a redraw if new contents are to
// appear.
void Dialog_MC_Base::UpdateButtons() {
    const s32 first = GetIdFirstSlot();
    if (first == -1 || !McMgr) return;
    McMgr->GetInfoDirectory();
    for (s32 i = 0; i < MemoryCardManager_C::NbSlots; ++i) {
        Button_G* b = GetButton(first + i);
        if (!b) continue;
        // Both kinds of text are cleared first, because SetName writes only the added text and an
        // old text id would otherwise stay.
        b->SetTextId(-1, -1);
        b->SetAddText(nullptr);
        const FILEINFOS& info = McMgr->GetSlotInfo(i);
        // The order decides: blank comes before named, and Corrupt is looked at only for a slot
        // that is not Valid.
        if (info.Valid && info.Blank) b->SetTextId(754, -1);
        else if (info.Valid) SetName(first + i, &info);
        else if (info.Corrupt) b->SetTextId(766, -1);
        else b->SetTextId(748, -1);
        // For whoever reads the log: what the slot's button shows (a profile's name, or its text),
        // once each time it changes.
        char shown[sizeof ShownSlot[0]];
        if (b->GetTextId() >= 0) std::snprintf(shown, sizeof shown, "text %d", static_cast<int>(b->GetTextId()));
        else std::snprintf(shown, sizeof shown, "\"%s\"", b->GetAddText() ? b->GetAddText() : "");
        if (std::strcmp(shown, ShownSlot[i]) != 0) {
            std::memcpy(ShownSlot[i], shown, sizeof shown);
            OSReport("Dialog %d: slot %d shows %s\n", static_cast<int>(Id), static_cast<int>(i), shown);
        }
    }
}

void Dialog_MC_Base::SetName(s32 buttonId, const FILEINFOS* info) {
    Button_G* b = GetButton(buttonId);
    if (!b || !info) return;
    // The name read from a file is bounded and terminated before it is printed.
    char name[Name::SIZE];
    std::memcpy(name, info->ProfileName.Text, Name::SIZE - 1);
    name[Name::SIZE - 1] = 0;
    // Slots are numbered from 1 for the player: with a first slot id of 40, button 42 gives 42 -
    // 40 + 1 = 3, shown as "3 - " and the name.
    const VsprintfArg_Z args[2] = {VsprintfArg_Z::FromInt(buttonId - GetIdFirstSlot() + 1),
                                   VsprintfArg_Z::FromText(name)};
    char text[64];
    // A failed format leaves an empty text rather than a half-written one.
    if (Vsprintf(text, sizeof text, "%d - %s", args, 2) != 0) text[0] = 0;
    b->SetAddText(text);
}

void Dialog_MC_Base::UpdateDescription() {
    Dialog_G::UpdateDescription();
    const s32 statusId = GetIdStatus();
    if (statusId == -1 || !McMgr) return;
    // A dialog that lacks the title or one of the three button groups has no details to show, so
    // the selection is left untouched too.
    if (TitleButtonId == 0 || !TimeButtons || !MoneyButtons || !CompletionButtons) return;
    Button_G* selected = GetSelectedButton();
    if (!selected) return;
    // Ids of the slot buttons follow one another, so the distance from the first is the slot
    // index: 42 with a first id of 40 gives slot 2. The load, save and delete chains work on this
    // value.
    SelectedSlot = selected->GetId() - GetIdFirstSlot();
    if (Button_G* status = GetButton(statusId)) status->SetTextId(-1, -1);
    if (Button_G* title = GetButton(TitleButtonId)) title->SetAddText(TT(7015));
    const s32 medium = MediumStatus();
    const FILEINFOS* slot = SlotInfo(SelectedSlot);
    if (medium == MC_STATUS_NOCARD) return UpdateStatusText(333);
    if (!McMgr->InfoValid) return UpdateStatusText(337);
    // From here the order is a priority list. A filled slot shows its details before the
    // unformatted and other medium statuses are considered.
    if (slot && slot->Valid && !slot->Blank) return UpdateStatusText(-1);
    if (medium == MC_STATUS_UNFORMATTED) return UpdateStatusText(334);
    if (medium == MC_STATUS_22) return UpdateStatusText(446);
    if (medium == MC_STATUS_23) return UpdateStatusText(302);
    // With the medium read, the slot itself explains what is shown: corrupt, blank or empty.
    if (McMgr->MediumRead) {
        if (slot && slot->Corrupt) return UpdateStatusText(766);
        if (slot && slot->Valid && slot->Blank) return UpdateStatusText(754);
        return UpdateStatusText(748);
    }
    if (McMgr->ScanFlag) return UpdateStatusText(336);
    if (IsDirectoryCorrupted()) return UpdateStatusText(766);
    // Reached when the medium was not read and no scan or corruption explains it; the manager's
    // last fit result then picks the text.
    switch (McMgr->CanSaveResult) {
    case MC_FIT_24: return UpdateStatusText(319);
    case MC_FIT_25: return UpdateStatusText(318);
    case MC_FIT_26: return UpdateStatusText(320);
    case MC_FIT_OK:
        // The fit result alone is not enough when saving: a ready medium with less than one save
        // file of free space gets the same text as MC_FIT_25.
        if (SaveKind != MC_KIND_LOAD && medium == MC_STATUS_READY && McMgr->FreeSpace < MC_SAVE_FILE_UNITS)
            return UpdateStatusText(318);
        return UpdateStatusText(334);
    default: return UpdateStatusText(308);
    }
}

void Dialog_MC_Base::UpdateStatusText(s32 textId) {
    const s32* groups[3] = {CompletionButtons, MoneyButtons, TimeButtons};
    if (textId != -1) {
        // All three groups are hidden so that numbers from a previously selected slot do not stand
        // beside the status text.
        for (const s32* ids : groups)
            if (ids)
                for (s32 k = 0; k < 3; ++k)
                    if (Button_G* b = GetButton(ids[k])) b->SetHidden(true);
        if (Button_G* status = GetButton(GetIdStatus())) status->SetTextId(textId, -1);
        return;
    }
    const FILEINFOS* info = SlotInfo(SelectedSlot);
    if (!info) return;
    char text[BUTTON_TEXT_SIZE];
    if (CompletionButtons) {
        // Rounds to the nearest whole percent: 0.456 gives 45.6 + 0.5 = 46.1, so 46, while 0.994
        // gives 99.9, so 99.
        const VsprintfArg_Z arg = VsprintfArg_Z::FromInt(static_cast<s32>(std::floor(100.0f * info->Advancement + 0.5f)));
        if (Vsprintf(text, sizeof text, "%d%%", &arg, 1) != 0) text[0] = 0;
        if (Button_G* b = GetButton(CompletionButtons[0])) b->SetAddText(text);
        for (s32 k = 0; k < 3; ++k)
            if (Button_G* b = GetButton(CompletionButtons[k])) b->SetHidden(false);
    }
    if (MoneyButtons) {
        if (Button_G* b = GetButton(MoneyButtons[0])) {
            const VsprintfArg_Z arg = VsprintfArg_Z::FromInt(info->Money);
            // The button's own text, if it has one, serves as the format around the amount; a
            // missing text falls back to the bare number.
            const char* format = b->GetTextId() >= 0 ? TT(b->GetTextId()) : "%d";
            if (Vsprintf(text, sizeof text, format ? format : "%d", &arg, 1) != 0) text[0] = 0;
            b->SetAddText(text);
        }
        for (s32 k = 0; k < 3; ++k)
            if (Button_G* b = GetButton(MoneyButtons[k])) b->SetHidden(false);
    }
    SetTimeButtons(info);
    SetStatusTitle(info);
}

void Dialog_MC_Base::SetTimeButtons(const FILEINFOS* info) {
    if (!TimeButtons || !info) return;
    // Hours and minutes come from separate fields: PlayHours 12 and PlaySeconds 1830 give 12 and
    // 30.5, printed as "12:30". Minutes are not wrapped at 60, so PlaySeconds must hold only the
    // part beyond the full hours.
    const VsprintfArg_Z args[2] = {VsprintfArg_Z::FromInt(static_cast<s32>(std::floor(info->PlayHours))),
                                   VsprintfArg_Z::FromInt(static_cast<s32>(std::floor(info->PlaySeconds / 60.0f)))};
    char text[32];
    if (Vsprintf(text, sizeof text, "%02d:%02d", args, 2) != 0) text[0] = 0;
    if (Button_G* b = GetButton(TimeButtons[0])) b->SetAddText(text);
    for (s32 k = 0; k < 3; ++k)
        if (Button_G* b = GetButton(TimeButtons[k])) b->SetHidden(false);
}

// A button carries either an added text or a text id, so whichever is not used is cleared. A level
// without a known title gets the fixed text 335.
void Dialog_MC_Base::SetStatusTitle(const FILEINFOS* info) {
    Button_G* title = GetButton(TitleButtonId);
    if (!title || !info) return;
    char text[BUTTON_TEXT_SIZE];
    if (FindLevelTitle(info->LevelDataId, text, sizeof text)) {
        title->SetTextId(-1, -1);
        title->SetAddText(text);
    } else {
        title->SetAddText(nullptr);
        title->SetTextId(335, -1);
    }
}

// One pass that keeps the best slot so far and compares each later filled slot with it. The answer
// is -1 when there is no manager or no slot holds a profile.
s32 Dialog_MC_Base::LastSavedSlot() {
    if (!McMgr) return -1;
    McMgr->GetInfoDirectory();
    s32 best = -1;
    for (s32 i = 0; i < MemoryCardManager_C::NbSlots; ++i) {
        const FILEINFOS& info = McMgr->GetSlotInfo(i);
        if (!info.Valid || info.Blank) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const SaveDate_Z& a = info.Date;
        const SaveDate_Z& b = McMgr->GetSlotInfo(best).Date;
        // The most significant field first: the year, then the five byte fields.
        bool later = false, decided = a.Year != b.Year;
        if (decided) later = a.Year > b.Year;
        // Stops at the first field that differs: with equal years, fields 3, 14 against 3, 9 are
        // decided by the second, and the rest are ignored.
        for (s32 f = 0; !decided && f < 5; ++f)
            if (a.Fields[f] != b.Fields[f]) decided = true, later = a.Fields[f] > b.Fields[f];
        // Strictly later is required, so of two equal dates the lower slot wins.
        if (later) best = i;
    }
    return best;
}
