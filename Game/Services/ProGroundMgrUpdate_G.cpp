// ProGroundMgr_G: the frame step: the objects taken back, the grid points of the neighbourhood
// placed, the fade (see the header).
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Services/ProGroundMgr_G.h"

namespace {
// How far behind a side plane an object may stand and still be kept.
constexpr f32 kGroundSideMargin = -1.0f;
// The frustum's box is widened by this on each side before the neighbourhood is clipped to it.
constexpr f32 kGroundBoxMargin = 2.0f / 3.0f;
// The jitter of a grid point along one axis, from four bits of its hash: -0.7125 to +0.71175.
inline f32 GroundJitter(u32 bits) { return ProGroundMgr_G::kStep * (0.0633f * static_cast<f32>(bits & 15) - 0.475f); }
// Floor, not truncation, keeps the grid even across zero: -0.5 gives index -1, where truncation
// would give 0. The factor 2/3 is the inverse of the 1.5 step.
inline s32 GroundGridIndex(f32 v) { return static_cast<s32>(std::floor(v * (2.0f / 3.0f))); }
}  // namespace

// Bits 0 to 3 shift x and bits 4 to 7 shift z. The shift stays under half a step (0.75), so
// CellRow rounds the sample back to its own grid point and neighbouring samples cannot change
// places.
Vec3f ProGroundMgr_G::SamplePoint(f32 x, f32 z) {
    const u32 hash = Hash(x, z);
    return Vec3f(x + GroundJitter(hash), 0.0f, z + GroundJitter(hash >> 4));
}

void ProGroundMgr_G::Update(f32) {
    if (LinkedObjects.GetSize() == 0) return;
    Viewport = gData.MainRdr && FirstVp >= 0 && FirstVp < Renderer_Z::NbViewports ? gData.MainRdr->GetViewport(FirstVp) : nullptr;
    const Node_Z* camera = Viewport ? static_cast<const Node_Z*>(Viewport->GetCamera()) : nullptr;
    World = GetGameWorld();
    if (!camera || !World) return;
    // The camera position, the world and the viewport must be set before Step, which reads them
    // through InView and GetAltAndFlags. On the early returns above, objects already placed stay
    // as they are.
    CameraPos = camera->GetWorldTranslation();
    Step();
    TraceStep();
}

// d is the offset from the camera, not a world position.
bool ProGroundMgr_G::InView(const Vec3f& d) const {
    // Negated so that a NaN offset counts as out of view.
    if (!(d.x * d.x + d.y * d.y + d.z * d.z <= kRadius2)) return false;
    if (!Viewport) return true;
    for (s32 i = 0; i < 4; ++i) {
        const Vec3f& n = Viewport->GetSideNormal(i);
        if (d.x * n.x + d.y * n.y + d.z * n.z < kGroundSideMargin) return false;
    }
    return true;
}

void ProGroundMgr_G::SetAlpha(ProGroundObject_G& o, f32 alpha) {
    const Node_Z* node = o.Node;
    ObjectDatas_Z* data = node ? node->GetObjectDatas() : nullptr;
    if (!data) return;
    // The colour is read, changed and written back so that only its alpha differs.
    Color c = data->GetDfltColor();
    c.a = alpha;
    data->SetDfltColor(c);
}

void ProGroundMgr_G::TakeBack(ProGroundObject_G& o) {
    o.Placed = 0;
    // The cell is found again from o.Pos, so Pos must still be the sample the object was placed
    // on. Step takes objects back before it queries any sample, while the cell still belongs to
    // that one.
    CellOf(o.Pos).Occupied = 0;
    SetAlpha(o, 0.0f);
    if (Node_Z* node = o.Node) node->Hide(false);
    if (Agent_Z* agent = o.Agent) {
        // The two flags are swapped before Suspend, the mirror of Place, which swaps them back
        // before Restore.
        agent->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        agent->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        agent->Suspend();
    }
}

