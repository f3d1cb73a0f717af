// LodMove_Z: edge clinging (grabbing the cling edge of a ledge in front of the hands, hanging on it
// while its node moves) and the ledge climb (from the hang onto the top of the ledge).
#include "Engine/Agents/LodMove_Z.h"

#include "Engine/Agents/LodMoveZone_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/WorldManager_Z.h"

namespace {
// The climb's rays and room test.
constexpr u64 ClimbInclude = 0x7E200000002ull;
constexpr u64 ClimbExclude = 0x18ull;
// The grab's landing test.
constexpr u64 LandInclude = 0x1ull;
constexpr u64 LandExclude = 0x18ull;
// Heights of the two horizontal rays above the grip, and the length of the ray down.
constexpr f32 RayRise = 0.5f;
constexpr f32 DownLength = 2.0f;
// The hands' up axis may lean about 18 degrees at most.
constexpr f32 UprightMinY = 0.95f;
// A cling edge's ends: the character stays this many body radii away from an end that does not
// continue into a neighbouring edge.
constexpr f32 EndMarginRadii = 0.6f;
constexpr u32 EdgeContinuesAtStart = 0x2;
constexpr u32 EdgeContinuesAtEnd = 0x4;

const Name_Z BodySphere("DURL");
const Vec3f Down(0.0f, -1.0f, 0.0f);

// The body sphere of the character's Lod, null without one.
const SphereCol_Z* LodBodySphere(const Object_ZHdl& lodObject) {
    const Lod_Z* lod = dynamic_cast<const Lod_Z*>(static_cast<Object_Z*>(lodObject));
    if (!lod) return nullptr;
    s32 it = 0;
    return lod->ItSphere(it, BodySphere);
}

// The collision bits of the nodes a mover's DisableCollision touches, kept so that a climb asked
// in the middle of a move pass leaves them as that pass had them.
struct KeptCollision {
    static constexpr s32 Max = 6;
    Node_ZHdl Nodes[Max];
    u32 Bits[Max] = {};
    s32 Count = 0;
    void Keep(Node_Z* n) {
        if (!n || Count >= Max) return;
        Nodes[Count] = Node_ZHdl(n->GetHandle());
        Bits[Count++] = n->GetFlag() & (NODE_COLLIDES | MOVE_NODE_COLLIDE_KEPT);
    }
    void PutBack() const {
        for (s32 i = 0; i < Count; ++i)
            if (Node_Z* n = Nodes[i]) {
                n->DisableFlag(NODE_COLLIDES | MOVE_NODE_COLLIDE_KEPT);
                n->EnableFlag(Bits[i]);
            }
    }
};

Node_Z* NodeOfMover(ObjectMove_Z* m) { return m ? static_cast<Node_Z*>(m->Node) : nullptr; }
}  // namespace

// ---- clinging ----

