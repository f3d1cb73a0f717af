// The text of a text id for the interface (items, info texts, buttons and dialogs): the current
// language's text; a negative id is no text (""), text 0 is the empty text every table defines.
// An id of 1 or more that the current table lacks answers a visible placeholder "#" and the id,
// reported on the console once per id and language. TT is unchanged. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Never null. The placeholder lives in a buffer the next call may overwrite.
const char* InterfaceText(s32 id);
// How many missing texts were reported; ResetInterfaceTextReports forgets them (tests).
s32 InterfaceTextReports();
void ResetInterfaceTextReports();
