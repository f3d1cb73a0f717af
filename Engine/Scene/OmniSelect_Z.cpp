// Omni_Z: the omni records of a viewport's draw and the choice of the three omnis that light an
// object (and a part of it).
#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

// Appends e to the selection unless three are selected already.
inline void Select(DrawInfo_Z& info, OmniStruct_Z* e) {
    if (info.NbSelOmnis < Omni_Z::MaxSelected) info.SelOmnis[info.NbSelOmnis++] = e;
}

// The selection rebuilt from n records in passes: each pass selects, in order, the records its test
// accepts, until three are selected. A record accepted by two passes is listed twice.
template <class... Pass> void SelectInPasses(DrawInfo_Z& info, OmniStruct_Z* const* records, s32 n, Pass... pass) {
    info.NbSelOmnis = 0;
    // The passes run in argument order and share one count, so an earlier pass has precedence. If
    // the first selects two records, the second can add one and the third is left without a place.
    auto run = [&](auto accepts) {
        for (s32 i = 0; i < n && info.NbSelOmnis < Omni_Z::MaxSelected; ++i)
            if (accepts(*records[i])) Select(info, records[i]);
    };
    (run(pass), ...);
}

}  // namespace

// Fills the part of a record that does not depend on the drawn node, in world space; SetOmnis
// later brings it into each node's local space. The cone terms and the view direction are zeroed
// first, so the early returns for a missing node or a non-spot omni leave them defined.
void Omni_Z::InFrustrum(DrawInfo_Z& info, const Sphere_Z& sphere, Node_Z* node, Omni_Z* omni, OmniFrust_Z& record,
                        u8 index) {
    record.Index = index;
    record.Node = node;
    record.Omni = omni;
    record.Sphere = sphere;
    record.ViewDir = VEC3F_NULL;
    record.InvSin = record.Sin2 = record.Cos2 = 0.0f;
    if (!node || !omni) {
        ExceptionFonc_Z("Node && Omni", __FILE__, __LINE__, "Omni_Z::InFrustrum without a node or an omni");
        record.Pos = record.Axis = VEC4F_NULL;
        record.Start2 = 0.0f;
        return;
    }
    // Row 2 of the world rotation is the node's Z axis; the light points the opposite way.
    const Vec3f axis = -node->GetMatRotInWorld().GetRow(2);
    record.Axis = Vec4f(axis.x, axis.y, axis.z, 0.0f);
    const Vec3f pos = node->GetWorldMatrix().GetMatrixTrans();
    record.Pos = Vec4f(pos.x, pos.y, pos.z, 1.0f);
    // The start distance is scaled to world units before squaring, because SetOmnis multiplies the
    // square by the drawn node's squared inverse scale.
    const f32 start = node->GetWorldScale() * omni->GetStart();
    record.Start2 = start * start;
    if (!(omni->GetFlags() & OMNI_SPOT)) return;
    Vec2f sc;
    O_SinCos(sc, omni->GetConeAngle());
    // O_SinCos gives the sine in x and the cosine in y.
    record.Sin2 = sc.x * sc.x;
    record.Cos2 = sc.y * sc.y;
    // A cone of no angle has no inverse sine: cone term 0.
    if (omni->ConeUsable()) record.InvSin = 1.0f / sc.x;
    if (info.HasViewMatrix) info.ViewMatrix.MulWithoutTrans(axis, record.ViewDir);
}

