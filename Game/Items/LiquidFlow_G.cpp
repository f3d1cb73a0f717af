// LiquidFlow_G: the streams found in the level, their keywords, emission, the particles' flight,
// landing, washing and splashes, and their ribbons.
#include "Game/Items/LiquidFlow_G.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Services/NodeSettings_G.h"
#include "Platform/OS/OS.h"

namespace {
// Runs jets of liquid from level nodes to drawn ribbons. SharedDataInit has to come first: it
// walks the world's tree, and ParseHierarchy builds a stream from each matching node's keywords,
// then gives it splash agents. Update emits into a ring of particle slots and steps the flying
// ones; a landing goes back through LiquidFlow_G for the washing record and to the stream for the
// splash. Draw uses the sample positions Update left. Streams share one washing list, so several
// jets can wear down the same node, and particles find their stream by index, so the order of
// Streams must not change.
constexpr u64 kLiquidInclude = (0x7E3ull << 32) | 0x2ull;
constexpr u64 kLiquidExclude = 0;
constexpr f32 kLiquidGrey = 0.25f;
// The jet leaves along the node's local +Z axis; Update turns this vector by the node's world
// rotation.
const Vec3f kLiquidFront(0.0f, 0.0f, 1.0f);
const Vec3f kLiquidUp(0.0f, 1.0f, 0.0f);

// The keyword's first argument as a real (false: no such line).
bool LiquidReal(Node_Z* node, const char* key, f32& out) {
    char value[EXT_WORD_SIZE];
    // When the line is missing, out is left untouched, which is how a stream keeps the defaults
    // declared in its class.
    if (!EXT_Getparameter(node, key, value, -1, nullptr, nullptr)) return false;
    out = static_cast<f32>(std::atof(value));
    return true;
}
// The keyword's first argument as an integer within 0 to max (reported when outside).
bool LiquidCount(Node_Z* node, const char* key, s32 max, s32& out) {
    char value[EXT_WORD_SIZE];
    if (!EXT_Getparameter(node, key, value, -1, nullptr, nullptr)) return false;
    const long n = std::atol(value);
    // The range is tested on the long before the cast, so a huge number is clamped rather than cut
    // down to some other s32. With max 64, 100 gives 64 and -3 gives 0, and both are reported.
    out = n < 0 ? 0 : (n > max ? max : static_cast<s32>(n));
    if (n != out) {
        char text[96];
        std::snprintf(text, sizeof(text), "LiquidFlow_G: %s %ld kept within 0 to %d", key, n, max);
        ExceptionFonc_Z("count", __FILE__, __LINE__, text);
    }
    return true;
}

World_Z* LiquidWorldOf(const Node_Z* node) {
    if (!node || !gData.WorldMgr || node->GetWorldId() < 0) return nullptr;
    return gData.WorldMgr->GetWorld(node->GetWorldId());
}

template <class T> T* LiquidNewArray(s32 n, const char* tag) {
    // Null stands both for a count of zero and for a refused allocation, so a caller has to look
    // at its count to tell them apart.
    if (n <= 0) return nullptr;
    void* mem = Z_Alloc(static_cast<size_t>(n) * sizeof(T), tag, __FILE__, __LINE__, Z_AlignFor<T>());
    if (!mem) return nullptr;
    T* a = static_cast<T*>(mem);
    for (s32 i = 0; i < n; ++i) ::new (static_cast<void*>(a + i)) T();
    return a;
}
template <class T> void LiquidDeleteArray(T*& a, s32 n) {
    if (!a) return;
    // The count must be the one the array was built with, as it decides how many destructors run.
    // Callers therefore zero their counts only after this call.
    for (s32 i = 0; i < n; ++i) a[i].~T();
    Z_Free(a);
    a = nullptr;
}

// Drag and speed of one sample over dt.
inline void LiquidIntegrate(LiquidSample_G& s, const LiquidStream& st, f32 dt) {
    // Drag builds up over the flight instead of being worked out afresh from the present speed. It
    // is updated first, from the old speed, and then joins gravity in changing the speed. With
    // gravity 9.81 and dt 0.02, gravity alone takes about 0.196 off the vertical speed. The
    // position is left to the caller, because the head's move must be tested for a hit first.
    s.Drag -= s.Speed * (dt * st.Friction);
    s.Speed += (s.Drag + Vec3f(0.0f, -st.Gravity, 0.0f)) * dt;
}
}  // namespace

