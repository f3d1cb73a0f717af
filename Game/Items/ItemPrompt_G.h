// ItemPrompt_G: the action prompt an item registers on its node (the interface draws it when the
// hero may use the item). The item keeps its own record: what it asked for and whether it is
// switched off now; ItemPromptRegister hands it to the level's prompt manager (the interface's
// ActionHelper_G, which sits above the items). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Vec3f.h"

class BoneNode_Z;

struct ItemPrompt_G {
    s32 Kind = 0;               // 1 a catapult's, 0 any other
    Node_ZHdl Node;             // the node it stands on
    BoneNode_Z* Bone = nullptr; // and the bone of its skeleton (null: the node)
    f32 Extra = 0.0f;           // the record's further float field
    u32 DrawSwitch = 0;         // the draw switch word: non-zero, the prompt offers the button
    bool HasOffset = false;     // the offset is used
    Vec3f Offset{0.0f, 0.0f, 0.0f};
    u8 Disabled = 0;            // 1 while the item cannot be used (carried, hidden)
    bool Registered = false;    // handed to the prompt manager
};

// Hands the record to the level's prompt manager and marks it registered; a record without a
// node is left unregistered (the prompt steps are then skipped).
void ItemPromptRegister(ItemPrompt_G& prompt);
// Switches the item's prompt off (or on again): the record's Disabled and the registered
// prompt's hidden flag.
void ItemPromptSetDisabled(ItemPrompt_G& prompt, bool disabled);