s32 Omni_Z::SetOmnis(const Box_Z& box, DrawInfo_Z& info, bool local, bool all, u32 include, u32 exclude) {
    if (!local) ExceptionFonc_Z("bLocalValue==(Bool) (0==0)", __FILE__, __LINE__, "Omni_Z::SetOmnis: world space asked");
    // The clamp keeps the local pointer arrays here and in SubOmnis, both of MaxRecords entries,
    // from overflowing.
    const s32 n = info.OmniFrusts.GetSize() < MaxRecords ? info.OmniFrusts.GetSize() : MaxRecords;
    // Reset ahead of the early returns, so that a draw without omnis does not keep the previous
    // draw's selection.
    info.NbSelOmnis = 0;
    info.SelOmniFlags = 0;
    info.Omnis.Empty();
    if (n == 0) return 0;
    Node_Z* node = info.Node;
    if (!node) {
        ExceptionFonc_Z("Di.Node", __FILE__, __LINE__, "Omni_Z::SetOmnis without a drawn node");
        return 0;
    }
    // The object's group bits join the exclusion mask, so an omni sharing any of them with the
    // object does not light it.
    if (const Object_Z* o = node->GetObject()) exclude |= o->GetFlags() & OBJ_FLAG_GROUPS;
    const Mat4x4& inv = node->GetInverseWorldMatrix();
    const f32 k = node->GetInvWorldScale();
    const f32 k2 = k * k;

    for (s32 i = 0; i < n; ++i) {
        OmniFrust_Z* r = info.OmniFrusts[i];
        const Omni_Z* omni = r ? r->Omni : nullptr;
        if (!omni) continue;
        const u32 f = omni->GetFlags();
        if ((f & exclude) || !(f & include)) continue;
        OmniStruct_Z& e = info.Omnis[info.Omnis.Add()];
        e.Flags = f;
        e.Frust = r;
        // Gathers the flags of every record kept here, including those the selection below leaves
        // out.
        info.SelOmniFlags |= f;
        // Squared distances scale by k2 and plain ones by k. For a node of scale 2, k is 0.5 and
        // k2 is 0.25: a world start of 4 (Start2 16) becomes 4, a world end of 10 becomes 25
        // squared, and the range is 21.
        e.Start2 = r->Start2 * k2;
        const f32 end = r->Sphere.Radius;
        const f32 range = k2 * end * end - e.Start2;
        const f32 invRange = range != 0.0f ? 1.0f / range : 0.0f;
        // Equal start and end distances give no range to divide by, and a tiny range can overflow
        // its inverse. Both cases set StepFalloff with an InvRange of 0, so no infinity or NaN
        // reaches the record.
        e.StepFalloff = !(range != 0.0f) || !std::isfinite(invRange);
        e.InvRange = e.StepFalloff ? 0.0f : invRange;
        e.Shading[0] = omni->GetShading()[0];
        e.Shading[1] = omni->GetShading()[1];
        e.Sphere.Center = inv * Vec3f(r->Pos);
        e.Sphere.Radius = end * k;
        if (f & OMNI_SPOT) {
            e.Dir = node->GetInverseMatRotInWorld() * Vec3f(r->Axis);
            e.ConeTerm = r->InvSin;
            e.Sin2 = r->Sin2;
            e.Cos2 = r->Cos2;
        } else {
            e.Dir = Vec3f(r->Axis);
            e.ConeTerm = e.Sin2 = e.Cos2 = 0.0f;
        }
    }
    // With all set, nothing is selected and the answer is 0; the records stay in info.Omnis for
    // SubOmnis to choose from for each part.
    if (all) return info.NbSelOmnis;

    const s32 filled = info.Omnis.GetSize();
    OmniStruct_Z* records[MaxRecords];
    // The selection points into info.Omnis, so it is valid only until the next call empties that
    // array. The addresses are taken after the last Add.
    for (s32 i = 0; i < filled; ++i) records[i] = &info.Omnis[i];
    // Three records or fewer are all selected without testing them against the box.
    if (filled <= MaxSelected) {
        for (s32 i = 0; i < filled; ++i) Select(info, records[i]);
        return info.NbSelOmnis;
    }
    SelectInPasses(
        info, records, filled,
        [&](const OmniStruct_Z& e) { return (e.Flags & OMNI_PRIORITY_1) && SphereVsBox(e.Sphere, box); },
        [&](const OmniStruct_Z& e) { return (e.Flags & OMNI_PRIORITY_2) && SphereVsBox(e.Sphere, box); },
        [&](const OmniStruct_Z& e) {
            return !(e.Flags & (OMNI_PRIORITY_1 | OMNI_PRIORITY_2)) && SphereVsBox(e.Sphere, box);
        });
    return info.NbSelOmnis;
}

// Chooses again for one part of the object from the records SetOmnis left in info.Omnis, which it
// does not change, so it can be called for part after part. The sphere and box must be in the
// drawn node's local space, like those records.
s32 Omni_Z::SubOmnis(const Sphere_Z& sphere, const Box_Z& box, DrawInfo_Z& info, u32 include, u32 exclude) {
    const s32 n = info.Omnis.GetSize();
    if (n == 0) return 0;
    // Every record may meet the part: the first pass keeps up to all of them.
    OmniStruct_Z* kept[MaxRecords];
    s32 m = 0;
    for (s32 i = 0; i < n; ++i) {
        OmniStruct_Z& e = info.Omnis[i];
        if (!(e.Flags & include) || (e.Flags & exclude)) continue;
        // The cheaper sphere test comes before the box test. It is strict: radii 3 and 2 with
        // centres 5 apart give 25 < 25, so spheres that only touch are rejected.
        const f32 reach = e.Sphere.Radius + sphere.Radius;
        if (!((e.Sphere.Center - sphere.Center).GetNorm2() < reach * reach)) continue;
        if (!SphereVsBox(e.Sphere, box)) continue;
        kept[m++] = &e;
    }
    // When the survivors fit, they replace the previous selection in record order; with none, the
    // count becomes 0.
    if (m <= MaxSelected) {
        info.NbSelOmnis = m;
        for (s32 i = 0; i < m; ++i) info.SelOmnis[i] = kept[i];
        return m;
    }
    const u32 first = include | OMNI_PRIORITY_1;
    const u32 second = (include | OMNI_PRIORITY_2) & ~OMNI_PRIORITY_1;
    const u32 rest = include & ~(OMNI_PRIORITY_1 | OMNI_PRIORITY_2);
    SelectInPasses(
        info, kept, m,
        [&](const OmniStruct_Z& e) { return (e.Flags & first) && !(e.Flags & exclude) && SphereVsBox(e.Sphere, box); },
        [&](const OmniStruct_Z& e) {
            return (e.Flags & second) && (e.Flags & OMNI_PRIORITY_2) && !(e.Flags & exclude) && SphereVsBox(e.Sphere, box);
        },
        [&](const OmniStruct_Z& e) {
            return (e.Flags & rest) && !(e.Flags & (exclude | OMNI_PRIORITY_2)) && SphereVsBox(e.Sphere, box);
        });
    return info.NbSelOmnis;
}
