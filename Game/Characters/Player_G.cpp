// Player_G: the playable character's agent (least form, see the header).
#include "Game/Characters/Player_G.h"
