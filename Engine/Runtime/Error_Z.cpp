// Error scopes.
#include "Engine/Runtime/Error_Z.h"

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

Error_Z::Error_Z(u64 flags, const char* from) : m_Flags(flags) {
    gData.ErrorFlags |= flags;
    if (from && *from) m_Text.Sprintf(" From %s", from);
}

Error_Z::~Error_Z() {
    // The text may hold a file name: never use it as a format.
    Console_Z::PopErrorString(gData.ErrorFlags, "%s", m_Text.Get());
    gData.ErrorFlags &= ~m_Flags;
}
