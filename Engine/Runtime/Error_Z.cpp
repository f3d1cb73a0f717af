// Error scopes.
#include "Engine/Runtime/Error_Z.h"

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Core/Globals_Z.h"

Error_Z::Error_Z(u64 flags, const char* from) : m_Flags(flags) {
    gGlobals.ErrorFlags |= flags;
    if (from && *from) m_Text.Sprintf(" From %s", from);
}

Error_Z::~Error_Z() {
    // The text may hold a file name: never use it as a format.
    Console_Z::PopErrorString(gGlobals.ErrorFlags, "%s", m_Text.Get());
    gGlobals.ErrorFlags &= ~m_Flags;
}
