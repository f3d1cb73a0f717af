// ObjectsGameClip_Z: the activity pass over the movers, declared nodes and particle players.
#include "Engine/Agents/ObjectsGameClip_Z.h"

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Camera_Z.h"

namespace {
constexpr s32 MaxViews = Renderer_Z::NbPlayerViewports;

// One sphere seen from one viewport: its squared distance, and whether the frustum holds it.
struct Sight {
    f32 Dist2;
    bool Seen;
};

Sight Look(const ObjectsGameClipView_Z& v, const Sphere_Z& world) {
    const Vec3f c = v.View * world.Center;
    u32 flags = 0;
    return {c.GetNorm2(), SphereVsFrustrum(*v.Frustum, Sphere_Z(c, world.Radius), flags)};
}

void Apply(Agent_Z* agent, bool active) {
    if (active) agent->Restore();
    else agent->Suspend();
}

f32 RendererFadeDist() { return gGlobals.MainRdr ? gGlobals.MainRdr->ParticlesFadeDist : 0.0f; }
}  // namespace

void ObjectsGameClip_Z::Init() {
    ObjectGame_Z::Init();
    SetGroup(15);
    NbVp = 0;
    FirstVp = -1;
}

void ObjectsGameClip_Z::Update(f32) {
    ObjectsGame_Z* c = Container;
    if (!c) return;
    c->UpdateBuffer();
    c->Deferring = 1;
    UpdateObjectActivity(GetGameWorld());
    // The pass may have deleted the container (a suspended agent's game going away).
    if (ObjectsGame_Z* still = Container) still->Deferring = 0;
}

f32 ObjectsGameClip_Z::FadeLevel(f32 d, f32 fadeSize, f32 invTang, f32 scale, f32 fadeDist) {
    if (!(fadeSize > 0.0f)) return 1.0f;
    const f32 level = 1.0f - (d - fadeSize * invTang * scale * fadeDist);
    return level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
}

s32 ObjectsGameClip_Z::GatherViews(ObjectsGameClipView_Z* out, s32 max) const {
    Renderer_Z* r = gGlobals.MainRdr;
    if (!r || FirstVp < 0) return 0;
    s32 n = 0;
    for (s32 i = FirstVp; i < FirstVp + NbVp && i < Renderer_Z::NbViewports && n < max; ++i) {
        const Viewport_Z& vp = r->Viewports[i];
        const Camera_Z* cam = vp.GetCameraObject();
        if (!cam) continue;
        out[n].Frustum = &cam->Frustrum;
        out[n].View = cam->GetMatrixInv();
        out[n].InvDTang = vp.GetInvDTang();
        ++n;
    }
    return n;
}

