// Dialog_CREDITS (dialog 68): the credits scroll over the menu. The credit lines are the texts
// 14001 to 14800 of the disc's tables; the first "END OF CREDITS" ends them (not drawn), "$" is an
// empty line and a line beginning with "BITMAP_" names a material of the system data drawn as a
// picture. Opened from the options it plays until the player backs out; in the end-of-game menu
// (menu type 21) it moves on by itself once the end has scrolled out, and the valid key skips.
//
// The list is read once when the dialog opens (CreditsList: the kind, the text or the material of
// each line, and the end), and each frame draws only the lines whose place lies in the visible band
// (CreditsList::Frame, which hands its draws to a sink: the dialog's draws the menu's text windows
// and icons, tests and the benchmark record them). Files: Dialog_CREDITS.cpp, CreditsList.cpp,
// Game/Framework/CreditsFramework_G.cpp (the menu level's music). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Menus/DialogsPause_G.h"

// The level status (DIALOG_ID_LEVELSTATUS) is where the end-of-game credits go on to.
constexpr s32 CREDITS_FIRST_TEXT = 14001;
constexpr s32 CREDITS_LAST_TEXT = 14800;
constexpr s32 CREDITS_NB_LINES = CREDITS_LAST_TEXT - CREDITS_FIRST_TEXT + 1;
// Units between two lines, and units per second the lines rise.
constexpr f32 CREDITS_LINE_STEP = 30.0f;
constexpr f32 CREDITS_SPEED = 50.0f;
constexpr const char* CREDITS_END_TEXT = "END OF CREDITS";
constexpr const char* CREDITS_EMPTY_TEXT = "$";
constexpr const char* CREDITS_BITMAP_PREFIX = "BITMAP_";

enum CREDIT_KIND : u8 {
    CREDIT_TEXT = 0,
    CREDIT_EMPTY = 1,
    CREDIT_BITMAP = 2,
};

struct CreditLine {
    const char* Text = nullptr;  // the table's text (valid while the language stays loaded)
    MaterialAnim_ZHdl Material;  // a picture line's material, null when none was found
    u8 Kind = CREDIT_TEXT;
};

// Where a frame's draws go: each text line twice (shadow in black, then in grey), each picture once.
class CreditsSink {
public:
    virtual ~CreditsSink() = default;
    virtual void Text(s32 line, const char* text, f32 x1, f32 y1, f32 x2, f32 y2, const Color& color) = 0;
    virtual void Icon(s32 line, const MaterialAnim_ZHdl& material, f32 x1, f32 y1, f32 x2, f32 y2, const Color& color) = 0;
};

class CreditsList {
public:
    // The text of an id and the material of a name (tests and the benchmark give their own).
    using TextFn = const char* (*)(int id);
    using MaterialFn = MaterialAnim_ZHdl (*)(const char* name);

    // Reads the lines from 14001 until "END OF CREDITS" or 14800; a picture's material is reset and
    // started here, once. Without material look-up, picture lines have no material.
    void Build(TextFn text, MaterialFn material);
    // TT and the system data's materials.
    void Build();
    void Clear() { Lines.Empty(); }
    s32 GetNbLines() const { return Lines.GetSize(); }
    // The index of the end: the "END OF CREDITS" line, or the line after 14800.
    s32 GetEndLine() const { return Lines.GetSize(); }
    const CreditLine& GetLine(s32 k) const { return Lines[k]; }

    // What a text is drawn as.
    static u8 KindOf(const char* text);
    // Line k's place at time t on a screen h high.
    static f32 LineY(s32 k, f32 h, f32 t) { return 0.8f * h + CREDITS_LINE_STEP * static_cast<f32>(k) - CREDITS_SPEED * t; }
    static bool IsVisible(f32 y, f32 h) { return y >= 0.1f * h - CREDITS_LINE_STEP && y <= 0.8f * h; }
    // The fades at the two ends of the band, times the square of the dialog's opacity.
    static f32 LineOpacity(f32 y, f32 h, f32 dialogOpacity);
    // The lines that may stand in the band at time t (first > last: none).
    static void VisibleRange(f32 h, f32 t, s32 count, s32& first, s32& last);
    // One line's draws at place y.
    static void DrawLine(s32 k, const CreditLine& line, f32 y, f32 w, f32 h, f32 dialogOpacity, CreditsSink& sink);
    // The frame's draws: only the lines of the band.
    void Frame(f32 w, f32 h, f32 t, f32 dialogOpacity, CreditsSink& sink) const;
    // The end has scrolled out of the screen.
    bool IsEndOut(f32 h, f32 t) const { return LineY(GetEndLine(), h, t) < -CREDITS_LINE_STEP; }

private:
    DynArray_Z<CreditLine, 64, 0, 0, 4> Lines;
};

class Dialog_CREDITS : public Dialog_G {
public:
    // Menu type 21 only: the valid key skips to the level status.
    void DispatchMessages() override;
    void UpdateDrawedDialog(f32 dt) override;
    // The pads unchecked, the time and the end cleared, the pointer hidden, the list read, the credits' music.
    void BeforeDialog() override;
    // The pointer shown, the background cleared.
    void AfterDialog() override;
    // Not in menu type 21: the menu's music back, the pads checked, back to the opener.
    void BackPressed() override;
    // The lines of the band; the automatic end once in menu type 21.
    void DrawDialog(const Viewport_Z* vp, DrawParam& param) override;
    // Menu type 21: on to the level status with the opening animation.
    void CallBack_Valid();

    f32 GetElapsed() const { return Elapsed; }
    bool IsEnded() const { return Ended != 0; }
    const CreditsList& GetList() const { return List; }

    // ---- what it asks of the game (Game/Framework/CreditsFramework_G.cpp; tests override) ----
    // Music n of the menu level "MENU02" (0 when none).
    virtual s32 MenuLevelMusic(s32 n);
    // Reads the list (TT and the system data).
    virtual void BuildList() { List.Build(); }
    // The frame's draws (the menu's text windows and icons; tests record them).
    virtual void DrawLines(const Viewport_Z* vp, f32 w, f32 h, f32 opacity);

protected:
    f32 Elapsed = 0.0f;
    u8 Ended = 0;
    CreditsList List;
};
