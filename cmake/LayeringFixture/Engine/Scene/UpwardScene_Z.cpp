// A Scene file that includes the renderer, a layer above it: the layering check must refuse it.
#include "Engine/Core/Name_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
