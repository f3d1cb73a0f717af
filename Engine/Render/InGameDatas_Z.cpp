// InGameDatas_Z: the HUD items, their description reader and the per-viewport activation.
#include "Engine/Render/InGameDatas_Z.h"

#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Render/DescReader_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// Shared by the NAME reader and HudButtonCode, so a word added here is known to both.
constexpr ButtonWord_Z HudButtons[] = {
    {"ITEM_CROSS", 128},  {"ITEM_CIRCLE", 129},    {"ITEM_SQUARE", 130}, {"ITEM_TRIANGLE", 131},
    {"ITEM_UPDOWN", 132}, {"ITEM_LEFTRIGHT", 133}, {"ITEM_DIRPAD", 134}, {"ITEM_L1", 135},
    {"ITEM_R1", 136},     {"ITEM_L2", 137},        {"ITEM_R2", 138},
};
constexpr s32 NbHudButtons = static_cast<s32>(sizeof HudButtons / sizeof HudButtons[0]);

constexpr struct {
    const char* Word;
    u8 Bits;
} HudAligns[] = {{"LEFT", HUD_ITEM_LEFT},
                 {"RIGHT", HUD_ITEM_RIGHT},
                 {"HCENTER", HUD_ITEM_LEFT | HUD_ITEM_RIGHT},
                 {"TOP", HUD_ITEM_TOP},
                 {"BOTTOM", HUD_ITEM_BOTTOM},
                 {"VCENTER", HUD_ITEM_TOP | HUD_ITEM_BOTTOM}};

// The colour is written only once all three integers are read, so a cut text leaves it as it was;
// 255 maps to 1.0.
bool ReadColour(DescReader_Z& r, Vec3f& c) {
    s32 v[3];
    for (s32& x : v)
        if (!r.Int(x)) return false;
    c = Vec3f(f32(v[0]) / 255.0f, f32(v[1]) / 255.0f, f32(v[2]) / 255.0f);
    return true;
}

// One keyword of an item and its arguments; false when the text ends inside them.
bool ReadItemKeyword(DescReader_Z& r, ItemData& item) {
    if (r.Is("NAME")) return r.TextList(item.Text, sizeof item.Text, HudButtons, NbHudButtons);
    if (r.Is("PARAM")) return r.NameList(item.Params, HUD_ITEM_PARAMS, item.NbParams);
    if (r.Is("KEYWORD")) {
        if (!r.BracedName()) return false;
        item.Keyword = Name_Z(r.Token());
        return true;
    }
    if (r.Is("ALIGN")) {
        if (!r.Next()) return false;
        // Bits are only added: LEFT followed by a second ALIGN with RIGHT gives the same flags as
        // HCENTER. An unknown word is consumed and sets nothing.
        for (const auto& a : HudAligns)
            if (r.Is(a.Word)) item.Flags |= a.Bits;
        return true;
    }
    if (r.Is("HIDE") || r.Is("GREY")) {
        // The bit is chosen before Next, which replaces the token that Is compares with. Any word
        // but TRUE leaves the flag as it was.
        const u8 bit = r.Is("HIDE") ? HUD_ITEM_HIDDEN : HUD_ITEM_GREY;
        if (!r.Next()) return false;
        if (r.Is("TRUE")) item.Flags |= bit;
        return true;
    }
    if (r.Is("ICON")) {
        if (!r.BracedName()) return false;
        item.Icon = gGlobals.SystemDatas ? gGlobals.SystemDatas->GetMaterialByName(Name_Z(r.Token())) : MaterialAnim_ZHdl();
        return true;
    }
    if (r.Is("START_COLOR")) return ReadColour(r, item.StartColor);
    if (r.Is("END_COLOR")) return ReadColour(r, item.EndColor);
    if (r.Is("FONT")) {
        if (!r.BracedName()) return false;
        const s32 id = gGlobals.SystemDatas ? gGlobals.SystemDatas->GetFontId(Name_Z(r.Token())) : -1;
        // The range is tested before narrowing to a byte, since 300 would otherwise become font
        // 44; 255 itself is kept for "no such font". An item without a FONT keyword keeps font 0.
        item.Font = (id >= 0 && id < 255) ? static_cast<u8>(id) : 255;
        return true;
    }
    if (r.Is("CENTER")) {
        s32 x = 0, y = 0;
        if (!r.Int(x) || !r.Int(y)) return false;
        item.CentreX = static_cast<u8>(x);
        item.CentreY = static_cast<u8>(y);
        // The flag records that a centre was given, which CentreX alone cannot tell when the text
        // itself says 255.
        item.Flags |= HUD_ITEM_CENTRE;
        return true;
    }
    if (r.Is("SCALE")) return r.Float(item.Scale);
    return true;  // no keyword: passed over
}

}  // namespace

