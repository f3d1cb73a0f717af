// ObjectMove_Z: the base integration and the timed goto path.
#include <cmath>

#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Spline_Z.h"

namespace {
// Bits ComputeNewPos clears at the start of every move.
constexpr u64 FrameBits = MOVE_FLAG_FRAME_1 | MOVE_FLAG_FRAME_2 | MOVE_FLAG_LINK_ROTATED | MOVE_FLAG_FRAME_100 |
                          MOVE_FLAG_FRAME_200 | MOVE_FLAG_FRAME_RESULTS;
// Bits Abort clears.
constexpr u64 AbortBits = MOVE_FLAG_GOTO_ANY | MOVE_FLAG_LIVE_TIME;
}  // namespace

void ObjectMove_Z::ComputeNewPos(const Vec3f& curPos, Vec3f& newPos, Vec3f& dir, f32 dt, s32) {
    // MOVE_FLAG_LINK_ROTATED is among these bits, so a link's rotation counts for one move unless
    // GetCollisionNodeDepl sets it again.
    Flags &= ~FrameBits;
    if (Flags & MOVE_FLAG_GOTO_ANY) {
        ComputeGotoPos(curPos, newPos, dir, dt);
        return;
    }
    newPos = curPos + Speed * dt;
    const Node_Z* n = Node;
    dir = n ? n->GetWorldForward() : Vec3f(0.0f, 0.0f, 1.0f);
}

void ObjectMove_Z::ComputeGotoPos(const Vec3f& curPos, Vec3f& newPos, Vec3f& dir, f32 dt) {
    // A path ends over two calls. The one that reaches the end sets Elapsed to -1 and still sends
    // a step; the next sees the negative value and calls Abort. This needs dt below 1, since dt is
    // added to the -1 as well: with 0.5 it stands at -0.5.
    const bool finishing = Goto.Elapsed < 0.0f;
    f32 t;
    if (finishing) {
        t = 1.0f;
    } else if (!(Goto.Duration > 0.0f) || !std::isfinite(Goto.Duration)) {
        // A path without a usable duration ends at once rather than dividing by it.
        t = 1.0f;
    } else {
        t = Goto.Elapsed / Goto.Duration;
    }
    if (t >= 1.0f) {
        Goto.Elapsed = -1.0f;
        t = 0.999999f;
    } else if (t < 0.001f) {
        t = 0.001f;
    }

    f32 length = 0.0f;
    const Node_Z* splineNode = Goto.SplineNode;
    const Object_Z* obj = splineNode ? splineNode->GetObject() : nullptr;
    const Spline_Z* spline = (obj && obj->GetType() == OBJ_SPLINE) ? static_cast<const Spline_Z*>(obj) : nullptr;
    if (splineNode) {
        if (spline) length = spline->GetValueOnTrack(Goto.SplineNode, t, newPos);
        if (Flags & MOVE_FLAG_GOTO_FADE) {
            // The offset fades out over the first second; a path at its end has none left.
            const f32 e = Goto.Elapsed < 0.0f ? 1.0f : (Goto.Elapsed < 1.0f ? Goto.Elapsed : 1.0f);
            // At 0.25 s three quarters of the offset are still subtracted, at 1 s none.
            newPos -= Goto.Offset * (1.0f - e);
        } else if (Flags & MOVE_FLAG_GOTO_OFFSET) {
            newPos -= Goto.Offset;
        }
        if (!(Flags & MOVE_FLAG_GOTO_SEGMENT) && spline && spline->GetSplineId(t) != 0) {
            // The flag works as a latch: the segment message is not repeated on later steps while
            // it is set.
            Flags |= MOVE_FLAG_GOTO_SEGMENT;
            SendToAgent(MOVE_MSG_GOTO_SEGMENT, MOVE_MSG_NO_VALUE);
        }
    } else {
        // A cubic in nested form: t = 0 would give A0 and t = 1 the sum of the four coefficients.
        newPos = ((Goto.A3 * t + Goto.A2) * t + Goto.A1) * t + Goto.A0;
        length = Spline_Z::CalcSplineLen(Goto.A3, Goto.A2, Goto.A1, Goto.A0, t);
    }

    if (Flags & MOVE_FLAG_GOTO_DIR) {
        dir = newPos - curPos;
        // A step of zero length has no direction, and normalizing it would divide by zero.
        if (dir.GetNorm2() > 0.0f) dir.Normalize();
        else dir = Vec3f(0.0f, 0.0f, 0.0f);
    } else {
        Quat q = Goto.Q0;
        // Spherical interpolation from Q0 to Q1. InvSinTheta must hold 1 / sin(Theta) for the
        // weights to run from 1 and 0 to 0 and 1. A zero Theta has no such inverse, and Q0 is used
        // as it is.
        if (Goto.Theta != 0.0f) {
            const f32 a = O_Sin((1.0f - t) * Goto.Theta) * Goto.InvSinTheta;
            const f32 b = O_Sin(t * Goto.Theta) * Goto.InvSinTheta;
            q = Quat(Goto.Q0.w * a + Goto.Q1.w * b, Goto.Q0.x * a + Goto.Q1.x * b, Goto.Q0.y * a + Goto.Q1.y * b,
                     Goto.Q0.z * a + Goto.Q1.z * b);
        }
        dir = q * Vec3f(0.0f, 0.0f, 1.0f);
    }

    Goto.Elapsed += dt;
    if (finishing) Abort();
    else SendToAgent(MOVE_MSG_GOTO_STEP, length);
}

// The end messages go out while the flags and the goal are still set. A new path started from
// inside one of them would be wiped by the clearing that follows.
void ObjectMove_Z::Abort() {
    if (Flags & MOVE_FLAG_GOTO_ANY) {
        SendToAgent(MOVE_MSG_GOTO_END, MOVE_MSG_NO_VALUE);
        const Node_Z* goal = Goto.GoalNode;
        Agent_Z* goalAgent = goal ? static_cast<Agent_Z*>(goal->GetAgent()) : nullptr;
        // The goal's agent hears of the arrival too, but only while both agents resolve.
        if (Agent_Z* own = Agent; own && goalAgent) own->Send(MOVE_MSG_GOTO_END, goalAgent, MOVE_MSG_NO_VALUE);
    }
    if (Flags & MOVE_FLAG_LIVE_TIME) SendToAgent(MOVE_MSG_LIVE_END, MOVE_MSG_NO_VALUE);
    Flags &= ~AbortBits;
    Speed = Vec3f(0.0f, 0.0f, 0.0f);
    LastAccel = Vec3f(0.0f, 0.0f, 0.0f);
    Goto.SplineNode = Node_ZHdl();
    Goto.GoalNode = Node_ZHdl();
}
