// IT_COLLECTMove_G: a collectable's idle animation, fades, drop arc and flight to the player.
#include "Game/Items/IT_COLLECTMove_G.h"

#include <cmath>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_COLLECT_G.h"

namespace {
constexpr f32 CollectSpinSpeed = 2.0f;   // radians a second
constexpr f32 CollectPulseAmp = 0.1f;
constexpr f32 CollectPulseFreq = 5.0f;
constexpr f32 CollectAppearAlmost = 0.299f;

// The first viewport's camera position, read once a frame (nothing moves the camera while the
// movers run); Has is false without a camera.
struct CollectCamera {
    u32 Frame = 0;
    const Renderer_Z* Rdr = nullptr;
    bool Valid = false;
    bool Has = false;
    Vec3f Pos{0.0f, 0.0f, 0.0f};
};
CollectCamera s_CollectCamera;

const CollectCamera& CollectCameraNow() {
    CollectCamera& c = s_CollectCamera;
    Renderer_Z* rdr = gData.MainRdr;
    if (c.Valid && c.Frame == gData.FrameCount && c.Rdr == rdr) return c;
    c.Valid = true;
    c.Frame = gData.FrameCount;
    c.Rdr = rdr;
    Viewport_Z* first = rdr ? rdr->GetViewport(0) : nullptr;
    const Node_Z* cam = first ? static_cast<const Node_Z*>(first->GetCamera()) : nullptr;
    c.Has = cam != nullptr;
    if (cam) c.Pos = cam->GetWorldTranslation();
    return c;
}

// Side by side, one place a mover: whether its last step found it far and idle, its node's world
// matrix (read there by the once-a-frame fill) and the byte the move pass reads. Fixed storage
// (it outlives every heap of the program); a mover beyond it has no place and is always stepped.
// Places are reused; a free place is never idle.
constexpr s32 CollectSkipCapacity = 4096;
struct CollectSkipPlaces {
    u8 Idle[CollectSkipCapacity] = {};
    u8 Skip[CollectSkipCapacity] = {};
    const Mat4x4* World[CollectSkipCapacity] = {};
    s32 Free[CollectSkipCapacity] = {};
    s32 Used = 0;   // places ever handed out
    s32 FreeCount = 0;
    const Mat4x4Buffer_Z* Pool = nullptr;
};
CollectSkipPlaces s_CollectPlaces;

// The mover flags under which its step does nothing beyond its own work: any other flag (a
// goto, ground collision, shadow, zone, waiting for room, a frame's result) keeps it stepped.
constexpr u64 CollectQuietFlags = MOVE_FLAG_KEEP_4 | MOVE_FLAG_PLAYER;
}  // namespace

MoveSkipTable_Z& IT_COLLECTMove_G::SkipTable() {
    static MoveSkipTable_Z table{&IT_COLLECTMove_G::PrepareSkips, s_CollectPlaces.Skip, 0, 0};
    table.Count = s_CollectPlaces.Used;
    return table;
}

IT_COLLECTMove_G::IT_COLLECTMove_G() {
    CollectSkipPlaces& p = s_CollectPlaces;
    if (p.FreeCount > 0)
        Slot = p.Free[--p.FreeCount];
    else if (p.Used < CollectSkipCapacity)
        Slot = p.Used++;
    else
        return;
    p.Idle[Slot] = 0;
    p.Skip[Slot] = 0;
    p.World[Slot] = nullptr;
    SkipTable();
}

IT_COLLECTMove_G::~IT_COLLECTMove_G() {
    if (Slot < 0) return;
    Wake();
    CollectSkipPlaces& p = s_CollectPlaces;
    p.World[Slot] = nullptr;
    if (p.FreeCount < CollectSkipCapacity) p.Free[p.FreeCount++] = Slot;
    Slot = -1;
}

void IT_COLLECTMove_G::Wake() {
    if (Slot < 0) return;
    s_CollectPlaces.Idle[Slot] = 0;
    s_CollectPlaces.Skip[Slot] = 0;
}

