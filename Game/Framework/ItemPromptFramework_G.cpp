// The items' action prompts handed to the interface's prompt manager.
#include "Game/Items/ItemPrompt_G.h"

#include "Game/Interface/ActionHelper_G.h"

void ItemPromptRegister(ItemPrompt_G& prompt) {
    if (!prompt.Node.GetPtr()) return;
    ActionHelperRecord_G record;
    record.Node = prompt.Node;
    record.Bone = prompt.Bone;
    record.HasOffset = prompt.HasOffset;
    record.Offset = prompt.Offset;
    ActionHelper_G::AddActionHelper(record);
    prompt.Registered = true;
}
