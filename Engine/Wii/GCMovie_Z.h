// GCMovie_Z: the console's movie front end over the video codec.
#pragma once

#include "Engine/Runtime/Movie_Z.h"

class GCMovie_Z : public Movie_Z {};
