// The items' trace lines.
#include "Game/Items/ItemTrace_G.h"

#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"
#include "Platform/VI/VI.h"

ItemTraceSink_G gItemTraceSink = nullptr;

void ItemTrace(const char* event, const Node_Z* node, s32 value) {
    if (!gItemTraceSink || !event) return;
    char id[16];
    const char* name = node && gGlobals.ClassMgr ? gGlobals.ClassMgr->GetNameStrFromId(node->GetName()) : nullptr;
    // Without a name text the identifier stands in as eight hex digits; a null node gives
    // #00000000.
    if (!name || !*name) {
        std::snprintf(id, sizeof id, "#%08X", node ? static_cast<unsigned>(node->GetName().ID) : 0u);
        name = id;
    }
    const Vec3f at = node ? node->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
    char line[160];
    // The precisions cap the event at 15 characters and the name at 40, and snprintf cuts the
    // whole line at 159.
    std::snprintf(line, sizeof line, "%u ITEM %.15s %.40s %.4f %.4f %.4f %d", static_cast<unsigned>(VIGetRetraceCount()), event, name,
                  double(at.x), double(at.y), double(at.z), static_cast<int>(value));
    // The line lives on this stack frame, so a sink must copy what it wants to keep.
    gItemTraceSink(line);
}