// ---- the stream ----

bool LiquidStream::InitFromUserDefine(s32 index) {
    Node_Z* node = Node;
    if (!node) return false;
    bool ok = true;
    if (LiquidCount(node, "NBPARTICULES", MaxParticles, NbParticles)) {
        Particles = LiquidNewArray<LiquidPart>(NbParticles, "LiquidPart");
        if (!Particles) NbParticles = 0, ok = NbParticles == 0;
        for (s32 i = 0; i < NbParticles; ++i) {
            Particles[i].Stream = index;
            for (LiquidSample_G& s : Particles[i].Samples) s.Time = 0.0f;
        }
    }
    if (LiquidCount(node, "NBFXCOLLIDE", MaxSplashes, NbSplashes)) {
        JetSplashes = LiquidNewArray<Agent_ZHdl>(NbSplashes, "LiquidSplash");
        DirtSplashes = LiquidNewArray<Agent_ZHdl>(NbSplashes, "LiquidSplash");
        // Both pools share one count and one indexing, so if either allocation fails both are
        // released and the stream runs without splashes.
        if (NbSplashes > 0 && (!JetSplashes || !DirtSplashes)) {
            LiquidDeleteArray(JetSplashes, NbSplashes);
            LiquidDeleteArray(DirtSplashes, NbSplashes);
            NbSplashes = 0;
            ok = false;
        }
    }
    // Each of these reads overwrites its default only if the node has the line, and none of the
    // values is clamped.
    LiquidReal(node, "COLLIDABLE", Collidable);
    LiquidReal(node, "TIMEBETWEENSUB", TimeBetweenSub);
    LiquidReal(node, "GRAVITY", Gravity);
    LiquidReal(node, "FROTTEMENT", Friction);
    LiquidReal(node, "SPEED", Speed);
    LiquidReal(node, "SIZESTART", SizeStart);
    LiquidReal(node, "SIZEEND", SizeEnd);
    LiquidReal(node, "RAYONDISPERSION", DispersionRadius);
    LiquidReal(node, "ANGLEDISPERSION", DispersionAngle);
    LiquidReal(node, "LIFETIME", LifeTime);
    LiquidReal(node, "RANDOMSPEED", RandomSpeed);
    LiquidReal(node, "RANDOMSIZE", RandomSize);
    char texture[EXT_WORD_SIZE];
    if (EXT_Getparameter(node, "TEXTURE", texture, -1, nullptr, nullptr) && gData.SystemDatas) {
        const MaterialAnim_ZHdl anim = gData.SystemDatas->GetMaterialByName(Name_Z(texture));
        if (MaterialAnim_Z* a = anim)
            if (Material_Z* m = *a->GetMaterial()) {
                Material = m;
                m->EnableRenderFlag(0x20000);
            }
    }
    // Written as a negated test so that a NaN life time is caught too; EmitCount uses the same
    // form.
    if (!(LifeTime > 0.0f) && NbParticles > 0)
        ExceptionFonc_Z("LifeTime>0", __FILE__, __LINE__, "LiquidFlow_G: a stream with a LIFETIME of 0 or less emits nothing");
    return ok;
}

void LiquidStream::CreateParticles(const Game_ZHdl& gameHdl) {
    Game_Z* game = gameHdl;
    if (!game) return;
    for (s32 i = 0; i < NbSplashes; ++i)
        for (s32 kind = 0; kind < 2; ++kind) {
            const Agent_ZHdl made = game->CreateAgentForSystemObject(kind ? DirtFx : JetFx, Name_Z("ParticlesAgent_Z"),
                                                                      Node_ZHdl(), 0x4000000, 0);
            (kind ? DirtSplashes : JetSplashes)[i] = made;
            Agent_Z* agent = made;
            if (!agent) continue;
            // The keep flags are lifted before Suspend and set only afterwards. PlayParticles does
            // the same around its own Restore, so an agent changes state only where this class
            // does it on purpose.
            agent->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
            agent->Suspend();
            agent->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS);
            if (ParticlesAgent_Z* p = dynamic_cast<ParticlesAgent_Z*>(agent)) {
                p->Follow(nullptr, nullptr, -1);
                p->Pause();
            }
        }
}