// Shows and poses the object but leaves Placed, Occupied and the alpha to Step.
void ProGroundMgr_G::Place(ProGroundObject_G& o, const Vec3f& p, GROUNDINFO& cell, u32 hash) {
    Agent_Z* agent = o.Agent;
    Node_Z* node = o.Node;
    if (agent) {
        if (agent->ScriptFlags() & AGENT_FLAG_PLAY_ANIM)
            if (PlayAnim_Z* player = agent->GetAnimPlayer()) player->Reset();
    }
    if (node) node->UnHide(false);
    if (agent) {
        agent->DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        agent->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        agent->Restore();
    }
    // Later frames measure the fade and the view test from this position, and TakeBack finds the
    // cell by it.
    o.Pos = p;
    if (node) {
        // Turn uses bits 8 to 11, apart from the jitter's bits, so the angle is not tied to the
        // shift. A value of 5 turns the object by about 2.09 radians.
        const Quat rot = Quat(VEC3F_UP, cell.Normal) * Quat(Turn(hash), VEC3F_UP);
        node->SetFromWorldTransRot(p, rot);
        node->Changed();
        node->Update();
    }
    LightObject(o, p);
}

// Taking back comes first, so the objects and cells it frees can be used again in the same frame.
void ProGroundMgr_G::Step() {
    // Taking back what left the neighbourhood or the view; fading what stays.
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i) {
        ProGroundObject_G& o = LinkedObjects[i];
        if (!o.Placed) continue;
        const Vec3f d = o.Pos - CameraPos;
        if (InView(d))
            SetAlpha(o, Fade(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)));
        else
            TakeBack(o);
    }
    // Placing on the grid points of the neighbourhood within the view's box.
    f32 x0 = CameraPos.x - kRadius, x1 = CameraPos.x + kRadius;
    f32 z0 = CameraPos.z - kRadius, z1 = CameraPos.z + kRadius;
    if (Viewport) {
        const Vec3f& lo = Viewport->GetBoxMin();
        const Vec3f& hi = Viewport->GetBoxMax();
        // The box can only narrow the square around the camera. If the two do not meet, the first
        // index can pass the last and the loops place nothing.
        if (x0 < lo.x - kGroundBoxMargin) x0 = lo.x - kGroundBoxMargin;
        if (x1 > hi.x + kGroundBoxMargin) x1 = hi.x + kGroundBoxMargin;
        if (z0 < lo.z - kGroundBoxMargin) z0 = lo.z - kGroundBoxMargin;
        if (z1 > hi.z + kGroundBoxMargin) z1 = hi.z + kGroundBoxMargin;
    }
    // With the camera at x = 1 and no clipping, -3.5 to 5.5 gives the indices -3 to 3, the grid
    // points -4.5 to 4.5.
    const s32 ix0 = GroundGridIndex(x0), ix1 = GroundGridIndex(x1);
    const s32 iz0 = GroundGridIndex(z0), iz1 = GroundGridIndex(z1);
    for (s32 ix = ix0; ix <= ix1; ++ix)
        for (s32 iz = iz0; iz <= iz1; ++iz) {
            const f32 x = static_cast<f32>(ix) * kStep, z = static_cast<f32>(iz) * kStep;
            const u32 hash = Hash(x, z);
            Vec3f p = SamplePoint(x, z);
            const f32 hx = p.x - CameraPos.x, hz = p.z - CameraPos.z;
            // This flat test needs no ground height, so far samples cost no rays. It also protects
            // the cache: samples that pass lie at most 9 apart on each axis, while cells repeat
            // only every 12, so no two of them share a cell.
            if (hx * hx + hz * hz > kRadius2) continue;
            GROUNDINFO* cell = nullptr;
            if (GetAltAndFlags(p, &cell) || !cell) continue;
            // The query may have left its ray's starting height in p.y, and a cached answer leaves
            // it at 0, so the height is taken from the cell in both cases.
            p.y = cell->Pos.y;
            const Vec3f d = p - CameraPos;
            // The view test is repeated in three dimensions now that the height is known; ground
            // far below the camera fails here.
            if (!InView(d)) continue;
            ProGroundObject_G* free = nullptr;
            for (s32 i = 0; i < LinkedObjects.GetSize() && !free; ++i)
                if (!LinkedObjects[i].Placed && LinkedObjects[i].Kind == cell->Kind) free = &LinkedObjects[i];
            // With every object of this kind in use the point stays empty, and it is tried again
            // on later frames.
            if (!free) continue;
            Place(*free, p, *cell, hash);
            // Both marks go on together: Placed keeps the object out of the search above, and
            // Occupied makes GetAltAndFlags refuse this sample until TakeBack clears it.
            free->Placed = 1;
            cell->Occupied = 1;
            SetAlpha(*free, Fade(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)));
        }
}
