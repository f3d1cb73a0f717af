// The menu script's twelve style commands and their two word readers. A style is taken one of three
// ways: define once (a style of that name already there keeps everything), define or redefine (the
// style of that name, or else the next free slot, takes the line's values) and existing only. A full
// table makes a defining line do nothing more. The per-state words of MENUStyleText and MENUStyleBox
// come in the order BYDEFAULT, SELECTED, PUSHED, NOTAVAILABLE, PUSHEDSELECTED, NOTOWNED; those of
// MENUStyleBITmapColor and MENUStyleBITMAP in state order.
#include <cstdlib>
#include <cstring>

#include "Engine/Runtime/Console_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuScriptCommands.h"
#include "Game/Menus/MenuScriptWords.h"

void GetColorFromText(Color& colour, const char* word) {
    colour = COLOR_WHITE;
    if (!word) return;
    f32* parts[4] = {&colour.r, &colour.g, &colour.b, &colour.a};
    const char letters[4] = {'r', 'g', 'b', 'a'};
    for (s32 i = 0; i < 4; ++i) {
        // A letter the word lacks keeps the white's component.
        const char* at = std::strchr(word, letters[i]);
        if (!at) continue;
        const f32 v = static_cast<f32>(std::strtod(at + 1, nullptr));
        *parts[i] = i < 3 ? v * 0.001953125f : v / 255.0f;
    }
}

s32 GetBoxFromtText(const char* word) {
    const Name_Z name(word ? word : "");
    for (s32 i = 0; i < NB_BOX_KINDS; ++i)
        if (BoxNames[i] == name) return i;
    return 0;
}

namespace MenuScript {
namespace {
// The state keywords, in state order; the surrounding-bitmaps command spells the fifth its own way.
constexpr const char* kStateWords[NB_BUTTON_STATES] = {"BYDEFAULT",    "SELECTED",     "PUSHED",
                                                      "PUSHEDSELECTED", "NOTAVAILABLE", "NOTOWNED"};
constexpr const char* kSurroundingStateWords[NB_BUTTON_STATES] = {"BYDEFAULT",      "SELECTED",    "PUSHED",
                                                                 "PUSHEDSELECTED", "NOTAVAILBLE", "NOTOWNED"};
// The state a word names among the six of a table, -1 for none.
s32 StateOf(const char* word, const char* const (&table)[NB_BUTTON_STATES], bool withCase) {
    for (s32 i = 0; i < NB_BUTTON_STATES; ++i)
        if (withCase ? !std::strcmp(word, table[i]) : SameWord(word, table[i])) return i;
    return -1;
}
// Where the per-state words of MENUStyleText and MENUStyleBox go: the fourth is for state 4.
constexpr s32 kScriptStateOrder[NB_BUTTON_STATES] = {0, 1, 2, 4, 3, 5};

Color ColourWord(s32 i) {
    Color c;
    GetColorFromText(c, Word(i));
    return c;
}

// The style of the line's name (word 1): existing only, or else the next free slot named so.
template <class T>
T* Existing(T* (MenuManager_G::*byName)(const Name_Z&)) {
    MenuManager_G* menus = currentMenuManager;
    const Name_Z name = WordName(1);
    return menus && name.GetID() ? (menus->*byName)(name) : nullptr;
}
template <class T>
T* DefineOrRedefine(T* (MenuManager_G::*byName)(const Name_Z&), T* (MenuManager_G::*nextEmpty)()) {
    MenuManager_G* menus = currentMenuManager;
    const Name_Z name = WordName(1);
    if (!menus || !name.GetID()) return nullptr;
    T* style = (menus->*byName)(name);
    if (!style) style = (menus->*nextEmpty)();
    if (style) style->Name = name;
    return style;
}

// Platform and count of a style line.
bool StyleLine(s32 lowest, s32 highest) { return CheckWordsBetween(lowest, highest); }
constexpr s32 kAnyMore = CONSOLE_MAX_PARAMS;
}  // namespace

bool MENUStyleText() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(13, 13)) return false;
    MenuManager_G* menus = currentMenuManager;
    const Name_Z name = WordName(1);
    if (!menus || !name.GetID() || menus->GetStyleTextByName(name)) return true;  // defined once
    styleText* style = menus->GetNextEmptyStyleText();
    if (!style) return true;
    style->Name = name;
    FontStyle& first = style->States[0];
    first.Size = WordFloat(2);
    first.SmallFont = SameWord(Word(3), "BIG") ? 0 : 1;
    if (SameWord(Word(4), "TRUE")) style->SetAllForceMAJ(true);
    if (SameWord(Word(5), "TRUE")) style->SetAllForceMIN(true);
    first.HasSecondColor = SameWord(Word(6), "TRUE") ? 1 : 0;
    if (first.HasSecondColor) first.SecondColor = ColourWord(7);
    for (s32 i = 0; i < NB_BUTTON_STATES; ++i) style->States[kScriptStateOrder[i]].TextColor = ColourWord(8 + i);
    return true;
}

bool MENUStyleTextScroll() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(2, 2)) return false;
    if (styleText* style = Existing(&MenuManager_G::GetStyleTextByName)) style->Scroll = 1;
    return true;
}

bool MENUSTyleTextStruct() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(6, 7)) return false;
    if (!currentMenuManager) return true;
    styleText* style = DefineOrRedefine(&MenuManager_G::GetStyleTextByName, &MenuManager_G::GetNextEmptyStyleText);
    if (!style) return false;
    const s32 state = StateOf(Word(2), kStateWords, true);
    if (state < 0) return true;
    FontStyle& s = style->States[state];
    s.Size = WordFloat(3);
    s.ForceMaj = SameWord(Word(4), "TRUE") ? 1 : 0;
    s.SmallFont = SameWord(Word(5), "BIG") ? 0 : 1;
    s.TextColor = ColourWord(6);
    s.HasSecondColor = NbWords() == 7 ? 1 : 0;
    if (s.HasSecondColor) s.SecondColor = ColourWord(7);
    return true;
}

