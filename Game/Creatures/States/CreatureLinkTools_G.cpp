// The timed link and the smoothed approach that carry a creature onto a point: the parabolic arc
// from the air onto a perch, a rope or a ball, and the straight glide onto a bumper's link bone or
// a jump point. The rope and beam family owns them; until it lands they live here, in the form that
// family's rules give them.
#include <algorithm>
#include <cmath>

#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
// At or below this a duration or speed counts as none.
constexpr f32 LinkToolTiny = 1e-6f;
// The arc's apex over the higher of its ends, in the creature's heights.
constexpr f32 LinkToolApex = 0.8f;

f32 LinkToolHeight(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f;
}
f32 LinkToolLen(const Vec3f& v) { return std::sqrt(v * v); }
}  // namespace

void PST_TOOLS_CalcTimeForLink(CreaturesMove_G* c, const Vec3f& target) {
    const Vec3f s = c->GetPos(0);
    c->LinkStart = s;
    c->LinkTarget = target;
    const f32 apex = std::max(target.y, s.y) + LinkToolApex * LinkToolHeight(c);
    const f32 length = std::max(LinkToolLen(target - s), 0.5f * ((apex - target.y) + (apex - s.y)));
    const f32 speed = c->GetRunSpeed();
    // No run speed: the distance itself, a finite duration.
    c->LinkDuration = speed > LinkToolTiny ? length / speed : length;
}

void PST_TOOLS_UpdateTimeForLink(CreaturesMove_G* c, const Vec3f& target) {
    f32 u = c->LinkDuration > LinkToolTiny ? c->TimeInState / c->LinkDuration : 1.0f;
    if (u > 1.0f) u = 1.0f;
    c->LinkTarget = target;
    const Vec3f d = target - c->LinkStart;
    Vec3f p = c->LinkStart + Vec3f(d.x * u, 0.0f, d.z * u);
    const f32 h = LinkToolApex * LinkToolHeight(c) + std::max(c->LinkStart.y, target.y) - c->LinkStart.y;
    if (h > LinkToolTiny) {
        const f32 r = std::sqrt(std::max(0.0f, 1.0f - d.y / h));
        const f32 k = u * (1.0f + r) - 1.0f;
        p.y = c->LinkStart.y + h * (1.0f - k * k);
    } else {
        // No height to arc over: a straight line.
        p.y = c->LinkStart.y + d.y * u;
    }
    if (u >= 1.0f) p = target;
    c->SetMyPos(p, true, true, true);
}

void PST_ToolsInitSmoothPos(CreaturesMove_G* c, const Vec3f& target, bool takeSpeed) {
    if (takeSpeed) {
        c->LinkSpeed = LinkToolLen(c->TotalSpeed);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    c->LinkStart = c->GetPos(0);
    c->LinkTarget = target;
}

void PST_Tools_SmoothPos(CreaturesMove_G* c, f32 maxTime) {
    const f32 d = LinkToolLen(c->LinkTarget - c->LinkStart);
    const f32 t = d < maxTime * c->LinkSpeed ? d / c->LinkSpeed : maxTime;
    f32 u = t > LinkToolTiny ? c->TimeInState / t : 1.0f;
    if (!(u < 1.0f)) u = 1.0f;
    c->SetMyPos(c->LinkStart + (c->LinkTarget - c->LinkStart) * u, true, true, true);
}

f32 PST_Tools_DistToSmoothPos(CreaturesMove_G* c) { return LinkToolLen(c->GetPos(0) - c->LinkTarget); }
