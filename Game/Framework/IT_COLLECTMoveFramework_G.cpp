// IT_COLLECTMove_G: a collectable's idle animation, fades, drop arc and flight to the player.
#include "Game/Items/IT_COLLECTMove_G.h"

#include <cmath>

#include "Engine/Core/ClassManager_Z.h"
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

// Side by side, one place a mover: the world position its node had at the end of its last step
// and whether that is still the node's (Kept), whether that step found it far and idle (Idle),
// and the byte the move pass reads (Skip). The node watches the Kept byte: once its world
// transform is recomputed (it was moved, by the mover's own work, its parent or a script) or it
// goes, the byte drops to 0, so a kept position is the node's own for as long as the byte holds
// (a node keeps one watch: a second mover on the same node keeps nothing and is always read
// live). The move pass passes over a mover that is idle with its position kept and farther than
// 3 from the camera; the magnet sweep reads the kept positions instead of the nodes. Fixed
// storage (it outlives every heap of the program, so a node may clear a byte of a mover gone
// before it: that only costs the place's next mover one live read); a mover beyond it has no
// place and is always stepped and read live. Places are reused; a free place is never idle nor
// kept. The fill reads the positions in blocks of a fixed size (the arrays are a whole number
// of blocks), which the compiler turns into a few wide operations a block.
constexpr s32 CollectSkipBlock = 16;
constexpr s32 CollectSkipCapacity = 4096;
static_assert(CollectSkipCapacity % CollectSkipBlock == 0);
struct CollectSkipPlaces {
    // (Each array a few lines farther from a 4 KiB boundary than the one before: the fill's reads
    // and writes of one place do not fall on the same cache set.)
    alignas(64) u8 Kept[CollectSkipCapacity] = {};
    u8 Gap0[64] = {};
    alignas(64) u8 Idle[CollectSkipCapacity] = {};
    u8 Gap1[128] = {};
    alignas(64) u8 Skip[CollectSkipCapacity] = {};
    u8 Gap2[192] = {};
    alignas(64) f32 X[CollectSkipCapacity] = {};
    u8 Gap3[256] = {};
    alignas(64) f32 Y[CollectSkipCapacity] = {};
    u8 Gap4[320] = {};
    alignas(64) f32 Z[CollectSkipCapacity] = {};
    s32 Free[CollectSkipCapacity] = {};
    s32 Used = 0;   // places ever handed out
    s32 FreeCount = 0;
    u32 Changes = 0;  // movers made, gone or given another node
};
CollectSkipPlaces s_CollectPlaces;

// The object of a handle, or null (the handle's own lookup, inline for the frame's step).
template <class T> [[gnu::always_inline]] inline T* Resolved(const BaseObject_ZHdl& h) {
    const HandleManager_Z* table = gGlobals.ClassMgr;
    return table ? static_cast<T*>(table->GetPtr(h)) : nullptr;
}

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
    p.Kept[Slot] = 0;
    p.Idle[Slot] = 0;
    p.Skip[Slot] = 0;
    ++p.Changes;
    SkipTable();
}

IT_COLLECTMove_G::~IT_COLLECTMove_G() {
    if (Slot < 0) return;
    Wake();
    CollectSkipPlaces& p = s_CollectPlaces;
    // The node, if it is still there, stops watching the place (a later mover on it may keep).
    if (Node_Z* n = Resolved<Node_Z>(Node)) n->UnwatchMoves(&p.Kept[Slot]);
    p.Kept[Slot] = 0;
    ++p.Changes;
    if (p.FreeCount < CollectSkipCapacity) p.Free[p.FreeCount++] = Slot;
    Slot = -1;
}

void IT_COLLECTMove_G::Wake() {
    if (Slot < 0) return;
    s_CollectPlaces.Idle[Slot] = 0;
    s_CollectPlaces.Skip[Slot] = 0;
}

IT_COLLECTMove_G::KeptPositions IT_COLLECTMove_G::GetKeptPositions() {
    const CollectSkipPlaces& p = s_CollectPlaces;
    return KeptPositions{p.Kept, p.X, p.Y, p.Z, p.Used, p.Changes};
}

void IT_COLLECTMove_G::SetNodeObject(const Node_ZHdl& node, s32 index) {
    Wake();
    if (Slot >= 0) {
        if (Node_Z* old = Resolved<Node_Z>(Node)) old->UnwatchMoves(&s_CollectPlaces.Kept[Slot]);
        s_CollectPlaces.Kept[Slot] = 0;
    }
    ++s_CollectPlaces.Changes;
    ObjectMove_Z::SetNodeObject(node, index);
}

