// The layer's static tables: the interface texture and sound names, the box kinds and their
// names. All are constant-initialised (names hashed at compile time), so nothing depends on the
// order of static initialisers; the layer's Init applies the box margin overrides.
#include "Game/Interface/BaseInGameDatas_G.h"

u8 InterfaceWindowDraw = 0;
// Both font ids are static members, so all layer objects share them and a change through one is
// seen by the others. They begin at 255, the largest value a u8 can hold.
u8 BaseInGameDatas_G::BigFontID = 255;
u8 BaseInGameDatas_G::SmallFontID = 255;

// A name's position is its texture index. The Textures columns of ArrayBox hold these positions as
// plain numbers, and DrawOneBox uses them to index InterfaceTextures: 52 is INT_BOXMENU, 53 is
// INT_MENU01. Inserting or removing a name in the middle shifts all later ones, so the box rows
// must be renumbered with it. The compiler rejects too many names, but too few leave null pointers
// at the end.
const char* const STC_TextureNames[NB_INTERFACE_TEXTURES] = {
    "INT_FOND_NOIR", "INT_WHITE", "INT_CASE", "INT_LIFE_KAVO", "INT_LIFE01", "INT_LIFE02",
    "INT_LIFE03", "INT_LIFE04", "INT_LIFE05", "INT_LIFE06", "INT_LIFE07", "INT_LIFE08",
    "INT_LIFE_FOND", "INT_LIFE01MAX", "INT_LIFE02MAX", "INT_LIFE03MAX", "INT_LIFE04MAX", "INT_LIFE05MAX",
    "INT_KAVO", "INT_VERT_JAUGE", "INT_GOLF_FOND", "INT_GOLF_BLANC", "INT_GOLF_VERT", "INT_GOLF_BARRE",
    "VORSHAM_OK", "VORSHAM_COLERE", "VORSHAM_COLERE02", "INT_COLLECT", "INT_DANSE", "INT_SELECT",
    "INT_SPARK", "INT_SPARK02", "INT_SPARK03", "INT_WAVE", "INT_OPTION_PLOT", "INT_MSGBOX",
    "INT_KAVOCUILLER", "INT_QIVRANE", "INT_OTTAK", "INT_FOND_RADAR", "INT_PLOT_RADAR", "INT_KAVO_RADAR",
    "FX_SMELLO", "SMELLPATH", "SMELLPATHFRONT", "INT_TURBO", "INT_MAGNET", "INT_INVERT",
    "TRACEPAS", "WII_CURSEUR", "WII_CURSEUR1", "WII_CURSEUR2", "INT_BOXMENU", "INT_MENU01",
    "INT_MENU02", "INT_MENU03", "INT_MENU04", "INT_MENU_GRIS", "INT_OVER01", "INT_OVER02",
    "INT_OVER03", "INT_REGLET01", "INT_WAVES_COTE", "INT_CARTOUCHE", "BANDE_SELECT", "INFOBOX",
    "BOX_VIDEO", "BOX_MARRON", "BOX_VERTE", "SELECT", "TOUCHEPC", "TOUCHEPCSELECT",
    "LV_FOND", "INT_BOXMENU_BOOK", "INT_TEXTBOX", "INT_TEXTBOX02", "INT_PROFILE_FOND", "TOUCHEPC02",
    "FOND_GSHOP", "INT_BOX", "INT_BOX_SMALL", "INT_BOX_SHADOW", "INT_EQUERRE", "INT_EXCLAM_TOUR",
    "INT_EXCLAM", "INT_EXCLAM_BLANC", "INT_EXCLAM_FLECHE", "INT_MGITEM", "INT_TIMER", "INT_TIMER_CONT",
    "INT_TIMER_FULL", "INT_MGBOX", "INT_MGJAUGE", "INT_DEBATR", "INT_DEBATL", "INT_FLECHE",
};