// The placeholder stays in the text or keyword of an item whose description gives no NAME or no
// KEYWORD.
ItemData::ItemData() : Keyword("NO_DATAS") { StrCopyBounded_Z(Text, sizeof Text, "NO_DATAS"); }

u8 HudButtonCode(const char* word) {
    if (!word) return 0;
    for (const ButtonWord_Z& b : HudButtons)
        if (std::strcmp(b.Word, word) == 0) return b.Code;
    return 0;
}

InGameDatas_Z::~InGameDatas_Z() {
    if (gGlobals.MainRdr && IsActive()) {
        VpUnRegister();
        Deactivate();
    }
    Items.Flush();
}

bool InGameDatas_Z::LoadDataDesc(const char* name) {
    if (!name || !gGlobals.ClassMgr) return false;
    BaseObject_ZHdl h = gGlobals.ClassMgr->GetResourceObject(name);
    // The cast gives null both for a null pointer and for a resource of another type, so either
    // ends the call before anything changes.
    Txt_Z* txt = dynamic_cast<Txt_Z*>(h.GetPtr());
    if (!txt) return false;
    ReadDataDesc(txt->GetFile(), name);
    // This follows the reading so that a subclass's RecalcPositions lays out the items just added.
    SetViewport(DefaultViewport);
    return true;
}

void InGameDatas_Z::ReadDataDesc(File_Z& file, const char* resource) {
    DescReader_Z r(file, resource);
    while (r.Next()) {
        if (!r.Is("ITEM")) continue;
        // The line is kept now because the reader moves on; both reports below name where the item
        // began, not where reading stopped.
        const s32 start = r.TokenLine();
        bool open = false;
        while (!open && r.Next()) open = r.Is("{");
        ItemData item;
        bool closed = false;
        // Each pass handles one keyword, and ReadItemKeyword consumes its arguments. The end of
        // the text, here or inside the arguments, leaves closed false, so the partly filled local
        // item never reaches Items.
        while (open && !closed && r.Next()) {
            if (r.Is("}")) closed = true;
            else if (!ReadItemKeyword(r, item)) break;
        }
        if (!closed) {
            r.Report(start, "the text ends inside an item: item dropped");
            return;
        }
        if (Items.Add(item) < 0) {
            r.Report(start, "no memory for the item: item dropped");
            return;
        }
    }
}

void InGameDatas_Z::ActivateDatas(s32 viewport) {
    if (IsActive()) return;
    // The index is stored first because the layout and the registration that follow are for this
    // viewport. An object already active has returned above, so it is not registered a second
    // time.
    ViewportIndex = viewport;
    RecalcPositions();
    VpRegister();
    Activate();
}

// Undoes ActivateDatas in reverse order; the activity test makes a repeated call do nothing.
void InGameDatas_Z::DeactivateDatas() {
    if (!IsActive()) return;
    VpUnRegister();
    Deactivate();
}

void InGameDatas_Z::SetViewport(s32 viewport) {
    ViewportIndex = viewport;
    RecalcPositions();
}