void IT_COLLECTMove_G::KeepPosition(Node_Z* n) {
    if (Slot < 0) return;
    CollectSkipPlaces& p = s_CollectPlaces;
    if (!gGlobals.MatrixBuffer || !n->GetWorldMatrixPtr() || !n->WatchMoves(&p.Kept[Slot])) {
        p.Kept[Slot] = 0;
        return;
    }
    const Vec3f at = n->GetWorldTranslation();
    p.X[Slot] = at.x;
    p.Y[Slot] = at.y;
    p.Z[Slot] = at.z;
    p.Kept[Slot] = 1;
}

void IT_COLLECTMove_G::PrepareSkips() {
    CollectSkipPlaces& p = s_CollectPlaces;
    const s32 n = p.Used;
    const CollectCamera& cam = CollectCameraNow();
    if (!cam.Has) {
        for (s32 i = 0; i < n; ++i) p.Skip[i] = 0;
        return;
    }
    const f32 cx = cam.Pos.x, cy = cam.Pos.y, cz = cam.Pos.z;
    // Whole blocks: the places past the last used are never idle, so their bytes stay 0.
    const s32 blocks = (n + CollectSkipBlock - 1) / CollectSkipBlock;
    for (s32 b = 0; b < blocks; ++b) {
        const s32 at = b * CollectSkipBlock;
        for (s32 k = 0; k < CollectSkipBlock; ++k) {
            const f32 ex = cx - p.X[at + k], ey = cy - p.Y[at + k], ez = cz - p.Z[at + k];
            const f32 d2 = ex * ex + ey * ey + ez * ez;
            p.Skip[at + k] = static_cast<u8>(p.Idle[at + k] & p.Kept[at + k] & (d2 > COLLECT_FAR_SQR_DIST ? 1 : 0));
        }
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
    Agent_Z* a = Resolved<Agent_Z>(Agent);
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

// (Inline in its callers, as Step in Update: the near collectables' frame is a chain of small
// calls.)
[[gnu::always_inline]] inline void IT_COLLECTMove_G::AnimStep(IT_COLLECT_G* c, Node_Z* n, f32 dt) {
    const Quat rot = c->Spin ? Quat(CollectSpinSpeed * AnimTime, Vec3f(0.0f, 1.0f, 0.0f)) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const f32 pulse = c->Pulse ? 1.0f + CollectPulseAmp * O_Sin(CollectPulseFreq * AnimTime) : 1.0f;
    // The opacity first: it is the object data's colour, which the node's update does not read.
    if (FadeInTime < COLLECT_FADE_TIME) {
        FadeInTime += dt;
        const f32 a = FadeInTime / COLLECT_FADE_TIME;
        if (ObjectDatas_Z* d = n->GetObjectDatas()) d->SetDfltColorAlpha(a < 1.0f ? a : 1.0f);
    }
    // The mover's SetPosRotAndScale at the node's own world position (the class is final: it is
    // the base's, the node's SetFromWorldTransRotScale) and the node's update, in one step.
    n->TurnAndScaleInPlace(rot, ScaleBase * pulse);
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
    Node_Z* n = Resolved<Node_Z>(Node);
    if (!n) return;
    Step(n, dt);
}

[[gnu::always_inline]] inline void IT_COLLECTMove_G::Step(Node_Z* n, f32 dt) {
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
            // The kept position, while kept, is the node's world position itself (read side by
            // side with the fill's instead of from the node's matrix).
            const CollectSkipPlaces& p = s_CollectPlaces;
            const Vec3f at = Slot >= 0 && p.Kept[Slot] ? Vec3f(p.X[Slot], p.Y[Slot], p.Z[Slot]) : n->GetWorldTranslation();
            const Vec3f e = cam.Pos - at;
            if (e * e > COLLECT_FAR_SQR_DIST) {
                IT_COLLECT_G* c = GetCollect();
                if (FadeInTime < COLLECT_FADE_TIME) {
                    if (c && c->Animate) AnimStep(c, n, dt);
                }
                FarFromCamera = true;
                // Nothing left to run until it comes near or is given work: the move pass may
                // pass it over.
                if (Slot >= 0 && !Target && c && (FadeInTime >= COLLECT_FADE_TIME || !c->Animate) &&
                    !HasFlag(~CollectQuietFlags)) {
                    s_CollectPlaces.Idle[Slot] = 1;
                    KeepPosition(n);
                }
                return;
            }
        }
    }
    // (GetCollect, inline.)
    Agent_Z* a = Resolved<Agent_Z>(Agent);
    IT_COLLECT_G* c = a && a->HasFlag(KIND_COLLECTABLE) ? static_cast<IT_COLLECT_G*>(a) : nullptr;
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
    // A turn in place leaves the position as it was: the next far test and the magnet sweep read
    // it side by side instead of from the node.
    KeepPosition(n);
}