void ObjectsGameClip_Z::UpdateObjectActivity(World_Z*) {
    ObjectsGame_Z* c = Container;
    if (!c) return;
    const ObjectsGame_ZHdl container = Container;
    ObjectsGameClipView_Z views[MaxViews];
    const s32 nv = GatherViews(views, MaxViews);
    const f32 fadeDist = RendererFadeDist();

    // Movers, from the last to the first. (The nodes and agents of a few entries ahead are asked of
    // the memory first: a long list's misses overlap.)
    constexpr s32 Ahead = 6;
    for (s32 i = c->Moves.GetSize() - 1; i >= 0; --i) {
        if (i >= c->Moves.GetSize()) continue;
        if (i >= Ahead) {
            const ObjectMoveGame_Z& next = c->Moves[i - Ahead];
            __builtin_prefetch(next.Node);
            __builtin_prefetch(next.Agent);
            __builtin_prefetch(next.Move);
        }
        const ObjectMoveGame_Z e = c->Moves[i];
        if (!e.IsLive()) continue;
        Node_Z* node = e.Node;
        // A mover of many objects without a node of its own is not clipped.
        if (!node) continue;
        const bool drawn = (node->GetFlag() & CLIP_NODE_DRAWN) != 0;
        node->DisableFlag(CLIP_NODE_DRAWN);
        if (e.Move->HasFlag(MOVE_FLAG_PLAYER)) continue;
        // A mover without an agent has no distances to be clipped by: it stays as it is.
        Agent_Z* agent = e.LiveAgent();
        if (!agent || (agent->ScriptFlags() & CLIP_AGENT_KEPT)) continue;
        const Sphere_Z& s = node->GetWorldBSphere();
        bool active = false;
        if (drawn) {
            const f32 maxSq = agent->GetMaxSqrDistActive();
            active = !(maxSq > 0.0f);
            for (s32 v = 0; v < nv && !active; ++v) {
                const Sight sight = Look(views[v], s);
                active = sight.Seen && sight.Dist2 < maxSq;
            }
        } else {
            const f32 minSq = agent->GetMinSqrDistActive();
            for (s32 v = 0; v < nv && minSq > 0.0f && !active; ++v)
                active = (views[v].View * s.Center).GetNorm2() < minSq;
        }
        Apply(agent, active);
        // An agent's suspension may have taken the game and its container with it.
        if (!container.IsValid()) return;
    }

    // Declared nodes, in order.
    for (s32 i = 0; i < c->Nodes.GetSize(); ++i) {
        const ObjectsGameNode_Z e = c->Nodes[i];
        if (!e.IsLive()) continue;
        Node_Z* node = e.Node;
        Agent_Z* agent = node->GetAgent();
        if (!agent || (agent->ScriptFlags() & CLIP_AGENT_KEPT)) continue;
        if (node->GetFlag() & NODE_HIDDEN) {
            agent->Suspend();
            if (!container.IsValid()) return;
            continue;
        }
        const f32 maxSq = agent->GetMaxSqrDistActive();
        const Object_Z* obj = node->GetObject();
        const f32 fadeSize = obj ? obj->GetFadeDist() : 0.0f;
        const Sphere_Z& s = node->GetWorldBSphere();
        f32 nearest = -1.0f, level = 0.0f;
        for (s32 v = 0; v < nv; ++v) {
            const Sight sight = Look(views[v], s);
            if (!sight.Seen) continue;
            if (maxSq > 0.0f && (nearest < 0.0f || sight.Dist2 < nearest)) nearest = sight.Dist2;
            const f32 l = FadeLevel(Sqrt(sight.Dist2), fadeSize, views[v].InvDTang, node->GetWorldScale(), fadeDist);
            if (l > level) level = l;
        }
        Apply(agent, level > 0.0f && nearest >= 0.0f && nearest < maxSq);
        if (!container.IsValid()) return;
    }

    // Particle players, from the last to the first.
    for (s32 i = c->Particles.GetSize() - 1; i >= 0; --i) {
        if (i >= c->Particles.GetSize()) continue;
        const PlayParticlesGame_Z e = c->Particles[i];
        if (!e.IsLive()) continue;
        Node_Z* node = e.Node;
        Agent_Z* agent = e.Agent;
        if (!agent || (node->GetFlag() & NODE_HIDDEN) || (agent->ScriptFlags() & CLIP_AGENT_KEPT)) continue;
        // The instance data's sphere (world space) when the node shows particles, else the node's.
        Sphere_Z s = node->GetWorldBSphere();
        if (e.Object && e.Object->GetType() == OBJ_PARTICLES)
            if (const ParticlesData_Z* pd = static_cast<const ParticlesData_Z*>(node->GetObjectDatas())) s = pd->BSphere;
        const f32 fadeSize = e.Object ? e.Object->GetFadeDist() : 0.0f;
        f32 level = 0.0f;
        for (s32 v = 0; v < nv && level < 1.0f; ++v) {
            const Sight sight = Look(views[v], s);
            if (!sight.Seen) continue;
            const f32 l = FadeLevel(Sqrt(sight.Dist2), fadeSize, views[v].InvDTang, node->GetWorldScale(), fadeDist);
            if (l > level) level = l;
        }
        Apply(agent, level > 0.0f);
        if (!container.IsValid()) return;
    }
}
