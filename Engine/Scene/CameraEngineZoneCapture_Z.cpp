// CameraEngineZone_Z: the camera-zone capture. It walks the ground of the world's last camera-zone
// object on a grid of the capture step, places the camera on each sample for a few frames and
// colours the sample's pixel of a top-down bitmap (2N x 2N pixels, N = radius / step), which also
// shows the zone edges and a legend; the bitmap is saved as a TGA file when the grid is done or
// the capture is ended.
#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/CameraEngineZone_Z.h"
#include "Engine/World/World_Z.h"

namespace {

const Color White(1.0f, 1.0f, 1.0f, 1.0f);
// The legend's layout is given on a bitmap side of this many units.
constexpr f32 LegendScale = 208.0f;
// Collision kinds a capture's ground line hits: every kind but trigger volumes.
constexpr u64 GroundInclude = ~(u64(0x4) << 32);
// The game's name in a capture file's name: letters, digits and '_' only, at most this long.
constexpr u32 MaxGameName = 32;

}  // namespace

Color CameraEngineZone_Z::LegendColor(s32 i) {
    // From green (fast samples, and the mark of modes 0 and 2) to red (slow samples).
    const f32 t = f32(Clamp(i, 0, CAMZONE_LEGEND_COLORS - 1)) / f32(CAMZONE_LEGEND_COLORS - 1);
    return Color(t, 1.0f - t, 0.0f, 1.0f);
}

s32 CameraEngineZone_Z::SampleColorIndex(f32 frameTime) const {
    if (Mode != 1 || !(frameTime > 0.0f)) return 0;
    const f32 i = 10.0f - 10.0f * (3.0f / frameTime) / (2.0f * ReferenceRate);
    if (!(i > 0.0f)) return 0;
    return i >= f32(CAMZONE_LEGEND_COLORS - 1) ? CAMZONE_LEGEND_COLORS - 1 : s32(i);
}

void CameraEngineZone_Z::CaptureInit() {
    Capturing = 0;
    CaptureBitmap = nullptr;
    CaptureZone = CameraZone_ZHdl();
    Mode = 0;
    WaitFrames = 3;
    CaptureParams(0, 1.0f);
    CaptureParams(1, 250.0f);
    CaptureParams(2, 60.0f);
}

void CameraEngineZone_Z::CaptureParams(s32 id, f32 value) {
    if (Capturing) return;
    if (id == 0 && value > 1e-6f) Step = value;
    else if (id == 1 && value != 0.0f) CaptureLimit = TruncToS32(value);
    else if (id == 2 && value != 0.0f) ReferenceRate = value;
}

void CameraEngineZone_Z::CaptureStart(s32 mode) {
    if (Capturing) return;
    Capturing = 1;
    TotalTime = 0.0f;
    Mode = mode;
    // Mode 1 measures frame rates: it always renders a few frames before measuring.
    WaitFrames = mode == 1 ? 3 : 0;
}

bool CameraEngineZone_Z::CaptureBegin() {
    World_Z* world = GetWorld();
    Sphere_Z sphere;
    CaptureZone = world ? world->GetCameraZoneSphere(sphere) : CameraZone_ZHdl();
    CameraZone_Z* zone = CaptureZone;
    if (!zone) return false;
    sphere.Center = Vec3f(std::floor(sphere.Center.x), std::floor(sphere.Center.y), std::floor(sphere.Center.z));
    sphere.Radius = std::floor(sphere.Radius);
    CaptureSphere = sphere;
    GridU = GridV = 0.0f;
    FrameCounter = 0;
    FrameTimer = 0.0f;
    const f32 n = std::ceil(sphere.Radius / Step);
    // A sphere without size, or one whose bitmap would be beyond reason, cannot be captured.
    if (!(sphere.Radius > 0.0f) || !(n >= 1.0f && 2.0f * n <= f32(CAMZONE_CAPTURE_MAX_SIDE))) {
        ExceptionFonc_Z("0 < 2N <= 4096", __FILE__, __LINE__, "Camera capture: the camera zones' sphere gives no bitmap");
        return false;
    }
    const s32 side = 2 * s32(n);
    Bitmap_Z* bitmap = new Bitmap_Z(side, side, BM_RGB5A3, nullptr);
    if (!bitmap || !bitmap->GetDatas()) {
        delete bitmap;
        ExceptionFonc_Z("bitmap", __FILE__, __LINE__, "Camera capture: no room for the bitmap");
        return false;
    }
    CaptureBitmap = bitmap;
    bitmap->Clear(White);
    zone->DrawBitmap(bitmap, sphere, Vec2f(1.0f / Step, 1.0f / Step));
    const f32 unit = f32(side) / LegendScale;
    for (s32 i = 0; i < CAMZONE_LEGEND_COLORS; ++i)
        bitmap->DrawRec(Vec2f(8.0f * unit, (20.0f * f32(i) + 8.0f) * unit),
                        Vec2f(24.0f * unit, (20.0f * f32(i) + 24.0f) * unit), LegendColor(i));
    return true;
}

