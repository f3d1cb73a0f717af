// The named looks of menu buttons. A button refers by id to up to six styles that the menu manager
// keeps in fixed tables (text, box, bitmap, bitmap colour, surrounding bitmaps, cyclic animation);
// every style holds one record for each of the six button states, in `MENU_BUTTON_STATE` order.
// Styles are shared: changing one changes every button that uses it. A record whose name is the
// empty name (id 0) is a free slot. Main thread only; nothing here allocates.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/Types_Z.h"

// The six button states (the script's keywords BYDEFAULT, SELECTED, PUSHED, PUSHEDSELECTED,
// NOTAVAILABLE, NOTOWNED).
enum MENU_BUTTON_STATE : s32 {
    BUTTON_STATE_NORMAL = 0,
    BUTTON_STATE_SELECTED = 1,
    BUTTON_STATE_PUSHED = 2,
    BUTTON_STATE_PUSHED_SELECTED = 3,
    BUTTON_STATE_NOT_AVAILABLE = 4,
    BUTTON_STATE_NOT_OWNED = 5,
};
constexpr s32 NB_BUTTON_STATES = 6;

// The capacities of the menu manager's six tables.
constexpr s32 NB_STYLE_TEXT = 64;
constexpr s32 NB_STYLE_BOX = 32;
constexpr s32 NB_STYLE_BITMAP = 64;
constexpr s32 NB_STYLE_BITMAP_COLOR = 16;
constexpr s32 NB_STYLE_SURROUNDING = 16;
constexpr s32 NB_STYLE_CYCLIC = 16;

// The text look of one state. Rectangles are x, y, width, height as fractions of the button.
struct FontStyle {
    u8 ForceMin = 0;   // kept and copied; the text variant follows ForceMaj alone
    u8 ForceMaj = 0;   // the capitals variant of the label is shown
    f32 Size = 1.0f;
    Color TextColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    u8 HasSecondColor = 0;
    Color SecondColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    u8 SmallFont = 0;  // 0 the big font, 1 the small one
    f32 X = 0.0f, Y = 0.0f, W = 1.0f, H = 1.0f;

    void SetDimensions(f32 x, f32 y, f32 w, f32 h) { X = x, Y = y, W = w, H = h; }
    void GetDimensions(f32& x, f32& y, f32& w, f32& h) const { x = X, y = Y, w = W, h = H; }
};

struct styleText {
    Name_Z Name;
    FontStyle States[NB_BUTTON_STATES];
    u8 Scroll = 0;  // the label scrolls

    void SetAllForceMAJ(bool on);
    void SetAllForceMIN(bool on);
    void SetAllDimensions(f32 x, f32 y, f32 w, f32 h);
};

// The box of one state: a row of the overlay's box kinds and its colour.
struct BoxStyle {
    s32 Kind = 0;
    Color BoxColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
};

struct styleBox {
    Name_Z Name;
    BoxStyle States[NB_BUTTON_STATES];
    f32 CornerScale = 1.0f;
};

// The picture of one state: the name of a material animation of the loaded resources, the material
// it resolved to (null until then) and its area inside the button.
struct MenuBitmap {
    Name_Z Name;
    Material_ZHdl Material;
    f32 X = 0.0f, Y = 0.0f, W = 1.0f, H = 1.0f;

    MenuBitmap() = default;
    MenuBitmap(const MenuBitmap& o) = default;
    // Takes the name and the area; the material only when the source's names a living object
    // (otherwise this one keeps its own).
    MenuBitmap& operator=(const MenuBitmap& o);

    void Set(const Name_Z& name, f32 x, f32 y, f32 w, f32 h) {
        Name = name;
        SetDimensions(x, y, w, h);
    }
    void SetDimensions(f32 x, f32 y, f32 w, f32 h) { X = x, Y = y, W = w, H = h; }
    void GetDimensions(f32& x, f32& y, f32& w, f32& h) const { x = X, y = Y, w = W, h = H; }
    // Resolves the name: the animation's material, and the animation restarted. An unknown name
    // changes nothing (a later call tries again).
    void SetMaterial();
    // Resolves the name again and advances its animation by dt.
    void UpdateAnim(f32 dt);
    // The material names a living object.
    bool HasMaterial() const { return Material.IsValid(); }
};

// A named record per state. Copying takes the name and the six records; assigning takes the name
// only when the source's is not empty, then assigns the six records (their own rules).
template <class T>
struct MenuStyle {
    Name_Z Name;
    T States[NB_BUTTON_STATES];

    MenuStyle() = default;
    MenuStyle(const MenuStyle& o) = default;
    MenuStyle& operator=(const MenuStyle& o) {
        if (this == &o) return *this;
        if (o.Name.GetID() != 0) Name = o.Name;
        for (s32 i = 0; i < NB_BUTTON_STATES; ++i) States[i] = o.States[i];
        return *this;
    }
};

struct styleBitmap : MenuStyle<MenuBitmap> {
    // The style's name and the six bitmap names become name; the six areas (x, y, w, h).
    void SetAll(const Name_Z& name, f32 x, f32 y, f32 w, f32 h);
    void SetAllDimensions(f32 x, f32 y, f32 w, f32 h);
    // Resolves the material of each named state that holds no living one (the others stay).
    void SetMaterials();
};

// A tint; zeroed by its constructor, so a style the script never defines draws nothing.
struct MenuBitmapColor : Color {
    MenuBitmapColor() : Color(0.0f, 0.0f, 0.0f, 0.0f) {}
    MenuBitmapColor(const Color& c) : Color(c) {}
};

struct styleBitmapColor {
    Name_Z Name;
    MenuBitmapColor States[NB_BUTTON_STATES];
};

// Sides of a surrounding picture.
constexpr s32 SURROUNDING_BOTH = 0;
constexpr s32 SURROUNDING_RIGHT = 1;
constexpr s32 SURROUNDING_LEFT = 2;

// A picture drawn beside the button in one state.
struct SurroundingBitmap {
    s32 Position = SURROUNDING_BOTH;
    f32 Width = 0.0f;
    f32 Height = 0.0f;
    f32 Distance = 0.05f;
    Name_Z Bitmap;
    Material_ZHdl Material;  // filled by the button
    Color BitmapColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
};

struct SurroundingBitmapsStyle {
    SurroundingBitmap States[NB_BUTTON_STATES];
    Name_Z Name;  // the look-ups compare it

    // "BOTH" 0, "RIGHT" 1, "LEFT" 2, compared with case; any other word (or null) keeps each
    // state's position.
    void SetAllPositionTheSame(const char* word);
    void SetAllDistanceTheSame(f32 distance);
    void SetAllWidthTheSame(f32 width);
    void SetAllHeightTheSame(f32 height);
    void SetAllColorTheSame(const Color& c);
};

// The pulse of one state between two looks; a button animates only the defined states.
struct CyclicAnimation {
    FontStyle From;
    FontStyle To;
    u8 Defined = 0;

    CyclicAnimation() = default;
    CyclicAnimation(const FontStyle& from, const FontStyle& to) : From(from), To(to), Defined(1) {}
    CyclicAnimation(const CyclicAnimation& o) : From(o.From), To(o.To), Defined(1) {}
    // Copies both looks and defines the state, whatever the source's flag.
    CyclicAnimation& operator=(const CyclicAnimation& o) {
        From = o.From;
        To = o.To;
        Defined = 1;
        return *this;
    }
};

struct CyclicAnimationStyle {
    Name_Z Name;
    CyclicAnimation States[NB_BUTTON_STATES];
};