bool LodMove_Z::UpdateCollisionCling(SeadZone_Z& zone, const Vec3f& pos, Vec3f& m, Vec3f& dir, Vec3f& front, f32 dt) {
    if (!(Flags & (LOD_FLAG_HANGING | LOD_FLAG_CLING_ALLOWED))) return false;
    Node_Z* own = Node;
    Skel_Z* skel = SkelObject;
    BoneNode_Z* b1 = skel ? skel->GetBoneNode(ClingBone1) : nullptr;
    BoneNode_Z* b2 = skel ? skel->GetBoneNode(ClingBone2) : nullptr;
    if (!own || !b1 || !b2 || !b1->GetWorldMatrixPtr() || !b2->GetWorldMatrixPtr()) return false;
    const Mat4x4& ownWorld = own->GetWorldMatrix();
    const Vec3f h1 = ownWorld * b1->GetWorldTranslation();
    const Vec3f h2 = ownWorld * b2->GetWorldTranslation();

    if (Flags & LOD_FLAG_HANGING) {
        // A ledge whose node went away holds nothing: the hang ends and the character falls.
        if (!static_cast<Node_Z*>(NodeLink.Node)) {
            EndCollisionNode(true, 0);
            return false;
        }
        m = GetCollisionNodeDepl((h1 + h2) * 0.5f, dir, front);
        const f32 age = NodeLink.Last;
        m *= Min(age, HangEaseIn) / HangEaseIn;
        NodeLink.Last = age + dt;
        return true;
    }
    if (!(Flags & LOD_FLAG_CLING_ALLOWED)) return false;

    const SphereCol_Z* body = LodBodySphere(LodObject);
    if (!body) return false;
    const f32 rho = body->Sphere.Radius;
    if ((own->GetRotInWorld() * Vec3f(0.0f, 1.0f, 0.0f)).y < UprightMinY) return false;

    World_Z* w = zone.GetWorld();
    if (!w) return false;
    const Vec3f origin(pos.x, (h1.y + h2.y) * 0.5f, pos.z);
    ClingLineResult_Z edge;
    if (!w->GetClingLines(zone, Segment_Z(origin, dir, rho + ClingEdgeRayAdd()), edge) || !edge.Hit || !edge.Node) return false;

    f32 t = Min(Max(edge.EdgePos, 0.0f), 1.0f);
    Vec3f p = edge.Pos;
    // The edge's normal points from the ledge towards the character.
    Vec3f n = edge.Side;
    const s32 e = static_cast<s32>(edge.Edge & 0xFFFF);
    Surface_Z* surface = edge.Surface;
    if (surface && e < surface->ClingEdges.GetSize()) {
        const Mat4x4& mw = edge.Node->GetWorldMatrix();
        const f32 margin = EndMarginRadii * rho;
        const f32 total = surface->GetEdgeLengthAndPosFromT(mw, e, 1.0f, nullptr);
        const f32 at = surface->GetEdgeLengthAndPosFromT(mw, e, t, nullptr);
        const u32 ends = surface->GetClingEdge(e)->EdgeFlags;
        if (total < margin && !(ends & (EdgeContinuesAtStart | EdgeContinuesAtEnd))) return false;
        if (at < margin && !(ends & EdgeContinuesAtStart)) t = surface->GetEdgePosAndTFromLen(mw, e, margin, p);
        else if (total - at < margin && !(ends & EdgeContinuesAtEnd))
            t = surface->GetEdgePosAndTFromLen(mw, e, total - margin, p);
    }

    // The grip: back from the edge towards the character, a little below it; n now points into
    // the ledge.
    p += n * ClingEdgeBack();
    p.y += ClingEdgeAddY();
    n = -n;

    ColLineResult_Z landing;
    if (Flags & LOD_FLAG_CLING_CLIMB) {
        const Vec3f a = n * ClingEdgeLandDist();
        Vec3f from = p - a + Vec3f(0.0f, RayRise, 0.0f);
        Vec3f to = p + a + Vec3f(0.0f, RayRise, 0.0f);
        ColLineResult_Z hit;
        if (w->GetCollisionLines(zone, Segment_Z(from, to), hit, LandInclude, LandExclude) && hit.Hit) return false;
        from.y += RayRise;
        to.y += RayRise;
        hit.Reset();
        if (w->GetCollisionLines(zone, Segment_Z(from, to), hit, LandInclude, LandExclude) && hit.Hit) return false;
        if (!w->GetCollisionLines(zone, Segment_Z(to, Down, DownLength), landing, LandInclude, LandExclude) ||
            !landing.Hit || landing.Node != edge.Node)
            return false;
    }

    ColLineResult_Z grip;
    grip.Pos = Vec4f(p.x, p.y, p.z, 1.0f);
    grip.Normal = Vec4f(n.x, n.y, n.z, 0.0f);
    grip.Dist = t;
    grip.UV = Vec2f(t, 0.0f);
    grip.Index = e;
    grip.Node = edge.Node;
    grip.Object = surface;
    grip.ObjectDatas = edge.Node->GetObjectDatas();
    grip.Flags = 0;
    InitLinkCollisionNode(grip, n, 0);
    if (Flags & LOD_FLAG_CLING_CLIMB) {
        Vec3f l;
        l = landing.Pos;
        NodeLink.LandingPoint = edge.Node->GetInverseWorldMatrix() * l;
    }
    Flags |= LOD_FLAG_HANGING;
    GetCollisionNodeDepl(pos, dir, front);
    m = Vec3f(0.0f, 0.0f, 0.0f);
    return true;
}

// ---- the end of the link and the ledge climb ----

