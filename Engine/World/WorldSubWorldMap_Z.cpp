// World_Z: the sub-world streaming map, a debug overlay drawn over the viewport. The map is seen
// from above, centred 200 pixels below the viewport's centre on the eye, and turned so that the
// view direction points up. Each sub-level record gets a label (its streaming state, whether it is
// the selected record or one of its neighbours, and its id); with the selection shown, the selected
// record's ranges and its neighbours' are outlined and the camera's 2D frustum is drawn over them.
#include <cstdio>

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/World/World_Z.h"

namespace {

// Labels wait in the 2D debug texts until the end of the frame empties them; a frame that is not
// ended (a zero frame time) queues no more once this many wait.
constexpr s32 kMaxQueuedTexts = 512;
constexpr f32 kMapDrop = 200.0f;
constexpr f32 kLabelStep = 10.0f;

const Color kRangeColour(0.0f, 1.0f, 0.0f, 1.0f);
const Color kNeighbourColour(0.0f, 0.5f, 1.0f, 1.0f);
const Color kFrustumColour(1.0f, 1.0f, 0.0f, 1.0f);
const Color kLabelColour(1.0f, 1.0f, 1.0f, 1.0f);

struct MapView {
    Vec2f Eye, Centre, CosSin;
    f32 Scale;
    Vec2f operator()(const Vec2f& xz) const {
        Vec2f out;
        Renderer_Z::GetScreen2DPt(out, xz, Eye, Centre, CosSin, Scale);
        return out;
    }
};

void Outline(Renderer_Z& r, const MapView& map, const Vec2f* pts, s32 n, const Color& c) {
    for (s32 i = 0; i < n; ++i) r.DrawLine(map(pts[i]), map(pts[(i + 1) % n]), c, 0.0f);
}

// A record's range: its outline (its bounds when it has none) and the bottom and top faces of
// its boxes.
void DrawRange(Renderer_Z& r, const MapView& map, const SubWorldRange_Z& range, const Color& c) {
    const s32 n = range.Outline.GetSize();
    if (n >= 2) {
        Outline(r, map, &range.Outline[0], n, c);
    } else {
        const Vec2f lo = range.Bounds.Lower, hi = range.Bounds.Upper;
        const Vec2f box[4] = {lo, Vec2f(hi.x, lo.y), hi, Vec2f(lo.x, hi.y)};
        Outline(r, map, box, 4, c);
    }
    for (s32 b = 0; b < range.Boxes.GetSize(); ++b) {
        const Box_Z& box = range.Boxes[b];
        const Vec3f o = box.GetCenter(), ax = box.Axes.GetRow(0) * box.Extents.x,
                    ay = box.Axes.GetRow(1) * box.Extents.y, az = box.Axes.GetRow(2) * box.Extents.z;
        for (f32 side : {-1.0f, 1.0f}) {
            const Vec3f base = o + ay * side;
            const Vec3f p[4] = {base - ax - az, base + ax - az, base + ax + az, base - ax + az};
            const Vec2f q[4] = {Vec2f(p[0].x, p[0].z), Vec2f(p[1].x, p[1].z), Vec2f(p[2].x, p[2].z),
                                Vec2f(p[3].x, p[3].z)};
            Outline(r, map, q, 4, c);
        }
    }
}

bool Listed(const DynArray_Z<s32, 32, 0, 0, 4>& list, s32 v) {
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i] == v) return true;
    return false;
}

}  // namespace

void World_Z::DrawSubWorldMap(DrawInfo_Z& di) {
    Camera_Z* cam = di.Cam;
    Viewport_Z* vp = di.Vp;
    Renderer_Z* rdr = vp ? vp->GetRenderer() : nullptr;
    const s32 count = SubWorlds.GetSize();
    // Without records there is nothing to select: the clamp below would give -1.
    if (!cam || !rdr || count <= 0) return;
    s32& sel = SubWorld_Z::SubWorldDisplayID;
    sel = sel < 0 ? 0 : sel > count - 1 ? count - 1 : sel;

    const Vec2f eye = di.CamNode ? Vec2f(di.CamNode->GetWorldTranslation().x, di.CamNode->GetWorldTranslation().z)
                                 : Vec2f(di.CamPos.x, di.CamPos.z);
    const Vec3f& target = cam->GetTarget();
    const f32 angle = TrigoDetail::Pi - O_Atan2(target.x - eye.x, target.z - eye.y);
    MapView map;
    map.Eye = eye;
    map.Centre = Vec2f(di.X + 0.5f * di.W, di.Y + 0.5f * di.H + kMapDrop);
    map.CosSin = Vec2f(O_Cos(angle), O_Sin(angle));
    map.Scale = SubWorld_Z::SubWorldDisplayScale;

    const SubWorldData_Z& selected = SubWorlds[sel];
    f32 labelY = di.Y + kLabelStep;
    for (s32 i = 0; i < count; ++i) {
        const SubWorldData_Z& rec = SubWorlds[i];
        if (rec.Kind != SUBWORLD_LEVEL) continue;
        if (DebugTexts2D.GetSize() >= kMaxQueuedTexts) break;
        const char* state = (rec.State & SUBWORLD_REMOVING) ? "Removing"
                            : (rec.State & SUBWORLD_LOADED) ? "Loaded  "
                            : (rec.State & SUBWORLD_LOADING) ? "Loading "
                                                             : "        ";
        const char* mark = i == sel ? "* " : Listed(selected.Neighbours, i) ? " >" : "  ";
        PosName2D_Z label;
        label.Pos = Vec2f(di.X + kLabelStep, labelY);
        label.C = kLabelColour;
        std::snprintf(label.Text, sizeof label.Text, "%s%sSubWorld %d", state, mark, rec.Id);
        if (DebugTexts2D.Add(label) < 0) break;
        labelY += kLabelStep;
    }

    if (!SubWorld_Z::SubWorldDisplaySelection) return;
    DrawRange(*rdr, map, selected.Range, kRangeColour);
    for (s32 k = 0; k < selected.Neighbours.GetSize(); ++k) {
        const s32 n = selected.Neighbours[k];
        if (n >= 0 && n < count && n != sel) DrawRange(*rdr, map, SubWorlds[n].Range, kNeighbourColour);
    }
    Frustrum2D_Z f;
    cam->GetFrustrum2D(f);
    const s32 np = f.Count < 0 ? 0 : f.Count > Frustrum2D_Z::MaxPoints ? Frustrum2D_Z::MaxPoints : f.Count;
    if (np >= 2) Outline(*rdr, map, f.Points, np, kFrustumColour);
}
