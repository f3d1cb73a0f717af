// The items' lines of the program's frame trace (the launcher's --trace FILE): one line for each
// thing an item does that a scripted run checks, "<frame> ITEM <EVENT> <node> <x> <y> <z> <value>",
// the frame the retrace count, the node by its name's text (or "#XXXXXXXX", its name's identifier),
// where the node is and a value (-1 when the event has none). The events: COLLECTED (a collectable
// taken), REFUSED (its refusal feedback starts: the player may not take it), MAGNET (it starts
// flying to a player), BROKEN (a breakable broken, outside the restore form), SWITCH (a switch
// moved, the value its new position; then SHOWN, the animation its figure plays for it, -1 when
// its figure has none), FIRED (a breakable container fired), REPLACED (the
// pooled item standing in a fired container's place, where it stands); a carried item's TAKEN,
// LETGO, LIT (the chili's fuse), BLACK and WHITE (its blinking), LANDED, EXPLODED, VANISHED,
// RETURNED (also a walking ball back at its start), and BLAST for a creature its explosion reached;
// BURST, a walking ball bursting when its rider left it; PERCH, the animation a jump point's
// animated object starts for a hero landing on it or jumping off (the value its number);
// GROUPSYNC, a platform group put in step with the level's platform clock (the value the time its
// animation starts at, ms), and GROUPSUSPEND, a group stopped by the clipping (unseen or far);
// RESTORED, a saved collectable taken or a saved breakable broken, put back so when the level's
// objects are set from the loaded save; LIFT, the push-lift station's lift started on to its next
// stage's height or put back down (the value the stages taken, 0 when put down); STARTACTION, a raft
// ride's start action started as its ghost passes it, and STARTREWOUND, one rewound at the ride's
// set-up (the value its index). Off (no sink) it costs a test of a pointer; on,
// it allocates nothing. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Node_Z;

using ItemTraceSink_G = void (*)(const char* line);
// Set by the player services to the frame trace's sink (null: no trace).
extern ItemTraceSink_G gItemTraceSink;

// The line of one event (nothing without a sink).
void ItemTrace(const char* event, const Node_Z* node, s32 value = -1);
