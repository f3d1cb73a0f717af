// The items' action prompts handed to the interface's prompt manager.
#include "Game/Items/ItemPrompt_G.h"

#include "Game/Interface/ActionHelper_G.h"

void ItemPromptRegister(ItemPrompt_G& prompt) {
    if (!prompt.Node.GetPtr()) return;
    ActionHelperRecord_G record;
    record.Node = prompt.Node;
    ActionHelper_G::AddActionHelper(record);
    prompt.Registered = true;
}
