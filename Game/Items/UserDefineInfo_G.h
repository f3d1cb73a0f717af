// UserDefineInfo_G: the settings an item reads from its user-define lines (IT_Break::InterPretUserDefine):
// which player actions affect it, whether it must be activated or is saved, and the values carried
// items use. The callers fill the defaults below before reading. Plain data.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Action flags: the actions that affect an item.
constexpr u32 ITEM_ACTION_STOMP = 0x1;            // "STOMP", "SMASH"
constexpr u32 ITEM_ACTION_SPIN = 0x2;             // "SPIN"
constexpr u32 ITEM_ACTION_TACLE = 0x4;            // "TACLE", "DASH"
constexpr u32 ITEM_ACTION_JUMP = 0x8;             // "JUMP": jumps onto or through the item
constexpr u32 ITEM_ACTION_STONE = 0x10;           // "STONE": hit by a thrown object
constexpr u32 ITEM_ACTION_STICK = 0x20;           // "BATON": hit with a stick
constexpr u32 ITEM_ACTION_BOMB = 0x40;            // "BOMB"
constexpr u32 ITEM_ACTION_HIT_CALLBACK = 0x80;    // "BREAK_HITCALLBACK": the missions hear of the hit first
constexpr u32 ITEM_ACTION_CHARGE = 0x100;         // "CHARGE": an enemy's charge
constexpr u32 ITEM_ACTION_BUTTON = 0x200;         // "ACTION": the action button
constexpr u32 ITEM_ACTION_PUNCH = 0x400;          // "PUNCH"
constexpr u32 ITEM_ACTION_TESTCOL = 0x800;        // "TESTCOL": a hit counts only with nothing in the way

// Item flags: further properties of carried items.
constexpr u32 ITEM_FLAG_WALK = 0x1;
constexpr u32 ITEM_FLAG_HIDE = 0x2;
constexpr u32 ITEM_FLAG_FLY = 0x4;
constexpr u32 ITEM_FLAG_STICK = 0x8;  // with "BATON"
constexpr u32 ITEM_FLAG_CHILI = 0x10;
constexpr u32 ITEM_FLAG_LIGHT = 0x20;
constexpr u32 ITEM_FLAG_STOLEN = 0x40;
constexpr u32 ITEM_FLAG_SMALL = 0x80;
constexpr u32 ITEM_FLAG_SHIELD = 0x100;
constexpr u32 ITEM_FLAG_ANYDIRECTION = 0x200;

struct UserDefineInfo_G {
    u32 ActionFlags = 0;
    u32 ItemFlags = 0;
    u8 NeedActivation = 0;
    u8 Hidden = 0;  // while inactive: hidden rather than shown faded
    f32 CoefRayon = 1.0f;  // multiplies the action sphere's radius
    u8 NeedSave = 0;
    f32 StickValue = 0.0f;
    f32 ChiliValue1 = 0.0f;
    f32 ChiliValue2 = 0.0f;
    s32 TextId = -1;
    f32 TextDuration = 0.0f;  // -1 when the "TT" line gives none
};