bool MENUSTyleTextStructDim() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(5, kAnyMore)) return false;
    if (!currentMenuManager) return true;
    styleText* style = Existing(&MenuManager_G::GetStyleTextByName);
    if (!style) return false;
    if (NbWords() == 5) {
        style->SetAllDimensions(WordFloat(2), WordFloat(3), WordFloat(4), WordFloat(5));
        return true;
    }
    const f32 x = WordAtof(2), y = WordAtof(3), w = WordAtof(4), h = WordAtof(5);
    // Every word is tested, the name included.
    for (s32 i = 1; i <= NbWords(); ++i) {
        const s32 state = StateOf(Word(i), kStateWords, true);
        if (state >= 0) style->States[state].SetDimensions(x, y, w, h);
    }
    return true;
}

bool MENUStyleTextEqual() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(3, 3)) return false;
    if (!currentMenuManager) return true;
    styleText* style = Existing(&MenuManager_G::GetStyleTextByName);
    if (!style) return false;
    const s32 from = StateOf(Word(2), kStateWords, true), to = StateOf(Word(3), kStateWords, true);
    if (from >= 0 && to >= 0) style->States[to] = style->States[from];
    return true;
}

bool MENUStyleBox() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(13, 13)) return false;
    styleBox* style = DefineOrRedefine(&MenuManager_G::GetStyleBoxByName, &MenuManager_G::GetNextEmptyStyleBox);
    if (!style) return true;
    for (s32 i = 0; i < NB_BUTTON_STATES; ++i) {
        BoxStyle& s = style->States[kScriptStateOrder[i]];
        s.Kind = GetBoxFromtText(Word(2 + 2 * i));
        s.BoxColor = ColourWord(3 + 2 * i);
    }
    return true;
}

bool MENUStyleBoxCoinScale() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(2, 2)) return false;
    if (styleBox* style = Existing(&MenuManager_G::GetStyleBoxByName)) style->CornerScale = WordFloat(2);
    return true;
}

bool MENUStyleBITmapColor() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(7, 7)) return false;
    styleBitmapColor* style =
        DefineOrRedefine(&MenuManager_G::GetStyleBitmapColorByName, &MenuManager_G::GetNextEmptyStyleBitmapColor);
    if (!style) return true;
    for (s32 i = 0; i < NB_BUTTON_STATES; ++i) style->States[i] = MenuBitmapColor(ColourWord(2 + i));
    return true;
}

bool MENUStyleBITMAP() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(7, 7)) return false;
    styleBitmap* style = DefineOrRedefine(&MenuManager_G::GetStyleBitmapByName, &MenuManager_G::GetNextEmptyStyleBitmap);
    if (!style) return true;
    for (s32 i = 0; i < NB_BUTTON_STATES; ++i) style->States[i].Name = WordName(2 + i);
    style->SetMaterials();
    return true;
}

bool MENUStyleBitmapDim() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(5, 5)) return false;
    if (!currentMenuManager) return true;
    styleBitmap* style = Existing(&MenuManager_G::GetStyleBitmapByName);
    if (!style) return false;
    style->SetAllDimensions(WordAtof(2), WordAtof(3), WordAtof(4), WordAtof(5));
    return true;
}

bool MENUSurroundingBitMaps() {
    if (!ForThisPlatform()) return true;
    if (!StyleLine(7, kAnyMore)) return false;
    SurroundingBitmapsStyle* style = DefineOrRedefine(&MenuManager_G::GetSurroundingBitmapsStyleByName,
                                                      &MenuManager_G::GetNextEmptySurroundingBitmapsStyle);
    if (!style) return true;
    style->SetAllPositionTheSame(Word(2));
    style->SetAllDistanceTheSame(WordAtof(3));
    style->SetAllHeightTheSame(WordAtof(5));
    style->SetAllWidthTheSame(WordAtof(4));
    style->SetAllColorTheSame(ColourWord(6));
    const Name_Z bitmap = WordName(7);
    for (s32 i = 7; i <= NbWords(); ++i) {
        const s32 state = StateOf(Word(i), kSurroundingStateWords, false);
        if (state >= 0) style->States[state].Bitmap = bitmap;
    }
    return true;
}

bool MENUStyleCyclicAnimation() {
    if (!ForThisPlatform()) return true;
    // The two looks take words 2 to 9: a shorter line changes nothing.
    if (!StyleLine(9, kAnyMore)) return false;
    FontStyle looks[2];
    for (s32 k = 0; k < 2; ++k) {
        const s32 w = 2 + 4 * k;
        looks[k].Size = WordAtof(w);
        looks[k].TextColor = ColourWord(w + 1);
        looks[k].HasSecondColor = SameWord(Word(w + 2), "TRUE") ? 1 : 0;
        if (looks[k].HasSecondColor) looks[k].SecondColor = ColourWord(w + 3);
    }
    CyclicAnimationStyle* style =
        DefineOrRedefine(&MenuManager_G::GetCyclicAnimStyleByName, &MenuManager_G::GetNextEmptyCyclicAnimStyle);
    if (!style) return true;
    for (s32 i = 10; i <= NbWords(); ++i) {
        const s32 state = StateOf(Word(i), kStateWords, false);
        if (state >= 0) style->States[state] = CyclicAnimation(looks[0], looks[1]);
    }
    return true;
}
}  // namespace MenuScript