void IT_COLLECTMove_G::PrepareSkips() {
    CollectSkipPlaces& p = s_CollectPlaces;
    const s32 n = p.Used;
    // A new matrix pool (never after start-up) makes every kept matrix stale.
    if (p.Pool != gGlobals.MatrixBuffer) {
        p.Pool = gGlobals.MatrixBuffer;
        for (s32 i = 0; i < n; ++i) p.Idle[i] = 0;
    }
    const CollectCamera& cam = CollectCameraNow();
    if (!cam.Has) {
        for (s32 i = 0; i < n; ++i) p.Skip[i] = 0;
        return;
    }
    const Vec3f c = cam.Pos;
    constexpr s32 Ahead = 16;
    for (s32 i = 0; i < n; ++i) {
        // The matrices are scattered over the pool: ask for one a few places ahead.
        if (i + Ahead < n && p.World[i + Ahead]) __builtin_prefetch(p.World[i + Ahead]);
        u8 s = 0;
        if (p.Idle[i]) {
            const Vec3f e = c - p.World[i]->GetMatrixTrans();
            s = e * e > COLLECT_FAR_SQR_DIST ? 1 : 0;
        }
        p.Skip[i] = s;
    }
}

void IT_COLLECTMove_G::Init() {
    Wake();
    ObjectMove_Z::Init();
    DisableFlag(COLLECT_MOVE_CLEARED_FLAGS);
    SetGroup(COLLECT_MOVE_GROUP);
    FarFromCamera = true;
    AnimTime = 0.0f;
    FadeInTime = 0.0f;
    ScaleBase = 1.0f;
    DropTimer = -1.0f;
    RefusalTimer = -1.0f;
    FadeBackTimer = 0.0f;
    Refusal = false;
    Target = nullptr;
    FlightSpeed = Vec3f(0.0f, 0.0f, 0.0f);
}

void IT_COLLECTMove_G::Reset() {
    Wake();
    ObjectMove_Z::Reset();
    DisableFlag(COLLECT_MOVE_CLEARED_FLAGS);
    Refusal = false;
    RefusalTimer = -1.0f;
    AnimTime = 0.0f;
    FarFromCamera = true;
}

void IT_COLLECTMove_G::ForgetCamera() { s_CollectCamera.Valid = false; }

IT_COLLECT_G* IT_COLLECTMove_G::GetCollect() {
    // Only collectables carry the collectable kind: a plain object agent's mover answers null.
    Agent_Z* a = GetAgentPtr();
    return a && a->HasFlag(KIND_COLLECTABLE) ? static_cast<IT_COLLECT_G*>(a) : nullptr;
}

void IT_COLLECTMove_G::SetOpacity(f32 a) {
    Node_Z* n = Node;
    if (ObjectDatas_Z* d = n ? n->GetObjectDatas() : nullptr) d->SetDfltColorAlpha(a);
}

void IT_COLLECTMove_G::SetTargetPlayer(Player_G* player) {
    Wake();
    if (player) {
        Target = player;
        FlightSpeed = Vec3f(0.0f, 0.0f, 0.0f);
        return;
    }
    if (Target) {
        IT_COLLECT_G* c = GetCollect();
        Node_Z* n = Node;
        if (c && n) {
            n->SetFromWorldTrans(c->RestPos);
            n->Changed();
            n->Update();
        }
    }
    Target = nullptr;
}

void IT_COLLECTMove_G::CollectAppear(bool immediate) {
    Wake();
    AnimTime = 0.0f;
    FadeInTime = immediate ? CollectAppearAlmost : 0.0f;
    IT_COLLECT_G* c = GetCollect();
    if (!c || !c->Animate) return;
    AnimObject(0.0f);
    if (Node_Z* n = Node) n->UnHide(false);
}

void IT_COLLECTMove_G::AnimObject(f32 dt) {
    IT_COLLECT_G* c = GetCollect();
    Node_Z* n = Node;
    if (!c || !n) return;
    AnimStep(c, n, dt);
}

void IT_COLLECTMove_G::AnimStep(IT_COLLECT_G* c, Node_Z* n, f32 dt) {
    const Quat rot = c->Spin ? Quat(CollectSpinSpeed * AnimTime, Vec3f(0.0f, 1.0f, 0.0f)) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const f32 pulse = c->Pulse ? 1.0f + CollectPulseAmp * O_Sin(CollectPulseFreq * AnimTime) : 1.0f;
    SetPosRotAndScale(n->GetWorldTranslation(), rot, ScaleBase * pulse, 0);
    if (FadeInTime < COLLECT_FADE_TIME) {
        FadeInTime += dt;
        const f32 a = FadeInTime / COLLECT_FADE_TIME;
        SetOpacity(a < 1.0f ? a : 1.0f);
    }
    n->Update();
}

void IT_COLLECTMove_G::SetStartAnimPos(const Vec3f& point) {
    Wake();
    DropStart = point;
    ScaleBase = COLLECT_DROP_MIN_SCALE;
    if (Node_Z* n = Node) {
        n->SetFromWorldTransScale(point, COLLECT_DROP_MIN_SCALE);
        n->Changed();
        n->Update();
    }
}