void LiquidStream::PlayParticles(bool dirt, const Vec3f& pos, const Quat& rot) {
    if (NbSplashes <= 0) return;
    // A reference, so the increment moves the stream's own cursor; jets and dirt advance
    // separately. Cursors start at -1, so three slots are played in the order 0, 1, 2, 0. A splash
    // still playing in the chosen slot is cut short and replayed at the new place.
    s32& cursor = dirt ? DirtCursor : JetCursor;
    if (++cursor >= NbSplashes) cursor = 0;
    Agent_Z* agent = (dirt ? DirtSplashes : JetSplashes)[cursor];
    if (!agent) return;
    agent->DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    agent->Restore();
    agent->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS);
    if (ParticlesAgent_Z* p = dynamic_cast<ParticlesAgent_Z*>(agent)) {
        p->SetPosAndRot(pos, rot);
        p->Replay();
    }
}

// The destructor calls this too, so it must stand being run twice: the arrays end null and the
// counts zero, and a second pass finds nothing to free. The agents are deleted before the arrays
// holding their handles.
void LiquidStream::Minimize() {
    LiquidDeleteArray(Particles, NbParticles);
    Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    for (s32 i = 0; i < NbSplashes; ++i) {
        if (game && JetSplashes[i].IsValid()) game->DeleteAgentOfSystemObject(JetSplashes[i]);
        if (game && DirtSplashes[i].IsValid()) game->DeleteAgentOfSystemObject(DirtSplashes[i]);
    }
    LiquidDeleteArray(JetSplashes, NbSplashes);
    LiquidDeleteArray(DirtSplashes, NbSplashes);
    NbParticles = NbSplashes = 0;
    EmitCursor = JetCursor = DirtCursor = -1;
}

s32 LiquidStream::EmitCount(f32 dt) const {
    if (NbParticles <= 0 || !(LifeTime > 0.0f) || !(dt > 0.0f)) return 0;
    // The rate renews the whole set of particles once per life time. With 100 particles, a life of
    // 1.2 s and dt 0.02, x is about 1.67: one particle is certain and a second comes in about 67%
    // of frames, which keeps the average rate right at any frame rate.
    const f32 x = static_cast<f32>(NbParticles) / LifeTime * dt;
    // A frame as long as the life time or longer would go round the ring more than once, so the
    // count stops at one full turn. The negated test also catches a NaN before the cast to an
    // integer.
    if (!(x < static_cast<f32>(NbParticles))) return NbParticles;
    s32 n = static_cast<s32>(x);
    const f32 rest = x - static_cast<f32>(n);
    if (rest > 0.01f && Random() <= rest) ++n;
    return n < NbParticles ? n : NbParticles;
}

void LiquidStream::StartParticle(LiquidPart& p, const Vec3f& origin, const Vec3f& dir, const Vec3f& u, const Vec3f& v) {
    const f32 r1 = Random();
    const f32 a = 6.28f * Random();
    Vec2f sc;
    O_SinCos(sc, a);
    // A unit direction in the plane across the jet, as u and v are perpendicular to it and to each
    // other.
    const Vec3f R = u * sc.x + v * sc.y;
    LiquidSample_G& head = p.Samples[0];
    head.Pos = origin + R * (DispersionRadius * r1);
    // The same r1 sets the offset from the axis and the tilt, so a particle starting at the centre
    // flies straight and one near the rim leans outwards, which makes a cone rather than a random
    // scatter.
    Vec3f d = dir + R * O_Tan(DispersionAngle * r1);
    d.CNormalize();
    head.Speed = d * (Speed * (1.0f + RandomSpeed * Random()));
    head.Drag = Vec3f(0.0f, 0.0f, 0.0f);
    const f32 f = 1.0f + RandomSize * Random();
    p.SizeStart = SizeStart * f;
    p.SizeEnd = SizeEnd * f;
    p.Size = p.SizeStart;
    p.State = 1;
    head.Time = 0.0f;
    head.Landed = false;
    p.World = LiquidWorldOf(Node);
    // The stream's value is a share, not a switch: it is the chance that this particle tests for
    // hits at all. The rest fall through the world, which saves line queries.
    p.Collidable = Random() < Collidable;
    for (s32 k = 1; k < LiquidPart::NbSamples; ++k) {
        // Followers take the head's full launch state, so when released later they run through the
        // same equations and trace nearly the same path behind it.
        p.Samples[k] = head;
        p.Samples[k].Time = -1.0f;
    }
}

