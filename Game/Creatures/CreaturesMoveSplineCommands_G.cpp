// CreaturesMove_G: the commands that walk a creature along a spline: FollowSpline walks it to the
// end and stands there, FollowSplineConstraint laps it with a look-ahead that grows with its speed.
// Both work in the spline node's local space, search the nearest point only inside a window ahead
// of the progress made (so the progress never goes back), and glide a random wander offset.
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/StateToolsQueries_G.h"

namespace AiCommand {
namespace {
// The window and the look-ahead of FollowSpline, in the spline's units.
constexpr f32 FOLLOW_AHEAD = 5.0f;
// A wander segment lasts 3 s.
constexpr f32 WANDER_TIME = 3.0f;
// Below this the spline has no length to follow.
constexpr f32 MIN_SPLINE_LENGTH = 1e-6f;
}  // namespace

Spline_Z* NodeSpline(Node_Z* node) {
    if (!node) return nullptr;
    Spline_Z* s = dynamic_cast<Spline_Z*>(node->GetObject(true));
    if (!s || s->GetNbSegments() == 0 || !(s->GetTotalLength() >= MIN_SPLINE_LENGTH)) return nullptr;
    return s;
}

void SplineSetUp(CreaturesMove_G* c, PCom_Z& command) {
    c->CommandWork[3] = command.Precision;
    c->CommandWork[2] = 0.0f;
    c->CommandWorkVec1 = VEC3F_NULL;
    c->CommandWorkVec2 = VEC3F_NULL;
    c->CommandWork[0] = 0.0f;
    ResolveNode(c, command);
}

f32 NearestRatio(const Spline_Z& spline, const Vec3f& q, f32 from, f32 window) {
    const f32 to = from + window;
    // Only the window's segments can hold a ratio in it; the first sample past its end is still
    // seen, as a search over every segment would.
    const s32 first = spline.GetSplineId(from < 0.0f ? 0.0f : from);
    const s32 last = spline.GetSplineId(to > 1.0f ? 1.0f : to) + 1;
    f32 distance = 0.0f;
    u32 segment = 0;
    Vec3f direction;
    spline.GetTrackRatioFromNearestPoint(q, distance, segment, direction, first, last, 5, from, to);
    const s32 found = static_cast<s32>(segment);
    return spline.GetTrackRatioFromNearestPoint(q, distance, segment, direction, found, found + 1, 20, from, to);
}

Vec3f Wander(CreaturesMove_G* c, f32 dt) {
    c->CommandWork[2] -= dt;
    if (c->CommandWork[2] <= 0.0f) {
        c->CommandWork[2] = WANDER_TIME;
        c->CommandWorkVec2 = c->CommandWorkVec1;
        const f32 a = c->CommandWork[3];
        const f32 x = a * (2.0f * Random() - 1.0f);
        const f32 y = a * (2.0f * Random() - 1.0f);
        const f32 z = a * (2.0f * Random() - 1.0f);
        c->CommandWorkVec1 = Vec3f(x, y, z);
    }
    const f32 k = c->CommandWork[2] / WANDER_TIME;
    return c->CommandWorkVec1 * (1.0f - k) + c->CommandWorkVec2 * k;
}

namespace {
// The creature's position in the spline node's space.
Vec3f LocalPosition(CreaturesMove_G* c, Node_Z* node) { return node->GetInverseWorldMatrix() * c->GetCommandPosition(); }
}  // namespace

bool FollowSpline(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, PCom_Z& command) {
    if (c->CommandIsNew) SplineSetUp(c, command);
    Node_Z* node = c->CommandNode;
    Spline_Z* spline = NodeSpline(node);
    if (!spline) return End(c);
    const f32 inv = 1.0f / spline->GetTotalLength();
    f32 r = NearestRatio(*spline, LocalPosition(c, node), c->CommandWork[0], FOLLOW_AHEAD * inv);
    if (r > c->CommandWork[0])
        c->CommandWork[0] = r;
    else
        r = c->CommandWork[0];
    // Closer than the look-ahead to the end, the creature aims at the end.
    f32 t = r + FOLLOW_AHEAD * inv;
    if (t > 1.0f) t = 1.0f;
    if (t + FOLLOW_AHEAD * inv > 1.0f) t = 1.0f;
    if (t < 0.0f) t = 0.0f;
    Vec3f aim;
    spline->GetValueOnTrack(t, aim);
    aim += Wander(c, dt);
    command.Precision = t >= 1.0f ? 0.2f : -10.0f;
    command.Pos = node->GetWorldMatrix() * aim;
    Steer(c, pad, command);
    return false;
}

f32 LoopLookAhead(const CreaturesMove_G* c, f32 length) {
    f32 l = 0.5f + 0.5f * c->VerySmoothSpeedLength;
    if (l > 3.0f) l = 3.0f;
    if (l > 0.2f * length) l = 0.2f * length;
    return l;
}

bool LoopedSplineAim(CreaturesMove_G* c, f32 dt, PCom_Z& command) {
    Node_Z* node = c->CommandNode;
    Spline_Z* spline = NodeSpline(node);
    if (!spline) return false;
    const f32 length = spline->GetTotalLength();
    const f32 inv = 1.0f / length;
    const f32 ahead = LoopLookAhead(c, length) * inv;
    f32 r = NearestRatio(*spline, LocalPosition(c, node), c->CommandWork[0], ahead);
    if (r > c->CommandWork[0])
        c->CommandWork[0] = r;
    else
        r = c->CommandWork[0];
    // Near the end the progress goes on from the start: the next lap.
    if (c->CommandWork[0] + ahead > 1.0f) c->CommandWork[0] -= 1.0f;
    f32 t = r + ahead;
    if (t > 1.0f) t -= 1.0f;
    if (t + ahead > 1.0f) t -= 1.0f;
    if (t < 0.0f) t = 0.0f;
    Vec3f aim;
    spline->GetValueOnTrack(t, aim);
    aim += Wander(c, dt);
    f32 arrive = 0.5f * ahead * length;
    if (arrive < 0.1f) arrive = 0.1f;
    if (arrive > 1.0f) arrive = 1.0f;
    command.Precision = t >= 1.0f ? arrive : -10.0f;
    command.Pos = node->GetWorldMatrix() * aim;
    return true;
}

bool FollowSplineConstraint(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, PCom_Z& command) {
    if (c->CommandIsNew) SplineSetUp(c, command);
    if (CommandsFrozen() || !PST_TOOLS_IsCloseEnemyNb(c, COMMAND_ACTIVE_RANK)) return false;
    if (!LoopedSplineAim(c, dt, command)) return false;
    Steer(c, pad, command);
    return false;
}
}  // namespace AiCommand
