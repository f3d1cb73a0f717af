// The items' trace lines.
#include "Game/Items/ItemTrace_G.h"

#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Platform/VI/VI.h"

ItemTraceSink_G gItemTraceSink = nullptr;

void ItemTrace(const char* event, const Node_Z* node, s32 value) {
    if (!gItemTraceSink || !event) return;
    char id[16];
    const char* name = node && gGlobals.ClassMgr ? gGlobals.ClassMgr->GetNameStrFromId(node->GetName()) : nullptr;
    if (!name || !*name) {
        std::snprintf(id, sizeof id, "#%08X", node ? static_cast<unsigned>(node->GetName().ID) : 0u);
        name = id;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%u ITEM %s %s %d", static_cast<unsigned>(VIGetRetraceCount()), event, name, static_cast<int>(value));
    gItemTraceSink(line);
}
