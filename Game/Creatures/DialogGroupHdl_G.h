// The handle of an in-game dialogue group, declared once here so that the creatures, which sit
// below the level records, can hold the dialogues they want and played last.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

DECLARE_HDL_Z(DialogGroup_G, BaseObject_ZHdl);
