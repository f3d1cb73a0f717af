// CreaturesMove_G: the command table and the commands that move a creature to a position or a
// node, keep it away from a node, wait, speak and start the list again. The steering step
// (Steer) turns a target position into the pad's movement vector; the other moving commands end
// with it.
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/Creatures_G.h"

namespace AiCommand {
namespace {
f32 SpeedFactor(f32 s) { return s > 0.1f ? s : 0.1f; }
}  // namespace

bool Steer(CreaturesMove_G* c, PCommand_Z& pad, const PCom_Z& command) {
    const Vec3f d = Flat(command.Pos - c->GetCommandPosition());
    const f32 len2 = d.GetNorm2();
    if (command.Precision >= 0.0f && len2 <= command.Precision * command.Precision) {
        pad.Move = VEC3F_NULL;
        pad.Stick = VEC3F_NULL;
        return true;
    }
    pad.Move = Unit(d) * SpeedFactor(command.Speed);
    pad.Stick = pad.Move;
    return false;
}

bool End(CreaturesMove_G* c) {
    ++c->CommandIndex;
    return true;
}

Node_Z* ResolveNode(CreaturesMove_G* c, PCom_Z& command) {
    if (c->CommandIsNew) {
        if (command.Node.GetPtr()) {
            c->CommandNode = command.Node;
        } else {
            c->CommandNode = Node_ZHdl();
            c->UpdateFastPtrs();
            World_Z* world = nullptr;
            if (c->FastNode && gData.WorldMgr && c->FastNode->GetWorldId() >= 0)
                world = gData.WorldMgr->GetWorldPtr(c->FastNode->GetWorldId());
            if (world && command.Name[0]) c->CommandNode = world->GetNodeByName(Name_Z(command.Name));
        }
    }
    return c->CommandNode;
}

bool GotoAbsPos(CreaturesMove_G* c, f32, PCommand_Z& pad, PCom_Z& command) {
    // Ends on arrival so that what follows (a wait after a walk) runs in the same frame.
    return Steer(c, pad, command) ? End(c) : false;
}

bool GotoRelDir(CreaturesMove_G*, f32, PCommand_Z& pad, PCom_Z& command) {
    pad.Move = Vec3f(command.Pos.x, 0.0f, command.Pos.z) * SpeedFactor(command.Speed);
    return false;
}

bool GotoNode(CreaturesMove_G* c, f32, PCommand_Z& pad, PCom_Z& command) {
    Node_Z* node = ResolveNode(c, command);
    if (node && c->CommandIsNew) c->CommandWorkVec1 = node->GetWorldTranslation();
    if (!node) return End(c);
    command.Pos = node->GetWorldTranslation();
    // Beside a player the creature waits rather than pushing into it.
    Agent_Z* agent = node->GetAgent();
    if (agent && agent->HasFlag(KIND_PLAYER) && (command.Pos - c->GetCommandPosition()).GetNorm2() < 1.1f * 1.1f)
        return false;
    Steer(c, pad, command);
    return false;
}

bool WaitFor(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z& command) {
    return c->CommandTime > command.Speed ? End(c) : false;
}

bool HoldNeutral(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&) { return false; }

bool Restart(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z&) {
    c->ReStartCommandStack();
    return true;
}

bool AvoidNode(CreaturesMove_G* c, f32, PCommand_Z& pad, PCom_Z& command) {
    Node_Z* node = ResolveNode(c, command);
    if (!node) return End(c);
    const Vec3f p = c->GetCommandPosition();
    const Vec3f n = node->GetWorldTranslation();
    command.Pos = n;
    const Vec3f d = Flat(n - p);
    const f32 dist = d.GetNorm();
    if (dist < 0.05f) return false;
    pad.Move = VEC3F_NULL;
    // The creature jumps when its leader is off the ground.
    Agent_Z* agent = node->GetAgent();
    if (agent && agent->HasFlag(KIND_CREATURE))
        if (CreaturesMove_G* leader = static_cast<Creatures_G*>(agent)->GetCreatureMove())
            if (leader->GroundWork2 > 0.5f) pad.Button(PAD_JUMP).Down = 1;
    const f32 radius = command.Precision;
    if (dist < radius) {
        const Vec3f f = Unit(Flat(node->GetWorldForward()));
        const Vec3f e = Flat(n + f * radius - p);
        pad.Move = e.GetNorm() < 1.0f ? f : Unit(f * 0.75f + Unit(e) * 0.25f);
    }
    const f32 group = command.Param;
    if (group > 0.0f) {
        // Every runner of this command counts, the creature itself included: the cost grows with
        // the square of the runners.
        Vec3f sum = VEC3F_NULL;
        s32 count = 0;
        for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) {
            Creatures_G* a = Creatures_G::GetIndAgent(i);
            CreaturesMove_G* m = a ? a->GetCreatureMove() : nullptr;
            Node_Z* an = a ? static_cast<Node_Z*>(a->GetNode()) : nullptr;
            if (!m || !an || (an->GetFlag() & NODE_HIDDEN)) continue;
            if (m->CommandIndex < 0 || m->CommandIndex >= m->CommandStack.GetSize()) continue;
            if (m->CommandStack[m->CommandIndex].Type != COMMAND_AVOID_NODE) continue;
            sum += an->GetWorldTranslation();
            ++count;
        }
        if (count > 0) {
            const Vec3f g = Flat(sum * (1.0f / static_cast<f32>(count)) - p);
            const f32 gl = g.GetNorm();
            if (gl > group * 0.5f) pad.Move = Unit(pad.Move + (gl > 1.0f ? g * (1.0f / gl) : g));
        }
    }
    pad.Move = pad.Move * SpeedFactor(command.Speed);
    return false;
}

bool DoNothing(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&) { return false; }
}  // namespace AiCommand

// Rows 19 to 23 are the scripted behaviours (the raft racer, the wanderers, the throwing guards,
// the respawn and the swatter: CreaturesMoveScriptedCommands_G.cpp).
const CommandFunc_G CommandFuncs[COMMAND_FUNC_COUNT] = {
    AiCommand::GotoAbsPos,  AiCommand::GotoRelDir,   AiCommand::GotoNode,     AiCommand::WaitFor,
    AiCommand::HoldNeutral, AiCommand::Restart,      AiCommand::AvoidNode,    AiCommand::FollowSpline,
    AiCommand::FollowSplineConstraint,               AiCommand::GoRound,      AiCommand::GoLine,
    AiCommand::GoSquare,    AiCommand::DontMove,     AiCommand::DoNothing,    AiCommand::StayAttack,
    AiCommand::Chase,       AiCommand::ChaseOnSpline, AiCommand::Hide,        AiCommand::Thief,
    AiCommand::RaceRaft,    AiCommand::WanderingSpline, AiCommand::ThrowingGuard, AiCommand::RespawnOnSpline,
    AiCommand::Tapette,
};
