// The book and the case: their values, their object and lights, and their start and end motion.
#include "Game/Menus/Menu3DScenery.h"

#include <cmath>

#include "Engine/Runtime/Language_Z.h"
#include "Platform/OS/OS.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
constexpr f32 kPi = 3.14159265358979f;
// The book's pose between its two phases: in front of the camera, upright, a little high.
constexpr Vec3f kBookMidPos(0.0f, 0.03f, 10.0f);

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// u = t / d, at most 1; a phase of no length is over at once. The frame times add up with rounding,
// so a phase is over once t is within a millionth of its length.
f32 Progress(f32 t, f32 d) {
    if (d <= 0.0f || t >= d * (1.0f - 1e-6f)) return 1.0f;
    return Clamp01(t / d);
}
Vec3f Lerp(const Vec3f& a, const Vec3f& b, f32 u) { return a + (b - a) * u; }
}  // namespace

Quat MenuSlerp(const Quat& a, const Quat& b, f32 u) {
    if (u <= 0.0f) return a;
    if (u >= 1.0f) return b;
    Quat e = b;
    f32 dot = a.x * e.x + a.y * e.y + a.z * e.z + a.w * e.w;
    if (dot < 0.0f) e = -e, dot = -dot;
    Quat r;
    if (dot >= 1.0f) {
        r = Quat(a.w + (e.w - a.w) * u, a.x + (e.x - a.x) * u, a.y + (e.y - a.y) * u, a.z + (e.z - a.z) * u);
    } else {
        const f32 th = std::acos(dot), s = std::sin(th);
        const f32 ka = std::sin((1.0f - u) * th) / s, kb = std::sin(u * th) / s;
        r = Quat(a.w * ka + e.w * kb, a.x * ka + e.x * kb, a.y * ka + e.y * kb, a.z * ka + e.z * kb);
    }
    r.Normalize();
    return r;
}

f32 Menu3DScenery::OpenTime() { return ParameterValues[MENU_PARAM_OPEN_TIME]; }

f32 Menu3DScenery::FirstPhaseTime() { return OpenTime() * ParameterValues[MENU_PARAM_FIRST_PHASE]; }

Menu3DScenery::Menu3DScenery(MenuManager_G* manager) : Manager(manager) {
    Param.Reset();
    Object.Reset();
}

void Menu3DScenery::Build(const char* object, f32 fov, f32 ambient, f32 far, bool omnis) {
    Param.Object = Name_Z(object);
    ObjectName = object;
    Param.Animated = 1;
    if (Manager) Param.Game = *Manager->GetGame();
    Param.ViewX = Param.ViewY = 0.0f;
    Param.ViewW = Param.ViewH = 1.0f;
    Param.Fov = fov;
    Param.Near = 0.2f;
    Param.Far = far;
    Param.Ambient = Vec3f(ambient, ambient, ambient);
    Pos = Param.Translation;
    Rot = Param.Rotation;
    Object.Init();
    if (Param.Animated) Object.InitObject(Param);
    Param.LightColor = Vec3f(0.4f, 0.4f, 0.4f);
    Param.Direction = Vec3f(1.0f, 1.0f, -0.3f);
    Param.Direction.Normalize();
    Param.Position = Vec3f(-1.0f, -1.0f, 0.1f);
    Object.AddDirLight(Param);
    if (!omnis) return;
    Param.LightColor = Vec3f(0.51f, 0.43f, 0.4f);
    Param.Position = Vec3f(1.32f, 1.24f, 7.9f);
    Param.OmniStart = 1.8f, Param.OmniEnd = 5.0f;
    Object.AddOmniLight(Param);
    Param.LightColor = Vec3f(0.6f, 0.53f, 0.29f);
    Param.Position = Vec3f(-1.66f, -0.4f, 9.63f);
    Param.OmniStart = 2.0f, Param.OmniEnd = 3.0f;
    Object.AddOmniLight(Param);
}

void Menu3DScenery::Place(const Vec3f& pos, const Quat& rot) {
    Pos = pos;
    Rot = rot;
    Object.SetPos(pos);
    Object.SetRot(rot);
}

void Menu3DScenery::PlayAnim(s32 anim, bool blend) {
    PlayingAnim = anim;
    const bool played = Object.SetAnim(anim, blend);
    // Said for whoever follows the menus in the log: the scenery's start and end clips, and whether
    // its object had them to play.
    if (anim == StartAnimId || anim == EndAnimId)
        OSReport("Scenery %s: clip %d %s\n", ObjectName,
                 static_cast<int>(anim), played ? "plays" : "missing");
}