void LiquidStream::Update(f32 dt, LiquidFlow_G& flow) {
    const Node_Z* node = Node;
    if (!node || NbParticles <= 0) return;
    const s32 n = EmitCount(dt);
    if (n > 0) {
        const Vec3f P = node->GetWorldTranslation();
        Vec3f D = node->GetRotInWorld() * kLiquidFront;
        Vec3f U, V;
        D.Get2OrthoVector(U, V);
        for (s32 i = 0; i < n; ++i) {
            // Slots are reused in the order they were filled, whether or not the old particle is
            // still flying. This is also what ends a particle that lands nowhere, since Update
            // does not stop it for age.
            if (++EmitCursor >= NbParticles) EmitCursor = 0;
            StartParticle(Particles[EmitCursor], P, D, U, V);
        }
    }
    // Runs after emission, so a new particle already moves by a full dt in the frame it starts.
    for (s32 i = 0; i < NbParticles; ++i)
        if (Particles[i].State == 1) Particles[i].Update(dt, flow);
}

void LiquidStream::Draw(Renderer_Z* rdr, const Mat4x4& view) {
    LastStrips = 0;
    if (!rdr || NbParticles <= 0) return;
    rdr->SetActiveMaterial(Material);
    Vertex3D strip[2 * LiquidPart::NbSamples];
    for (s32 i = 0; i < NbParticles; ++i) {
        const LiquidPart& p = Particles[i];
        if (p.State == 0) continue;
        Vec3f pts[LiquidPart::NbSamples];
        s32 n = 0;
        for (s32 k = 0; k < LiquidPart::NbSamples; ++k) {
            // The first waiting follower is added before the loop stops. It still sits at its
            // launch point, so a young particle's ribbon stretches from the source to the head:
            // two points just after emission, five once every follower is moving.
            pts[n++] = view * p.Samples[k].Pos;
            if (k > 0 && p.Samples[k].Time < 0.0f) break;  // the first waiting follower ends it
        }
        if (n < 2) continue;
        const f32 h = 0.5f * p.Size;
        for (s32 k = 0; k < n; ++k) {
            const Vec3f& A = pts[k];
            // The last point has no successor, so the previous segment is extended to give it a
            // direction.
            const Vec3f B = k + 1 < n ? pts[k + 1] : A + (A - pts[k - 1]);
            // In view space the eye is the origin, so A is also the line of sight. Its cross
            // product with the segment is perpendicular to both, which turns the ribbon's width
            // towards the camera.
            Vec3f side = A ^ (B - A);
            side.CNormalize();
            const f32 along = static_cast<f32>(k) / static_cast<f32>(n - 1);
            for (s32 e = 0; e < 2; ++e) {
                const Vec3f q = e ? A + side * h : A - side * h;
                Vertex3D& out = strip[2 * k + e];
                out.x = q.x, out.y = q.y, out.z = q.z, out.w = 0.0f;
                out.r = out.g = out.b = kLiquidGrey;
                out.a = 0.99f;
                out.u = static_cast<f32>(e);
                out.v = along;
            }
        }
        // The count passed is of triangles, not vertices: five points give 10 vertices and 8
        // triangles.
        rdr->DrawStrip(strip, static_cast<u32>(2 * (n - 1)), true);
        ++LastStrips;
    }
}

// ---- the particle ----

