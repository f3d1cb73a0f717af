// Occluder_Z: the sound path from a source to the listener through the zones' portals, which
// makes a sound behind walls seem farther away.
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/OccluderMath_Z.h"

using namespace OccluderMath_Z;

// Finds a path for a sound from the source's zone to the listener's through the portals, and
// stores its length relative to the straight distance as the track's OccFactor. OccludeTrack
// spreads from the source zone by zone, adding up straight legs in the plan between portal points.
// ReachedZones, Nodes and Frontier are members rewritten by each search, so two searches on one
// occluder must not overlap. ResetTrack puts back the neutral state, zones -1 and factor 1, when
// no path can be given.
void Occluder_Z::ResetTrack(Track_Z& track) const {
    track.OccZones[0] = track.OccZones[1] = track.OccZones[2] = -1;
    track.OccFactor = 1.0f;
}

bool Occluder_Z::OccludeTrack(const Vec3f& listener, const Vec3f& source, const s32& listenerZone, Track_Z& track, s32) {
    if (track.Distance > track.OuterDistance) return false;
    const s32 nb = Zones.GetSize();
    s32 sourceZone = -1;
    if (!Active || listenerZone < 0 || listenerZone >= nb || !GetZone(source, sourceZone)) {
        ResetTrack(track);
        return false;
    }
    if (sourceZone == listenerZone) return false;
    ReachedZones.ClearAllBits();
    ReachedZones.SetBit(sourceZone);
    const Vec2f to(listener.x, listener.z);
    s32 nbNodes = 0, nbSlots = 0;
    Nodes[nbNodes++] = {-1, 0.0f, sourceZone, Vec2f(source.x, source.z)};
    Frontier[nbSlots++] = 0;
    f32 best = 1e10f;
    auto fail = [&]() {
        ResetTrack(track);
        return false;
    };
    for (;;) {
        // Empty slots are dropped between sweeps; the order of the others is kept.
        s32 active = 0;
        for (s32 i = 0; i < nbSlots; ++i)
            if (Frontier[i] >= 0) Frontier[active++] = Frontier[i];
        nbSlots = active;
        if (nbSlots == 0) break;
        for (s32 slot = 0; slot < nbSlots; ++slot) {
            const s32 ni = Frontier[slot];
            if (ni < 0) continue;
            const PathNode node = Nodes[ni];
            const SplineZone& z = Zones[node.Zone];
            s32 portals = 0;
            for (s32 j = 0; j < z.NbEdges; ++j)
                if ((z.Word12 >> (2 * j)) & OCCLUDER_EDGE_PORTAL) ++portals;
            Frontier[slot] = -1;
            // Legs only add length, so a path no shorter than the best complete one is dropped.
            if (!(node.Length < best) || portals == 0) continue;
            for (s32 k = 0; k < portals; ++k) {
                const Portal& p = Portals[z.Word8 + k];
                const s32 nz = p.Neighbour;
                const f32 length = node.Length + Length(p.Point - node.Point);
                // Tested before ReachedZones, and the listener's zone is never marked, so several
                // portals into it can each offer a path.
                if (nz == listenerZone) {
                    // The path ends here: through the portal, then straight to the listener.
                    if (nbNodes + 2 > MaxPathNodes) return fail();
                    Nodes[nbNodes] = {ni, length, nz, p.Point};
                    Nodes[nbNodes + 1] = {nbNodes, length + Length(to - p.Point), nz, to};
                    const f32 total = Nodes[nbNodes + 1].Length;
                    nbNodes += 2;
                    if (total < best) best = total;
                    continue;
                }
                if (ReachedZones.GetBit(nz)) continue;
                // Marked on first arrival, even if the zone then blocks sound; later paths to it
                // are not compared.
                ReachedZones.SetBit(nz);
                if (Zones[nz].State & (OCCLUDER_ZONE_OPAQUE | OCCLUDER_ZONE_NO_SOUND)) continue;
                if (nbNodes >= MaxPathNodes) return fail();
                Nodes[nbNodes] = {ni, length, nz, p.Point};
                // The last portal reuses the slot just emptied and earlier ones are appended, to
                // be visited later in this same sweep. With three new zones, two are appended and
                // the third takes the slot.
                if (k < portals - 1) {
                    if (nbSlots >= MaxFrontier) return fail();
                    Frontier[nbSlots++] = nbNodes;
                } else {
                    Frontier[slot] = nbNodes;
                }
                ++nbNodes;
            }
        }
    }
    if (!(best < 1e10f)) return fail();
    track.OccZones[1] = listenerZone;
    track.OccZones[2] = sourceZone;
    // A path of 30 over a distance of 20 gives 1.5. The factor never falls below 1, and a zero
    // distance gives 1 without dividing.
    track.OccFactor = track.Distance > 0.0f ? Max(best / track.Distance, 1.0f) : 1.0f;
    return true;
}
