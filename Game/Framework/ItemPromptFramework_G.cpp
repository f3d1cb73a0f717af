// The items' action prompts handed to the interface's prompt manager (ActionHelper_G): the
// record built from the prompt defaults, and the item's switch reaching the prompt's Hidden.
#include "Game/Items/ItemPrompt_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Interface/ActionHelper_G.h"

void ItemPromptRegister(ItemPrompt_G& prompt) {
    if (!prompt.Node.GetPtr()) return;
    ActionHelper_G* helpers = ActionHelper_G::Get();
    if (!helpers) return;
    ActionHelperInfos info;
    info.Node = prompt.Node;
    info.Bone = prompt.Bone;
    info.UseOffset = prompt.HasOffset ? 1 : 0;
    if (prompt.HasOffset) info.Offset = prompt.Offset;
    if (prompt.Extra > 0.0f) info.PullToCamera = prompt.Extra;
    // A catapult's prompt, and those whose draw switch is set, offer the button.
    info.ShowButton = (prompt.Kind == 1 || prompt.DrawSwitch != 0) ? 1u : 0u;
    info.Hidden = prompt.Disabled;
    if (!helpers->AddActionHelper(info)) return;
    prompt.Registered = true;
}

void ItemPromptSetDisabled(ItemPrompt_G& prompt, bool disabled) {
    prompt.Disabled = disabled ? 1 : 0;
    if (!prompt.Registered) return;
    ActionHelper_G* helpers = ActionHelper_G::Get();
    const Node_Z* node = static_cast<const Node_Z*>(prompt.Node.GetPtr());
    if (!helpers || !node) return;
    const Vec3f offset = prompt.HasOffset ? prompt.Offset : Vec3f(0.0f, 0.0f, 0.0f);
    if (ActionHelperInfos* info = helpers->GetActionHelper(node, offset)) info->Hidden = prompt.Disabled;
}
