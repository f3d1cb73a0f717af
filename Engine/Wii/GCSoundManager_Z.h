// GCSoundManager_Z: the console's sound manager on the audio voices.
#pragma once

#include "Engine/Runtime/SoundManager_Z.h"

class GCSoundManager_Z : public SoundManager_Z {};