// Holds the same names in the same order as STC_TextureNames, so one index serves both lists.
// Nothing checks that they agree, so edit them together. The constinit keyword makes the build
// fail if an entry cannot be computed at compile time.
constinit const Name_Z STC_TextureIds[NB_INTERFACE_TEXTURES] = {
    Name_Z("INT_FOND_NOIR"), Name_Z("INT_WHITE"), Name_Z("INT_CASE"), Name_Z("INT_LIFE_KAVO"),
    Name_Z("INT_LIFE01"), Name_Z("INT_LIFE02"), Name_Z("INT_LIFE03"), Name_Z("INT_LIFE04"),
    Name_Z("INT_LIFE05"), Name_Z("INT_LIFE06"), Name_Z("INT_LIFE07"), Name_Z("INT_LIFE08"),
    Name_Z("INT_LIFE_FOND"), Name_Z("INT_LIFE01MAX"), Name_Z("INT_LIFE02MAX"), Name_Z("INT_LIFE03MAX"),
    Name_Z("INT_LIFE04MAX"), Name_Z("INT_LIFE05MAX"), Name_Z("INT_KAVO"), Name_Z("INT_VERT_JAUGE"),
    Name_Z("INT_GOLF_FOND"), Name_Z("INT_GOLF_BLANC"), Name_Z("INT_GOLF_VERT"), Name_Z("INT_GOLF_BARRE"),
    Name_Z("VORSHAM_OK"), Name_Z("VORSHAM_COLERE"), Name_Z("VORSHAM_COLERE02"), Name_Z("INT_COLLECT"),
    Name_Z("INT_DANSE"), Name_Z("INT_SELECT"), Name_Z("INT_SPARK"), Name_Z("INT_SPARK02"),
    Name_Z("INT_SPARK03"), Name_Z("INT_WAVE"), Name_Z("INT_OPTION_PLOT"), Name_Z("INT_MSGBOX"),
    Name_Z("INT_KAVOCUILLER"), Name_Z("INT_QIVRANE"), Name_Z("INT_OTTAK"), Name_Z("INT_FOND_RADAR"),
    Name_Z("INT_PLOT_RADAR"), Name_Z("INT_KAVO_RADAR"), Name_Z("FX_SMELLO"), Name_Z("SMELLPATH"),
    Name_Z("SMELLPATHFRONT"), Name_Z("INT_TURBO"), Name_Z("INT_MAGNET"), Name_Z("INT_INVERT"),
    Name_Z("TRACEPAS"), Name_Z("WII_CURSEUR"), Name_Z("WII_CURSEUR1"), Name_Z("WII_CURSEUR2"),
    Name_Z("INT_BOXMENU"), Name_Z("INT_MENU01"), Name_Z("INT_MENU02"), Name_Z("INT_MENU03"),
    Name_Z("INT_MENU04"), Name_Z("INT_MENU_GRIS"), Name_Z("INT_OVER01"), Name_Z("INT_OVER02"),
    Name_Z("INT_OVER03"), Name_Z("INT_REGLET01"), Name_Z("INT_WAVES_COTE"), Name_Z("INT_CARTOUCHE"),
    Name_Z("BANDE_SELECT"), Name_Z("INFOBOX"), Name_Z("BOX_VIDEO"), Name_Z("BOX_MARRON"),
    Name_Z("BOX_VERTE"), Name_Z("SELECT"), Name_Z("TOUCHEPC"), Name_Z("TOUCHEPCSELECT"),
    Name_Z("LV_FOND"), Name_Z("INT_BOXMENU_BOOK"), Name_Z("INT_TEXTBOX"), Name_Z("INT_TEXTBOX02"),
    Name_Z("INT_PROFILE_FOND"), Name_Z("TOUCHEPC02"), Name_Z("FOND_GSHOP"), Name_Z("INT_BOX"),
    Name_Z("INT_BOX_SMALL"), Name_Z("INT_BOX_SHADOW"), Name_Z("INT_EQUERRE"), Name_Z("INT_EXCLAM_TOUR"),
    Name_Z("INT_EXCLAM"), Name_Z("INT_EXCLAM_BLANC"), Name_Z("INT_EXCLAM_FLECHE"), Name_Z("INT_MGITEM"),
    Name_Z("INT_TIMER"), Name_Z("INT_TIMER_CONT"), Name_Z("INT_TIMER_FULL"), Name_Z("INT_MGBOX"),
    Name_Z("INT_MGJAUGE"), Name_Z("INT_DEBATR"), Name_Z("INT_DEBATL"), Name_Z("INT_FLECHE"),
};

// Here too the position is the index, so new names must keep the existing order. Unlike the
// textures and boxes, the sounds have only this text list, with no hashed twin beside it.
const char* const arraySoundsName[NB_INTERFACE_SOUNDS] = {
    "I_Me_change", "I_Me_valid", "I_Me_Invalid", "I_Me_Back", "I_Me_Shift", "I_Me_TurnPage",
    "I_It_3", "I_It_2", "I_It_1", "I_It_GO", "_ring", "_timerheist",
};

// The position is the box kind, and the same number selects the row of ArrayBox: 4 is MENU01, 18
// is TEXTBOX_NEW. NONE has to stay first, because DrawBox refuses kind 0. A box name need not
// match its texture's name: TITLE uses INT_BOXMENU, and MINIGAMES and CARTOUCHE both use
// INT_CARTOUCHE.
const char* const BoxNameTexts[NB_BOX_KINDS] = {
    "NONE", "FONDNOIR", "TITLE", "TITLE_MARRON", "MENU01", "MENU02",
    "MENU03", "MENU04", "MENU_GRIS", "OVER01", "OVER02", "OVER03",
    "CASE", "WHITE", "WAVES", "MINIGAMES", "STATIONGAMES", "MGJAUGE",
    "TEXTBOX_NEW", "SHOPDESC", "VIDEO", "MARRON", "VERTE", "SELECT",
    "TOUCHEPC", "TOUCHEPCSELECT", "LV_FOND", "FOND_GSHOP", "CARTOUCHE", "BLEU_DECO",
    "OPAQUE", "ACCOLADE", "BANDEGRISE", "OPAQUEPUSHED",
};

