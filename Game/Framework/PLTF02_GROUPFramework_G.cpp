// PLTF02_GROUP (its file reaches the script manager's platform clock): the registration and its synchronisation with the shared clock.
#include "Game/Items/PLTF02_GROUP.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/ItemTrace_G.h"

f32 PLTF02_GROUP::animDefaultDuration = -1.0f;
bool PLTF02_GROUP::lengthReported = false;

void PLTF02_GROUP::InitClass() {
    AnimatedAgent_Z::InitClass();
    PLTF02_GROUP temp;
}

void PLTF02_GROUP::RegisterWithGame(Game_ZHdl& game) {
    AnimatedAgent_Z::RegisterWithGame(game);
    if (animDefaultDuration < 0.0f) {
        const Animation_ZHdl anim = GetAnimation(0);
        if (const Animation_Z* a = static_cast<const Animation_Z*>(anim.GetPtr())) {
            // The clock divides by the length: one of 0 or less is never the shared one.
            if (a->Duration > 0.0f) {
                animDefaultDuration = a->Duration;
                if (ScriptManager_G* s = ScriptManager_G::Get()) s->PlatformAnimLength = a->Duration;
            } else if (!lengthReported) {
                lengthReported = true;
                ExceptionFonc_Z("Duration > 0", __FILE__, __LINE__,
                                "PLTF02_GROUP: animation 0 without length, not the platforms' shared length", 0);
            }
        }
    }
    SetSynchroAnim();
}

void PLTF02_GROUP::SetSynchroAnim() {
    const Animation_ZHdl anim = GetAnimation(0);
    const Animation_Z* a = static_cast<const Animation_Z*>(anim.GetPtr());
    if (!a) return;
    const ScriptManager_G* s = ScriptManager_G::Get();
    f32 t = s ? s->PlatformPhaseTime : 0.0f;
    if (t > a->Duration) t -= a->Duration;
    SeqAnim_Z entry;
    entry.Anim = anim;
    entry.EndMessage = 0;
    entry.EndMessageParam = 0.0f;
    entry.BlendFactor = 0.1f;
    entry.TransSpeed = 1.0f;
    entry.StartTime = t;
    entry.Smooth = false;
    entry.NoLoop = false;
    entry.Speed = 1.0f;
    SetSeq(entry, 0);
    SynchroTime = t;
    ItemTrace("GROUPSYNC", static_cast<Node_Z*>(GetNode()), static_cast<s32>(t * 1000.0f + 0.5f));
}

void PLTF02_GROUP::Suspend() {
    AnimatedAgent_Z::Suspend();
    // The clipping suspends an unseen group on every frame: traced when it stops.
    if (!(AgentFlags & PLATFORM_GROUP_RESYNC)) ItemTrace("GROUPSUSPEND", static_cast<Node_Z*>(GetNode()));
    AgentFlags |= PLATFORM_GROUP_RESYNC;
}

void PLTF02_GROUP::Restore() {
    AnimatedAgent_Z::Restore();
    if (!(AgentFlags & PLATFORM_GROUP_RESYNC)) return;
    SetSynchroAnim();
    AgentFlags &= ~PLATFORM_GROUP_RESYNC;
}