void Menu3DScenery::SetToStart() {
    PlayAnim(IdleAnimId);
    Object.SetVisible(true);
    Place(Param.Translation, Param.Rotation);
    // The start clip from its first pose: blended from the idle pose, the book's cover would swing
    // shut over the first frames and open again (edge-on, the book vanished for a frame).
    PlayAnim(StartAnimId, false);
    AnimState = 0;
}

void Menu3DScenery::SetToEnd() {
    PlayAnim(EndAnimId);
    AnimState = 0;
}

// ---- the book ----

Book::Book(MenuManager_G* manager) : Menu3DScenery(manager) {
    Param.Rotation = Quat(kPi * 0.5f, Vec3f(1.0f, 0.0f, 0.0f));
    Param.Translation = Vec3f(0.0f, -3.0f, 12.0f);
    Param.Scale = 0.8f;
    EndRot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    EndPos = Vec3f(0.0f, 0.01f, 10.0f);
    CameraNode = Name_Z("CAM_MENU");
    CameraTarget = Name_Z("TARGET_MENU");
    CameraFov = ParameterValues[MENU_PARAM_BOOK_FOV];
    CameraFar = ParameterValues[MENU_PARAM_BOOK_FAR];
    StartAnimId = 325, IdleAnimId = 1, EndAnimId = 326, BackwardPageTurn = 324, ForwardPageTurn = 323;
    Build("INT_BOOK", 0.3f, 128.0f / 255.0f, 30.0f, true);
}

void Book::SetToStart() {
    if (Manager) Manager->PlayMenuSound(MENU_SOUND_TURNPAGE);
    Menu3DScenery::SetToStart();
}

void Book::SetToEnd() {
    if (Manager) Manager->PlayMenuSound(MENU_SOUND_TURNPAGE);
    Menu3DScenery::SetToEnd();
}

void Book::StartAnim(f32 t) {
    const f32 T = OpenTime(), D = FirstPhaseTime();
    if (t == 0.0f) AnimState = 0;
    if (AnimState == 0) {
        const f32 u = Progress(t, D);
        Place(Lerp(Param.Translation, kBookMidPos, u), MenuSlerp(Param.Rotation, EndRot, u));
        if (u >= 1.0f) AnimState = 1;
    }
    // The second phase follows in the same call in which the first one ends.
    if (AnimState == 1) {
        const f32 w = Progress(t - D, T - D);
        const f32 v = Clamp01(w * w);
        Place(Lerp(kBookMidPos, EndPos, v), Rot);
        if (v >= 1.0f) AnimState = 2;
        return;
    }
    if (AnimState == 2) {
        PlayAnim(IdleAnimId);
        AnimState = 0;
        if (Manager) Manager->ChangeState(MenuManager_G::MENUSTATE_RUNNING);
    }
}

void Book::EndAnim(f32 t) {
    const f32 D = FirstPhaseTime();
    if (t == 0.0f) AnimState = 0;
    if (AnimState != 0) return;
    const f32 u = Progress(t, D);
    Place(Lerp(EndPos, Param.Translation, u), MenuSlerp(EndRot, Param.Rotation, u));
    if (u >= 1.0f) AnimState = 2;
}

// ---- the case ----

Case::Case(MenuManager_G* manager) : Menu3DScenery(manager) {
    Param.Rotation = Quat(kPi, Vec3f(0.0f, 1.0f, 0.0f));
    Param.Translation = Vec3f(0.05f, 0.0f, 14.0f);
    Param.Scale = 1.0f;
    EndRot = Param.Rotation;
    EndPos = Param.Translation;
    CameraNode = Name_Z("CASIER_CAM");
    CameraTarget = Name_Z("CASIER_TARGET");
    CameraFov = 1.0f;
    CameraFar = 100.0f;
    StartAnimId = 325, IdleAnimId = 1, EndAnimId = 326, BackwardPageTurn = 323, ForwardPageTurn = 323;
    Build("CASIER", 0.28f, 200.0f / 255.0f, 30.0f, false);
}

void Case::StartAnim(f32 t) {
    if (t == 0.0f) AnimState = 0;
    if (AnimState == 2) {
        PlayAnim(IdleAnimId);
        AnimState = 0;
        if (Manager) Manager->ChangeState(MenuManager_G::MENUSTATE_RUNNING);
        return;
    }
    if (Progress(t, FirstPhaseTime()) >= 1.0f) AnimState = 2;
}

void Case::EndAnim(f32 t) {
    if (t == 0.0f) AnimState = 0;
    if (Progress(t, FirstPhaseTime()) >= 1.0f) AnimState = 2;
}