void IT_COLLECTMove_G::StartRefusal() {
    Wake();
    Refusal = true;
    FadeBackTimer = 0.0f;
    if (RefusalTimer < 0.0f) RefusalTimer = 0.0f;
}

void IT_COLLECTMove_G::FinishDrop() {
    Wake();
    DropTimer = 0.0f;
    ScaleBase = 1.0f;
    IT_COLLECT_G* c = GetCollect();
    if (!c) return;
    c->Ready = true;
    if (Node_Z* n = Node) {
        n->SetFromWorldTransScale(c->RestPos, 1.0f);
        n->Changed();
        n->Update();
    }
}

void IT_COLLECTMove_G::Update(SeadZone_Z&, const Vec3f&, const Vec3f&, const Vec3f&, f32 dt, s32) {
    Wake();
    Node_Z* n = Node;
    if (!n) return;
    // The flight: only the part of the velocity toward the main player stays, plus its pull.
    if (Target) {
        ScriptManager_G* scripts = ScriptManager_G::Get();
        Player_G* main = scripts ? scripts->GetMainPlayer(0) : nullptr;
        Node_Z* pn = main == Target ? static_cast<Node_Z*>(Target->GetNode()) : nullptr;
        if (pn) {
            const Vec3f q = n->GetWorldTranslation();
            Vec3f d = pn->GetWorldTranslation() - q;
            const Vec3f accel = d * Target->GetParameter(COLLECT_HOMING_PARAM);
            const f32 d2 = d * d;
            if (d2 > 0.000001f) d = d / std::sqrt(d2);
            FlightSpeed = d * (d * FlightSpeed) + accel * dt;
            n->SetFromWorldTrans(q + FlightSpeed * dt);
            n->Changed();
            n->Update();
        }
    }
    // Far from the camera only an unfinished fade-in runs, with the time frozen.
    if (DropTimer < 0.0f) {
        const CollectCamera& cam = CollectCameraNow();
        if (cam.Has) {
            const Vec3f e = cam.Pos - n->GetWorldTranslation();
            if (e * e > COLLECT_FAR_SQR_DIST) {
                IT_COLLECT_G* c = GetCollect();
                if (FadeInTime < COLLECT_FADE_TIME) {
                    if (c && c->Animate) AnimStep(c, n, dt);
                }
                FarFromCamera = true;
                // Nothing left to run until it comes near or is given work: the move pass may
                // pass it over.
                if (Slot >= 0 && !Target && c && (FadeInTime >= COLLECT_FADE_TIME || !c->Animate) &&
                    !HasFlag(~CollectQuietFlags) && gGlobals.MatrixBuffer && n->GetWorldMatrixPtr()) {
                    s_CollectPlaces.World[Slot] = n->GetWorldMatrixPtr();
                    s_CollectPlaces.Idle[Slot] = 1;
                }
                return;
            }
        }
    }
    IT_COLLECT_G* c = GetCollect();
    if (!c) return;
    FarFromCamera = false;
    if (Refusal) {
        f32 a = RefusalTimer < COLLECT_FADE_TIME ? 1.0f - 0.8f * (RefusalTimer / COLLECT_FADE_TIME) : COLLECT_REFUSED_OPACITY;
        if (FadeBackTimer > 0.0f) a = COLLECT_REFUSED_OPACITY + 0.8f * (FadeBackTimer / COLLECT_FADE_TIME);
        SetOpacity(a);
        if (RefusalTimer >= COLLECT_FADE_TIME) {
            RefusalTimer += dt;
            FadeBackTimer += dt;
            if (FadeBackTimer > COLLECT_FADE_TIME) {
                Refusal = false;
                RefusalTimer = -1.0f;
            }
        } else {
            RefusalTimer += dt;
        }
    }
    if (DropTimer > 0.0f) {
        DropTimer -= dt;
        if (DropTimer <= 0.0f) {
            c->Ready = true;
            DropTimer = 0.0f;
        }
        const f32 s = DropDuration > 0.0f ? 1.0f - DropTimer / DropDuration : 1.0f;
        const f32 h = 1.0f - 4.0f * (s - 0.5f) * (s - 0.5f);
        n->SetFromWorldTrans(DropStart + (c->RestPos - DropStart) * s + Vec3f(0.0f, COLLECT_DROP_ARC * h, 0.0f));
        n->Changed();
        n->Update();
        ScaleBase = s > COLLECT_DROP_MIN_SCALE ? s : COLLECT_DROP_MIN_SCALE;
    }
    if (c->Animate) AnimStep(c, n, dt);
    AnimTime += dt;
}
