// CreaturesMove_G: the command table and the commands that move a creature to a position, wait,
// speak and start the list again. The steering step (GotoAbsPos) turns a target position into the
// pad's movement vector; the other moving commands end with it.
#include "Game/Creatures/CreaturesMove_G.h"

namespace {
// Horizontal steering towards command.Pos; true when arrived (Move and Stick null).
bool Steer(CreaturesMove_G* c, PCommand_Z& pad, const PCom_Z& command) {
    Vec3f d = command.Pos - c->GetCommandPosition();
    d.y = 0.0f;
    const f32 len2 = d.x * d.x + d.z * d.z;
    if (command.Precision >= 0.0f && len2 <= command.Precision * command.Precision) {
        pad.Move = VEC3F_NULL;
        pad.Stick = VEC3F_NULL;
        return true;
    }
    const f32 s = command.Speed > 0.1f ? command.Speed : 0.1f;
    if (len2 > 1e-6f) d = d * (1.0f / Sqrt(len2));
    pad.Move = d * s;
    pad.Stick = pad.Move;
    return false;
}

bool EndCommand(CreaturesMove_G* c) {
    ++c->CommandIndex;
    return true;
}

bool GotoAbsPos(CreaturesMove_G* c, f32, PCommand_Z& pad, PCom_Z& command) {
    // Ends on arrival so that what follows (a wait after a walk) runs in the same frame.
    return Steer(c, pad, command) ? EndCommand(c) : false;
}

bool GotoRelDir(CreaturesMove_G*, f32, PCommand_Z& pad, PCom_Z& command) {
    const f32 s = command.Speed > 0.1f ? command.Speed : 0.1f;
    pad.Move = Vec3f(command.Pos.x, 0.0f, command.Pos.z) * s;
    return false;
}

bool WaitFor(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z& command) {
    return c->CommandTime > command.Speed ? EndCommand(c) : false;
}

// Say, DoNothing: hold with a neutral pad, never end.
bool HoldNeutral(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&) { return false; }

bool Restart(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z&) {
    c->ReStartCommandStack();
    return true;
}
}  // namespace

// The rows whose commands need the scene (nodes, splines, the enemy agent) hold the frame with a
// neutral pad in this build.
const CommandFunc_G CommandFuncs[COMMAND_FUNC_COUNT] = {
    GotoAbsPos,  GotoRelDir,  HoldNeutral, WaitFor,     HoldNeutral, Restart,     HoldNeutral, HoldNeutral,
    HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral,
    HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral, HoldNeutral,
};
