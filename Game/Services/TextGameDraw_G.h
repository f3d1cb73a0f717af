// TextGameDraw_G: the texts laid out on objects of the level (signs, screens). A level node whose
// user define begins with a line "TEXT_DRAW" is a text: laid out in the rectangle that its object's
// spheres "HUD_TL", "HUD_TR" and "HUD_BL" span, in a colour ("COLOR r g b"), showing a translated
// text ("TT id"), optionally scrolling from right to left ("SCROLL n speed") when it is longer
// than the rectangle. The texts are collected when a game's shared data is ready and whenever a
// sub-level tree is streamed in, and dropped when such a tree is streamed out.
//
// Drawing: each glyph of the string is a quad in the scene, along the text's right and down
// vectors: horizontally the string's width over 1 / Visible rectangle widths from the scroll
// offset, vertically its top to bottom over the rectangle's height with the pen line at Baseline;
// glyphs are clipped to the rectangle. The font is the interface's small font of the system data,
// or the renderer's built-in font when there is none.
//
// A record whose layout cannot be made (no font, a missing sphere, an empty string, coincident
// spheres, a zero scroll speed or any result that is not finite) is kept but not drawn. The walk's
// stack holds 1,024 son lists (deeper trees end the walk with a report); user-define lines and
// number words are cut at their buffers (2,048 and 512 characters) with a report.
//
// One for the program, made by class name at start-up; the script manager forwards the game's
// shared-data, streaming and minimise events. Code by concern: TextGameDraw_G.cpp (the walk, the
// lines, the layout, scrolling, drawing), Game/Framework/TextGameDrawFramework_G.cpp (the HUD
// spheres and the interface's small font). Main thread only: Update in the manipulator step, Draw in
// the scene pass of each viewport.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"

class Fonts_Z;
class Material_Z;
class Node_Z;
class SceneTextFont_G;

// One scene text.
struct ObjTextDraw_G {
    u8 SkipDraw = 0;  // the translation holds "^": listed, never drawn
    Node_ZHdl Node;
    Name_Z NodeName;
    Vec3f TopLeft{0, 0, 0};  // "HUD_TL"'s centre in the node's space
    Vec3f Right{0, 0, 0};    // to "HUD_TR"'s centre
    Vec3f Down{0, 0, 0};     // to "HUD_BL"'s centre
    s32 HasText = 0;
    s32 TextId = 0;
    u8 Scroll = 0;
    f32 ScrollPos = 0.0f;
    f32 Visible = 1.0f;
    f32 ScrollTime = 0.0f;
    f32 ScrollSpeed = 10.0f;
    f32 ScaleX = 0.0f, ScaleY = 0.0f;
    f32 Baseline = 0.0f;
    Color TextColor = COLOR_RED;
    // The three spheres were found; the layout succeeded (else the record is not drawn).
    u8 HasCorners = 0;
    u8 Drawable = 0;
};

class TextGameDraw_G : public ManipulatorSceneDraw_Z {
public:
    static constexpr s32 kStackLists = 1024;
    static constexpr s32 kLineSize = 2048;
    static constexpr s32 kWordSize = 512;

    static BaseObject_Z* NewObject() { return new TextGameDraw_G; }
    ~TextGameDraw_G() override;
    // Drops every text and its storage.
    void Reset() override;
    // Advances the scrolling texts.
    void Update(f32 dt) override;
    // Hands every visible text to the font, in the scene pass of the viewport.
    void Draw(const DrawInfo_Z& info) override;

    // Keeps the game, draws in its world's scene pass and adds the texts under its world's root.
    void SharedDataInit(const Game_ZHdl& game);
    void StreamDone(const Game_ZHdl& game, const Node_ZHdl& root);
    void StreamRemoving(const Game_ZHdl& game, const Node_ZHdl& root);
    // The walk below root (root itself not examined), adding texts or removing them.
    void ParseHierarchy(const Node_ZHdl& root, bool remove);
    // The layout of one text (see the banner); Drawable says whether it succeeded.
    void CalcSizeAndPos(ObjTextDraw_G& text);
    // Line number line (from 1) of a user-define text into out (capacity characters with the
    // terminator; a longer line is cut and reported); false when the text has fewer lines.
    static bool GetUserDefineCmd(char* out, s32 capacity, const char* text, s32 line);
    // The integers after a line's first word: the first into first, the second into second, the
    // third and every later one into third; the number of words converted.
    static s32 GetParam(const char* line, f32& first, f32& second, f32& third);
    // Trims the storage of the texts to their count; true.
    bool Minimize();

    // The string a text shows: its translation, "00:00" without a "TT" line.
    static const char* StringOf(const ObjTextDraw_G& text);
    // The font of the layout and the drawing.
    SceneTextFont_G Font() const;
    // The interface's small font of the system data; null when it has none
    // (Game/Framework/TextGameDrawFramework_G.cpp).
    static const Fonts_Z* SmallFont();

    DynArray_Z<ObjTextDraw_G, 4, 1, 1, 4> Texts;
    Game_ZHdl Game;
    // Reports made (stack full, cut lines or words), for the tests.
    s32 Reports = 0;

protected:
    // One glyph quad in view space (strip order: top left, bottom left, top right, bottom right)
    // with its page material; the renderer draws it.
    virtual void EmitQuad(Material_Z* material, Vertex3D (&quad)[4]);

private:
    // A record for the text node; false when it is not one.
    bool BuildRecord(Node_Z* node, ObjTextDraw_G& out);
    // The centres of the node object's three spheres (Game/Framework/TextGameDrawFramework_G.cpp).
    static bool ReadCorners(const Node_Z* node, Vec3f& topLeft, Vec3f& topRight, Vec3f& bottomLeft);
    void ReadLine(ObjTextDraw_G& text, const char* line);
    void DrawText(const ObjTextDraw_G& text, const Mat4x4& toView, const Vec3f& origin, const Vec3f& right,
                  const Vec3f& down);
};