// The hashed twin of BoxNameTexts. A new kind needs an entry at the same position here, in
// BoxNameTexts and in ArrayBox, and NB_BOX_KINDS must grow with them; otherwise a name would lead
// to another kind's textures and margins.
constinit const Name_Z BoxNames[NB_BOX_KINDS] = {
    Name_Z("NONE"), Name_Z("FONDNOIR"), Name_Z("TITLE"), Name_Z("TITLE_MARRON"),
    Name_Z("MENU01"), Name_Z("MENU02"), Name_Z("MENU03"), Name_Z("MENU04"),
    Name_Z("MENU_GRIS"), Name_Z("OVER01"), Name_Z("OVER02"), Name_Z("OVER03"),
    Name_Z("CASE"), Name_Z("WHITE"), Name_Z("WAVES"), Name_Z("MINIGAMES"),
    Name_Z("STATIONGAMES"), Name_Z("MGJAUGE"), Name_Z("TEXTBOX_NEW"), Name_Z("SHOPDESC"),
    Name_Z("VIDEO"), Name_Z("MARRON"), Name_Z("VERTE"), Name_Z("SELECT"),
    Name_Z("TOUCHEPC"), Name_Z("TOUCHEPCSELECT"), Name_Z("LV_FOND"), Name_Z("FOND_GSHOP"),
    Name_Z("CARTOUCHE"), Name_Z("BLEU_DECO"), Name_Z("OPAQUE"), Name_Z("ACCOLADE"),
    Name_Z("BANDEGRISE"), Name_Z("OPAQUEPUSHED"),
};

// Columns 2 to 5 -1, v extent 1, corner factors 1, margins 15, 15, 0, 0 unless said.
constinit BoxKind ArrayBox[NB_BOX_KINDS] = {
    {{1, 1, -1, -1, -1, -1}, 1, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // NONE
    {{0, -1, -1, -1, -1, -1}, 0, 1.0f, 0.2f, 0.2f, 15.0f, 15.0f, 0.0f, 0.0f},  // FONDNOIR
    {{52, 52, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // TITLE
    {{73, 73, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // TITLE_MARRON
    {{53, 53, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // MENU01
    {{54, 54, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // MENU02
    {{55, 55, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // MENU03
    {{56, 56, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // MENU04
    {{57, 57, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // MENU_GRIS
    {{58, 58, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // OVER01
    {{59, 59, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // OVER02
    {{60, 60, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // OVER03
    {{2, 2, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // CASE
    {{1, 1, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // WHITE
    {{62, 62, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // WAVES
    {{63, 63, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // MINIGAMES
    {{91, 91, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // STATIONGAMES
    {{92, 92, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // MGJAUGE
    {{74, 74, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // TEXTBOX_NEW
    {{65, 65, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // SHOPDESC
    {{66, 66, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // VIDEO
    {{67, 67, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // MARRON
    {{68, 68, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // VERTE
    {{69, 69, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // SELECT
    {{70, 70, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // TOUCHEPC
    {{71, 71, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // TOUCHEPCSELECT
    {{72, 72, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // LV_FOND
    {{78, 78, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // FOND_GSHOP
    {{63, 63, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // CARTOUCHE
    {{75, 75, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // BLEU_DECO
    {{76, 76, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // OPAQUE
    {{33, 33, -1, -1, -1, -1}, 1, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // ACCOLADE
    {{64, 64, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // BANDEGRISE
    {{77, 77, -1, -1, -1, -1}, 0, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f, 0.0f, 0.0f},  // OPAQUEPUSHED
};

// Writes the margins of a few kinds over the defaults in ArrayBox, which is why that table is
// constinit but not const. It must run before GetBoxMargeText is asked about those kinds, or they
// still report 15, 15, 0, 0. The values are assigned, not added, so running it again changes
// nothing.
void ApplyBoxMarginOverrides() {
    struct Override {
        // Row is the box kind, used directly as the index into ArrayBox.
        s32 Row;
        // The margins are in pixels of a 640-wide screen; GetBoxMargeText scales them to the real
        // width.
        f32 Left, Right, Top, Bottom;
    };
    // Kinds 4 to 7 (MENU01 to MENU04) keep their side margins and gain 3 at the top. Kinds 12 and
    // 13 (CASE and WHITE) lose all margins, and 18 (TEXTBOX_NEW) gets 15 on each side. The rows
    // are plain numbers, so they must follow if kinds are reordered.
    static constexpr Override overrides[] = {{4, 15, 15, 3, 0}, {5, 15, 15, 3, 0}, {6, 15, 15, 3, 0},
                                             {7, 15, 15, 3, 0}, {12, 0, 0, 0, 0},  {13, 0, 0, 0, 0},
                                             {18, 15, 15, 15, 15}};
    // Row is not range-checked here, so each entry must stay below NB_BOX_KINDS.
    for (const Override& o : overrides) {
        BoxKind& k = ArrayBox[o.Row];
        // Only the four margins change; textures, corner factors and the single-row flag keep
        // their table values. On a 1280-wide screen, kind 4 then reports 30, 30, 6 and 0, and kind
        // 18 reports 30 on each side.
        k.MargeLeft = o.Left, k.MargeRight = o.Right, k.MargeTop = o.Top, k.MargeBottom = o.Bottom;
    }
}