void LiquidPart::Update(f32 dt, LiquidFlow_G& flow) {
    LiquidStream* st = flow.GetStream(Stream);
    if (!st) {
        State = 0;
        return;
    }
    LiquidSample_G& head = Samples[0];
    // Time keeps running after the head lands, so followers still waiting are released and can
    // finish the particle.
    head.Time += dt;
    // Age stops at 1 because a particle can outlive its life time until its slot is reused; the
    // size then stays at SizeEnd. With sizes 0.1 to 0.2, half the life gives 0.15.
    const f32 age = st->LifeTime > 0.0f ? std::min(head.Time / st->LifeTime, 1.0f) : 1.0f;
    Size = SizeStart + age * (SizeEnd - SizeStart);
    Vec3f m(0.0f, 0.0f, 0.0f);
    if (!head.Landed) {
        LiquidIntegrate(head, *st, dt);
        m = head.Speed * dt;
    }
    for (s32 k = 1; k < NbSamples; ++k) {
        LiquidSample_G& s = Samples[k];
        if (s.Time < 0.0f) {
            // Follower k is released once the head's time reaches (k + 1) times the spacing: with
            // 0.1 s, the first at about 0.2 s and the fourth at about 0.5 s. Later followers wait
            // longer still, so the loop can stop at the first one not due.
            if (head.Time - static_cast<f32>(k) * st->TimeBetweenSub < st->TimeBetweenSub) break;
            s.Time = 0.0f;
        }
        LiquidIntegrate(s, *st, dt);
        s.Pos += s.Speed * dt;
        s.Time += dt;
        // The dot product turns negative when the first follower passes behind the plane that was
        // hit. The ribbon has then reached the surface and the slot is freed, without waiting for
        // the other followers.
        if (k == 1 && head.Landed && (s.Pos - HitPos) * HitNormal < 0.0f) {
            State = 0;
            return;
        }
    }
    if (Collidable && !head.Landed && World) {
        const f32 len = m.GetNorm();
        Vec3f dir = m;
        if (len > 1e-6f) dir = dir / len;
        ColLineResult_Z hit;
        // The query covers exactly the move about to be made, from the old position, so a fast
        // head cannot skip over a thin surface between frames. A zero move is left out because it
        // has no direction.
        if (len > 0.0f && World->GetCollisionLines(Segment_Z(head.Pos, dir, len), hit, kLiquidInclude, kLiquidExclude)) {
            HitPos = Vec3f(hit.Pos.x, hit.Pos.y, hit.Pos.z);
            HitNormal = Vec3f(hit.Normal.x, hit.Normal.y, hit.Normal.z);
            head.Landed = true;
            const Quat rot(kLiquidUp, HitNormal);
            if (WashedLod_G* w = flow.GetWashedLod(hit.Node)) {
                // Each landing adds 100 divided by the particle count, so the limit does not
                // depend on how dense the stream is. With 200 particles a landing adds 0.5, and a
                // limit of 50 takes 100 landings.
                w->Amount += 100.0f / static_cast<f32>(st->NbParticles);
                const f32 rest = 1.0f - w->Amount / w->Limit;
                st->PlayParticles(true, HitPos, rot);
                if (rest <= 0.0f) {
                    // Tested before hiding, so later landings on a node already hidden do not
                    // repeat the report.
                    if (!(w->Node->GetFlag() & NODE_HIDDEN))
                        OSReport("Liquid flow: node %08x washed away\n", static_cast<unsigned>(w->Node->GetName().GetID()));
                    w->Node->Hide(false);
                } else if (ObjectDatas_Z* data = w->Node->GetObjectDatas()) {
                    Color c = data->GetDfltColor();
                    // Alpha follows the share left but stops at 0.1, so the node stays faintly
                    // visible until the limit is reached and it is hidden.
                    c.a = std::max(0.1f, rest);
                    data->SetDfltColor(c);
                }
            }
            st->PlayParticles(false, HitPos, rot);
            return;  // the head stays where it was this frame
        }
    }
    head.Pos += m;
}

// ---- the manager ----

LiquidFlow_G::~LiquidFlow_G() {
    for (u32 i = 0; i < Streams.GetSize(); ++i) delete Streams[i];
    Streams.Flush();
    Washed.Flush();
}

// Only the washing starts again; the streams and their splash agents stay for the next run.
void LiquidFlow_G::Reset() { Washed.Flush(); }

void LiquidFlow_G::Minimize() {
    for (u32 i = 0; i < Streams.GetSize(); ++i) delete Streams[i];
    Streams.Flush();
    Washed.Flush();
}

void LiquidFlow_G::SharedDataInit(const Game_ZHdl& game) {
    Game = game;
    const Game_Z* g = game;
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (world) ParseHierarchy(world->Root, false);
}

