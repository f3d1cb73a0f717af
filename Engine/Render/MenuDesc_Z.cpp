// Menu_Z: the menu description reader shared by the 2D and 3D menus (menu keywords, items, NAME
// lists) and the look-ups that follow it.
#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Render/DescReader_Z.h"
#include "Engine/Render/Menu_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"

namespace {

// "ITEM_VALID" first: the 3D menu's table starts after it.
constexpr ButtonWord_Z MenuButtons[] = {
    {"ITEM_VALID", 128},  {"ITEM_CROSS", 128},  {"ITEM_CIRCLE", 129},    {"ITEM_SQUARE", 130},
    {"ITEM_TRIANGLE", 131}, {"ITEM_UPDOWN", 132}, {"ITEM_LEFTRIGHT", 133}, {"ITEM_DIRPAD", 134},
    {"ITEM_L1", 135},     {"ITEM_R1", 136},
};
constexpr s32 NbMenuButtons = static_cast<s32>(sizeof MenuButtons / sizeof MenuButtons[0]);

// Reads three integers and scales them by 1/255: 255 128 0 becomes about (1, 0.502, 0). The colour
// is written only once all three are read, so a text that ends early leaves the previous one.
bool ReadColour(DescReader_Z& r, Vec3f& c) {
    s32 v[3];
    for (s32& x : v)
        if (!r.Int(x)) return false;
    c = Vec3f(f32(v[0]) / 255.0f, f32(v[1]) / 255.0f, f32(v[2]) / 255.0f);
    return true;
}

// One word after ALIGN, ACCESS, HIDE, GREY, MENU_TYPE or MENU_LOOP; false at the end of the text.
bool ReadWord(DescReader_Z& r) { return r.Next(); }

}  // namespace

bool Menu_Z::LoadName(DescReader_Z& r, char* out) {
    const ButtonWord_Z* words = HasValidButton() ? MenuButtons : MenuButtons + 1;
    // Leaving out ITEM_VALID moves the table's start by one, so the count must drop by one as
    // well: 10 words from ITEM_VALID, 9 from ITEM_CROSS. The full count from the later start would
    // read past the table.
    return r.TextList(out, MENU_ITEM_TEXT, words, HasValidButton() ? NbMenuButtons : NbMenuButtons - 1);
}

// Skips to the opening brace, then handles keywords until the closing one. The item is built in a
// local and added only when closed, so a text that ends early leaves no half-read item in the
// menu. False ends the loop of ReadMenuDesc; a failed AddItem is only reported and still returns
// true, so the keywords after it are read.
bool Menu_Z::LoadItem(DescReader_Z& r) {
    const s32 start = r.TokenLine();
    MenuItem item;
    item.Line = start;
    bool open = false;
    while (!open && r.Next()) open = r.Is("{");
    bool closed = false;
    while (open && !closed && r.Next()) {
        bool ok = true;
        if (r.Is("}")) closed = true;
        else if (r.Is("NAME")) ok = LoadName(r, item.Text);
        else if (r.Is("PARAM")) ok = r.NameList(item.Params, MENU_ITEM_PARAMS, item.NbParams);
        else if (r.Is("IT_NEXT") || r.Is("IT_PREC") || r.Is("KEYWORD")) {
            // The target is chosen before BracedName, which replaces the token that Is compares.
            Name_Z& target = r.Is("IT_NEXT") ? item.Next : r.Is("IT_PREC") ? item.Previous : item.Keyword;
            ok = r.BracedName();
            if (ok) target = Name_Z(r.Token());
        } else if (r.Is("ALIGN")) {
            ok = ReadWord(r);
            if (ok && r.Is("LEFT")) item.Flags |= MENU_ITEM_LEFT;
            else if (ok && r.Is("RIGHT")) item.Flags |= MENU_ITEM_RIGHT;
            else if (ok && r.Is("CENTER")) item.Flags |= MENU_ITEM_CENTER;
        } else if (r.Is("LINE_UP")) {
            s32 v = 0;
            ok = r.Int(v);
            // LayoutItems moves its cursor up by LineUp - 1 lines: 0 goes one line down, 1 stays
            // on the same line, 2 goes one line up.
            item.LineUp = static_cast<u8>(v);
        } else if (r.Is("ACCESS") || r.Is("HIDE") || r.Is("GREY")) {
            // Picked before ReadWord moves to the next token. Only TRUE sets the bit; another word
            // leaves the flags as they are.
            const u8 bit = r.Is("ACCESS") ? MENU_ITEM_ACCESS : r.Is("HIDE") ? MENU_ITEM_HIDE : MENU_ITEM_GREY;
            ok = ReadWord(r);
            if (ok && r.Is("TRUE")) item.Flags |= bit;
        } else if (r.Is("CENTER")) {
            s32 x = 0, y = 0;
            ok = r.Int(x) && r.Int(y);
            // Percentages of the frame: in LayoutItems, 50 in a frame from 32 to 608 gives x =
            // 320.
            item.CentreX = static_cast<u8>(x);
            item.CentreY = static_cast<u8>(y);
            item.Flags |= MENU_ITEM_CENTRE_POINT;
        }
        // Leaves closed false, so a failed argument ends in the same report as a missing brace.
        if (!ok) break;
    }
    if (!closed) {
        r.Report(start, "the text ends inside an item: item dropped");
        return false;
    }
    if (AddItem(item) < 0) r.Report(start, "no memory for the item: item dropped");
    return true;
}

