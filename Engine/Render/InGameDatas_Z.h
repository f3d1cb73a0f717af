// InGameDatas_Z: the base of a heads-up display page: a draw manipulator holding the HUD items read
// from a HUD data description (a Txt_Z text), switched on and off per viewport, and the agent that
// owns the display. It draws nothing itself: the game's HUD pages derive from it and lay out
// (RecalcPositions, run at each activation and viewport change) and draw.
//
// Description: at the top level only "ITEM" counts; "ITEM" ... "{" keywords "}" is one item
// (NAME, PARAM, KEYWORD, ALIGN, HIDE, GREY, ICON, START_COLOR, END_COLOR, FONT, CENTER, SCALE). A
// text that ends inside an item stops the reader: the unfinished item is dropped and reported with
// its starting line, the items read before it stay. Texts are cut at 127 characters and PARAM
// lists at 4 names, each cut reported once with its line. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"

class File_Z;

// Item flag bits.
constexpr u8 HUD_ITEM_HIDDEN = 0x01;   // "HIDE" "TRUE"
constexpr u8 HUD_ITEM_GREY = 0x02;     // "GREY" "TRUE"
constexpr u8 HUD_ITEM_LEFT = 0x04;     // "ALIGN" "LEFT" (with RIGHT: centred, "HCENTER")
constexpr u8 HUD_ITEM_RIGHT = 0x08;
constexpr u8 HUD_ITEM_TOP = 0x10;      // "ALIGN" "TOP" (with BOTTOM: centred, "VCENTER")
constexpr u8 HUD_ITEM_BOTTOM = 0x20;
constexpr u8 HUD_ITEM_CENTRE = 0x40;   // a centre point was given ("CENTER")

constexpr u32 HUD_ITEM_TEXT = 128;
constexpr s32 HUD_ITEM_PARAMS = 4;

// One HUD item, a plain record copied whole.
struct ItemData {
    ItemData();
    MaterialAnim_ZHdl Icon;
    Name_Z Keyword;
    char Text[HUD_ITEM_TEXT];
    Name_Z Params[HUD_ITEM_PARAMS];
    // For the owning code; the engine writes zero and never reads them.
    s32 ParamValues[HUD_ITEM_PARAMS] = {0, 0, 0, 0};
    u8 NbParams = 0;
    u8 Flags = 0;
    // For the owning code; not read from the description.
    f32 Floats[2] = {0.0f, 0.0f};
    // 255: no centre given.
    u8 CentreX = 255;
    u8 CentreY = 0;
    // Index in the system data's font list (255: no font of the name given).
    u8 Font = 0;
    Vec3f StartColor = Vec3f(1.0f, 1.0f, 1.0f);
    Vec3f EndColor = Vec3f(0.5f, 0.5f, 0.5f);
    f32 Scale = 1.0f;
};

// The button words of NAME lists and their glyph codes; 0 for any other word.
u8 HudButtonCode(const char* word);

class InGameDatas_Z : public ManipulatorDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new InGameDatas_Z; }
    // Unregisters and deactivates an active object while the renderer exists, then frees the items.
    ~InGameDatas_Z() override;

    void Update(f32) override {}
    using ManipulatorDraw_Z::Draw;
    void Draw(const Viewport_Z*) override {}
    // The subclass's layout.
    virtual void RecalcPositions() {}
    // Reads the description of the text resource of that name from where its reader stands
    // (items appended), then SetViewport(6). False, and nothing changed, without such a resource.
    virtual bool LoadDataDesc(const char* name);
    // Reads a description from where the file stands; resource names the reports.
    void ReadDataDesc(File_Z& file, const char* resource);

    // Inactive: stores the viewport, RecalcPositions, registers with it and activates. Active:
    // nothing (the viewport stays).
    void ActivateDatas(s32 viewport);
    // Active: unregisters from its viewport and deactivates.
    void DeactivateDatas();
    // Stores the viewport index and runs RecalcPositions; a registration does not move.
    void SetViewport(s32 viewport);
    const Agent_ZHdl& GetAgent() const { return Agent; }
    Agent_ZHdl& GetAgent() { return Agent; }

    s32 GetNbItems() const { return Items.GetSize(); }
    const ItemData& GetItem(s32 i) const { return Items[i]; }

    DynArray_Z<ItemData, 8, 0, 0, 4> Items;
    Agent_ZHdl Agent;
};