void LiquidFlow_G::ParseHierarchy(const Node_ZHdl& rootHdl, bool) {
    const Node_Z* root = rootHdl;
    // The root's own name is not tested: the walk starts at its first son.
    if (!root || !root->GetHeadSon()) return;
    const Name_Z streamName("LIQUID_FLOW");
    DynPtrArray_Z<Node_Z*, 32, 4> stack;  // the pending sub-trees; grows as deep trees need
    if (stack.Add(root->GetHeadSon()) == ~0u) return;
    Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    // Minimize deletes splash agents through game 0, so they are made there when it exists, and in
    // the game given otherwise.
    const Game_ZHdl splashGame = first ? Game_ZHdl(first->GetHandle()) : Game;
    while (stack.GetSize() > 0) {
        // Each stack entry is the first node of a chain of brothers. The inner loop follows the
        // chain and pushes each node's first son, so depth costs stack entries instead of
        // recursion.
        Node_Z* chain = stack[stack.GetSize() - 1];
        stack.SetSize(stack.GetSize() - 1, true);
        for (Node_Z* node = chain; node; node = node->GetNext()) {
            if (Node_Z* son = node->GetHeadSon())
                if (stack.Add(son) == ~0u) return;
            if (node->GetName() != streamName) continue;
            const Node_ZHdl handle(node->GetHandle());
            // A match ends the whole walk, not just this node, so parsing the same tree again adds
            // no second set of streams.
            for (u32 i = 0; i < Streams.GetSize(); ++i)
                if (Streams[i]->Node == handle) return;  // this tree was read already
            LiquidStream* stream = new LiquidStream;
            if (!stream) return;
            stream->Node = handle;
            // The index handed over is the place Add is about to fill, so nothing may be added to
            // Streams between these two calls.
            stream->InitFromUserDefine(static_cast<s32>(Streams.GetSize()));
            if (Streams.Add(stream) == ~0u) {
                delete stream;
                return;
            }
            stream->CreateParticles(splashGame);
        }
    }
}

void LiquidFlow_G::Update(f32 dt) {
    for (u32 i = 0; i < Streams.GetSize(); ++i) Streams[i]->Update(dt, *this);
}

void LiquidFlow_G::Draw(const DrawInfo_Z& info) {
    // The viewport's renderer comes first, then the one set on this object, then the main one.
    // Without a viewport the points are drawn untransformed.
    Renderer_Z* rdr = info.Vp && info.Vp->GetRenderer() ? info.Vp->GetRenderer() : (Rdr ? Rdr : gData.MainRdr);
    const Mat4x4* view = info.Vp ? info.Vp->GetMatrixInv() : nullptr;
    Mat4x4 identity;
    identity.SetIdentity();
    for (u32 i = 0; i < Streams.GetSize(); ++i) Streams[i]->Draw(rdr, view ? *view : identity);
}

WashedLod_G* LiquidFlow_G::GetWashedLod(Node_Z* node) {
    const Object_Z* object = node ? node->GetObject() : nullptr;
    if (!object || object->GetType() != OBJ_LOD) return nullptr;
    // A record with a bad limit is kept and answered with null, so its error is not reported again
    // while the record lasts. A node without the keyword gets no record, so its lines are searched
    // at every landing.
    for (s32 i = 0; i < Washed.GetSize(); ++i)
        if (Washed[i].Node == node) return Washed[i].Limit > 0.0f ? &Washed[i] : nullptr;
    char value[EXT_WORD_SIZE];
    if (!EXT_Getparameter(node, "WASHED", value, -1, nullptr, nullptr)) return nullptr;
    WashedLod_G record;
    record.Node = node;
    record.Limit = static_cast<f32>(std::atof(value));
    if (!(record.Limit > 0.0f))
        ExceptionFonc_Z("Limit>0", __FILE__, __LINE__, "LiquidFlow_G: a WASHED limit of 0 or less: the node is not washable");
    const s32 at = Washed.Add(record);
    if (at < 0 || !(record.Limit > 0.0f)) return nullptr;
    // This points into the list itself, so use it at once and do not keep it past a call that may
    // add or flush records.
    return &Washed[at];
}