bool Menu_Z::ReadFont(DescReader_Z& r) {
    if (!r.BracedName()) return false;
    const s32 id = gGlobals.SystemDatas ? gGlobals.SystemDatas->GetFontId(Name_Z(r.Token())) : -1;
    // Ids 0 to 254 are kept. A negative id, a larger one or absent system data all give 255, and
    // reading goes on.
    Font = (id >= 0 && id < 255) ? static_cast<u8>(id) : 255;
    return true;
}

void Menu_Z::LookUpBitmap(const char* name) {
    if (gGlobals.SystemDatas) Frame = gGlobals.SystemDatas->GetMaterialByName(Name_Z(name));
}

// Reads keywords until the text ends or an argument fails, then resolves the names and calls
// InitMenu. World, object and bitmap names are only stored during the loop, so their keywords may
// come in any order, and the look-ups run even after a text that ended early. MENU_TYPE and
// MENU_LOOP only add bits to MenuType.
void Menu_Z::ReadMenuDesc(File_Z& file, const char* resource) {
    DescName.StrCpy(resource);
    LayoutCutReported = false;
    // The grey colours follow START_COLOR and END_COLOR until a grey colour keyword is read.
    bool greyGiven = false;
    {
        DescReader_Z r(file, resource);
        bool ok = true;
        char keyword[32] = "";
        s32 line = 0;
        while (ok && r.Next()) {
            // Copied because reading the arguments replaces the token, while the report after the
            // loop still needs the keyword and its line.
            StrCopyBounded_Z(keyword, sizeof keyword, r.Token());
            line = r.TokenLine();
            if (r.Is("MENU_TYPE")) {
                ok = ReadWord(r);
                if (ok && r.Is("SCROLL_FIXE")) MenuType |= MENU_SCROLL_FIXE;
                else if (ok && r.Is("SCROLL_ANIM")) MenuType |= MENU_SCROLL_ANIM;
            } else if (r.Is("NB_ELEM")) {
                s32 v = 0;
                ok = r.Int(v);
                Lines = static_cast<u16>(v);
            } else if (r.Is("OBJECT") || r.Is("BITMAP") || r.Is("WORLD")) {
                String_Z<256>& target = r.Is("OBJECT") ? ObjectName : r.Is("BITMAP") ? BitmapName : WorldName;
                ok = r.QuotedName();
                if (ok) target.StrCpy(r.Token());
            } else if (r.Is("START_LINE")) {
                s32 v = 0;
                ok = r.Int(v);
                StartLine = static_cast<u8>(v);
            } else if (r.Is("ITEM")) {
                ok = LoadItem(r);
            } else if (r.Is("START_COLOR")) {
                ok = ReadColour(r, NormalTop);
                // Half the normal colour: 200 100 50 gives a grey top of about (0.392, 0.196,
                // 0.098).
                if (ok && !greyGiven) GreyTop = NormalTop * 0.5f;
            } else if (r.Is("END_COLOR")) {
                ok = ReadColour(r, NormalBottom);
                if (ok && !greyGiven) GreyBottom = NormalBottom * 0.5f;
            } else if (r.Is("START_COLOR_SELECT")) {
                ok = ReadColour(r, SelectedTop);
            } else if (r.Is("END_COLOR_SELECT")) {
                ok = ReadColour(r, SelectedBottom);
            } else if (r.Is("START_COLOR_GREY")) {
                ok = ReadColour(r, GreyTop);
                // Either grey keyword stops the halving for both ends: an END_COLOR read after
                // this one no longer touches GreyBottom.
                greyGiven = true;
            } else if (r.Is("END_COLOR_GREY")) {
                ok = ReadColour(r, GreyBottom);
                greyGiven = true;
            } else if (r.Is("FONT")) {
                ok = ReadFont(r);
            } else if (r.Is("EXTRA_FONT") && HasExtraFont()) {
                ok = r.BracedName();
                if (ok) {
                    const s32 id = gGlobals.SystemDatas ? gGlobals.SystemDatas->GetFontId(Name_Z(r.Token())) : -1;
                    SetExtraFontID((id >= 0 && id < 255) ? static_cast<u8>(id) : 255);
                }
            } else if (r.Is("MENU_LOOP")) {
                ok = ReadWord(r);
                if (ok && r.Is("TRUE")) MenuType |= MENU_LOOP;
            } else if (r.Is("GREY_COLOR")) {
                s32 v[4];
                // After one failed read the rest are skipped, and Background is written only when
                // all four values are there.
                for (s32& x : v) ok = ok && r.Int(x);
                if (ok) Background = Color(f32(v[0]) / 255.0f, f32(v[1]) / 255.0f, f32(v[2]) / 255.0f, f32(v[3]) / 255.0f);
            }
            // "EFFECT" and every other token: passed over.
        }
        // An unfinished item made its own report.
        if (!ok && std::strcmp(keyword, "ITEM") != 0)
            r.Report(line, "the text ends inside the arguments of \"%s\"", keyword);
    }
    // The world and its frame node.
    World = World_ZHdl();
    if (gGlobals.WorldMgr) {
        const s32 id = gGlobals.WorldMgr->GetWorldByName(Name_Z(WorldName.Get()));
        // World was cleared above, so a name without a valid id leaves no world instead of the one
        // from an earlier description.
        if (id >= 0 && id < gGlobals.WorldMgr->GetNbWorlds()) World = gGlobals.WorldMgr->GetWorld(id);
    }
    if (World_Z* world = World) FrameNode = world->GetNodeByName(Name_Z(ObjectName.Get()));
    // Virtual: the 3D menu also looks up an object of this name. Without a name, Frame keeps its
    // value.
    if (BitmapName.Get()[0]) LookUpBitmap(BitmapName);
    InitMenu(0);
}
