// Animation_ZHdl: the handle of a skeletal animation, for code that holds animations without
// reading them (the message records).
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

DECLARE_HDL_Z(Animation_Z, ResourceObject_ZHdl);