bool CameraEngineZone_Z::CaptureNextSample(World_Z* world) {
    CameraZone_Z* zone = CaptureZone;
    if (!world || !zone) return false;
    const Sphere_Z& s = CaptureSphere;
    const f32 span = 2.0f * (s.Radius - 2.0f);
    for (;;) {
        GridU += Step;
        if (GridU > span) {
            GridU = 0.0f;
            GridV += Step;
            if (GridV > span) return false;
        }
        Vec3f p(s.Center.x - s.Radius + 2.0f + GridU, s.Center.y + s.Radius, s.Center.z - s.Radius + 2.0f + GridV);
        CameraZoneData_Z data;
        if (!world->GetCameraZone(p, data, -1)) continue;
        ColLineResult_Z hit;
        if (!world->GetCollisionLines(Segment_Z(p, Vec3f(0.0f, -1.0f, 0.0f), 10.0f * s.Radius), hit, GroundInclude, 0))
            continue;
        p.y = hit.Pos.y;
        CameraZone_Z* owner = data.Handle;
        CameraZoneInterpolData_Z out;
        if (!owner || !owner->GetCameraZoneInterpol(p, p, data, out)) continue;
        Sample = p;
        Node_Z* camNode = GetCameraNode();
        Object_Z* o = camNode ? camNode->GetObject() : nullptr;
        if (o && o->GetType() == OBJ_CAMERA) {
            Camera_Z* camera = static_cast<Camera_Z*>(o);
            camera->SetTarget(p);
            camera->SetFov(out.Fov);
        }
        if (camNode) {
            camNode->SetTranslation(out.Position);
            camNode->Changed();
            camNode->Update();
        }
        FrameTimer = 0.0f;
        return true;
    }
}

void CameraEngineZone_Z::CaptureMark() {
    Bitmap_Z* bitmap = CaptureBitmap;
    const Sphere_Z& s = CaptureSphere;
    const f32 fx = std::floor((Sample.x - s.Center.x + s.Radius) / Step), fz = std::floor((Sample.z - s.Center.z + s.Radius) / Step);
    // A sample outside the bitmap is not marked.
    if (!(fx >= 0.0f && fz >= 0.0f && fx < f32(bitmap->Width) && fz < f32(bitmap->Height))) return;
    const s32 x = s32(fx), z = s32(fz);
    Color c;
    // Compared in the bitmap's own pixel format, where white reads back as stored.
    if (bitmap->GetPoint(x, z, c) && bitmap->GetColor(c) == bitmap->GetColor(White)) bitmap->SetPoint(x, z, LegendColor(SampleColorIndex(FrameTimer)));
}

void CameraEngineZone_Z::CaptureDo(f32 dt) {
    if (!CaptureBitmap && !CaptureBegin()) {
        CaptureEnd();
        return;
    }
    TotalTime += dt;
    if (FrameCounter == 0 && !CaptureNextSample(GetWorld())) {
        CaptureEnd();
        return;
    }
    ++FrameCounter;
    if (FrameCounter >= 2) FrameTimer += dt;
    if (FrameCounter > WaitFrames) {
        FrameCounter = 0;
        CaptureMark();
    }
}

void CameraEngineZone_Z::CaptureEnd() {
    if (CaptureBitmap) {
        if (const Game_Z* game = Game) {
            char name[96];
            StrCopyBounded_Z(name, sizeof name, Mode == 0 ? "C:\\CAMPATCH_" : Mode == 1 ? "C:\\CAMFRAME_" : "C:\\CAMTEXT_");
            char clean[MaxGameName + 1];
            u32 n = 0;
            for (const char* p = game->Name.Get(); *p && n < MaxGameName; ++p) {
                const char ch = *p;
                if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')
                    clean[n++] = ch;
            }
            clean[n] = 0;
            StrCatBounded_Z(name, sizeof name, clean);
            StrCatBounded_Z(name, sizeof name, ".TGA");
            CaptureBitmap->Save(name);
        }
        delete CaptureBitmap;
    }
    Capturing = 0;
    CaptureBitmap = nullptr;
    CaptureZone = CameraZone_ZHdl();
}