bool LodMove_Z::EndCollisionNode(bool clear, s32 index) {
    if (clear) {
        Flags &= ~LOD_FLAG_HANGING;
        NodeLink.Node = Node_ZHdl();
        return true;
    }
    if (!(Flags & LOD_FLAG_HANGING)) return false;
    Node_Z* ledge = NodeLink.Node;
    World_Z* w = ledge && gGlobals.WorldMgr ? gGlobals.WorldMgr->GetWorldPtr(ledge->GetWorldId()) : nullptr;
    if (!w) return false;
    if (!LodMoveZoneFree()) {
        ExceptionFonc_Z("SeadZonesCount<=1", "LodMove_Z", __LINE__, "LodMove_Z: no query zone free for the ledge climb");
        return false;
    }

    // What the pass (if one is running) had suspended stays suspended after the climb.
    KeptCollision kept;
    kept.Keep(Node);
    kept.Keep(IgnoredNode);
    kept.Keep(NodeOfMover(CollisionPartner));
    kept.Keep(NodeOfMover(Carrier));
    kept.Keep(NodeOfMover(Carrying));
    kept.Keep(NodeOfMover(GetVehicule()));
    const BaseObject_ZHdl self = GetHandle();
    DisableCollision(w, 0.0f, index);

    bool climbed = false;
    Vec3f target(0.0f, 0.0f, 0.0f);
    {
        LodMoveZone_Z own(w);
        SeadZone_Z& zone = own.Zone;
        const Mat4x4& mw = ledge->GetWorldMatrix();
        const Mat4x4& inv = ledge->GetInverseWorldMatrix();
        bool room = true;
        if (!(Flags & LOD_FLAG_CLING_CLIMB)) {
            Vec3f e = mw * NodeLink.LocalHit;
            Vec3f d = mw * NodeLink.LocalOffset - e;
            d.Normalize();
            e += d * ClingEdgeBack();
            const f32 l = ClingEdgeLandDist();
            const Vec3f p1 = e - d * l + Vec3f(0.0f, RayRise, 0.0f);
            const Vec3f p2 = p1 + d * (2.0f * l);
            ColLineResult_Z hit;
            room = !(w->GetCollisionLines(zone, Segment_Z(p1, p2), hit, ClimbInclude, ClimbExclude) && hit.Hit);
            if (room) {
                const Vec3f rise(0.0f, RayRise, 0.0f);
                hit.Reset();
                room = !(w->GetCollisionLines(zone, Segment_Z(p1 + rise, p2 + rise), hit, ClimbInclude, ClimbExclude) &&
                         hit.Hit);
                if (room) {
                    hit.Reset();
                    room = w->GetCollisionLines(zone, Segment_Z(p2 + rise, Down, DownLength), hit, ClimbInclude,
                                                ClimbExclude) &&
                           hit.Hit;
                    if (room) {
                        Vec3f landing;
                        landing = hit.Pos;
                        NodeLink.LandingPoint = inv * landing;
                    }
                }
            }
        }
        const SphereCol_Z* body = room ? LodBodySphere(LodObject) : nullptr;
        if (body) {
            target = mw * NodeLink.LandingPoint;
            const Vec3f offset = target - mw * NodeLink.LocalHit;
            ColSphereResultArray_Z contacts;
            w->GetCollisionSphere(zone, Sphere_Z(target + body->Sphere.Center, body->Sphere.Radius), contacts,
                                  ClimbInclude, ClimbExclude);
            if (contacts.GetSize() == 0) {
                Flags &= ~(LOD_FLAG_HANGING | LOD_FLAG_CLING_ALLOWED);
                ColLineResult_Z stand;
                stand.Pos = Vec4f(target.x, target.y, target.z, 1.0f);
                stand.Node = ledge;
                stand.Flags = 0;
                InitLinkCollisionNode(stand, offset, 0);
                const Vec3f p0 = GetPos(0);
                EndUpdateCollision(zone, p0, p0, target, 0.0f, 0);
                // A volume's reaction may have deleted this mover: nothing of it is touched then.
                if (self.GetPtr() != this) {
                    kept.PutBack();
                    return false;
                }
                CameraDelta = p0 - target;
                climbed = true;
            }
        }
        RestoreCollision(zone, index);
        kept.PutBack();
    }
    // The zone is closed before the character is put on the ledge: a carried object placed with it
    // may open one of its own.
    if (climbed) {
        SetPos(target, 0);
        if (Node_Z* n = Node) n->Update();
    }
    return climbed;
}
