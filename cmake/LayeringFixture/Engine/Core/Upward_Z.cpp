// A Core file that includes from above it: the layering check must refuse it.
#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Platform/OS/OS.h"
