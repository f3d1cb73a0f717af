// The raft race's frame: the clock, the standings, every player's track progress and the shared
// camera that frames the human players.
#include <cmath>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_Multi_Race.h"

namespace {
// Runs the race clock, shows the standings, then makes one pass over the players that updates each
// one's track progress and gathers the human players into a bounding sphere, a mean track point
// and a mean direction. CameraStep turns these into positions for the two camera nodes, which are
// moved before the camera command naming them is sent. CamAim and CamHeading carry the smoothing
// from frame to frame, and Progress feeds the ranking.
constexpr f32 kRacePi = 3.14159265358979f;
// The smoothing bases of the aim point and of the heading.
constexpr f32 kAimBase = 1.1f, kHeadingBase = 1.005f;
// The radius around each human player and around the aim point; the least framing radius; the
// camera's distance in radii.
constexpr f32 kPlayerRadius = 0.5f, kLeastRadius = 0.75f, kDistanceRadii = 1.35f;
constexpr s32 kCameraCommand = 4;

// Also serves as the "not set yet" test for CamAim and CamHeading, which set-up leaves at zero.
bool IsNull(const Vec3f& v) { return std::fabs(v.x) < 1e-6f && std::fabs(v.y) < 1e-6f && std::fabs(v.z) < 1e-6f; }

// Uses the game's first camera agent, and gives null when there is none or its manipulator is not
// a CameraMove_G.
CameraMove_G* CameraOf(Player_G* p) {
    Game_Z* game = p ? static_cast<Game_Z*>(p->GetGame().GetPtr()) : nullptr;
    CameraAgent_Z* agent = game && game->CameraAgents.GetSize() > 0 ? static_cast<CameraAgent_Z*>(game->CameraAgents[0]) : nullptr;
    return agent ? dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
}
}  // namespace

void MultiSphere_G::Grow(const Vec3f& q, f32 r) {
    const Vec3f d = q - Centre;
    const f32 dist2 = d * d;
    // Centres that coincide give no direction to move in, and dist would be a zero divisor below,
    // so the larger radius is simply kept.
    if (dist2 <= 1e-12f) {
        Radius = r > Radius ? r : Radius;
        return;
    }
    const f32 dist = std::sqrt(dist2);
    if (Radius > dist + r) return;
    if (r > Radius + dist) {
        Centre = q, Radius = r;
        return;
    }
    // The new sphere spans both far ends. Radius 0.5 grown by another 0.5 at distance 4 gives (0.5
    // + 4 + 0.5) / 2 = 2.5, and the centre moves 2 towards q, halfway between them.
    const f32 grown = (Radius + dist + r) * 0.5f;
    Centre = Centre + d * ((grown - Radius) / dist);
    Radius = grown;
}

// Adds the shorter way round the loop from p's fraction to r, so a step must stay under half a
// lap. From 1.95, ratio 0.05 gives 2.05; from 0.05, ratio 0.95 gives -0.05. A difference of
// exactly half a lap leaves p unchanged.
f32 Mission_Multi_Race::UnwrapProgress(f32 p, f32 r) {
    const f32 whole = std::trunc(p);
    // A negative p counts its fraction from the lap below: -0.25 lies at ratio 0.75.
    const f32 f = p >= 0.0f ? p - whole : 1.0f + (p - whole);
    if (r > f && r < f + 0.5f) return p + (r - f);
    if (r < f && r > f - 0.5f) return p + (r - f);
    if (r > f && r > f + 0.5f) return p + ((r - 1.0f) - f);  // back across the seam
    if (r < f && r < f - 0.5f) return p + ((1.0f + r) - f);  // forward across the seam
    return p;
}

void Mission_Multi_Race::TrackStep(const Spline_Z& spline, const Node_ZHdl& node, const Vec3f& local, s32 i, f32 step, Vec3f& A,
                                   Vec3f& B) {
    f32 distance = 0.0f;
    u32 segment = 0;
    Vec3f chord(0.0f, 0.0f, 0.0f);
    const f32 r = spline.GetTrackRatioFromNearestPoint(local, distance, segment, chord, -1, -1, 8, 0.0f, 1.0f);
    if (i >= 0 && i < MULTI_MAX_PLAYERS) Progress[i] = UnwrapProgress(Progress[i], r);
    f32 ra = r + step;
    // The track is closed, so a point past the end wraps to the start: 0.995 + 0.01 becomes 0.005.
    if (ra > 1.0f) ra -= 1.0f;
    spline.GetValueOnTrack(node, ra, A);
    spline.GetValueOnTrack(node, r, B);
}

void Mission_Multi_Race::CameraStep(const Vec3f& a, Vec3f d, MultiSphere_G& sphere, f32 dt, Vec3f& pos, Vec3f& target) {
    if (IsNull(CamAim)) {
        CamAim = a;
    } else {
        const Vec3f gap = a - CamAim;
        if (gap * gap < 1e-6f) CamAim = a;
        else CamAim = CamAim + gap * MiniGameTools_G::SmoothFactor(kAimBase, dt);
    }
    // The smoothed aim lags behind the group; adding it to the sphere keeps it in the frame as
    // well.
    sphere.Grow(CamAim, kPlayerRadius);

    d.y = 0.0f;
    if (d * d > 1e-6f) d = d * (1.0f / std::sqrt(d * d));
    if (IsNull(CamHeading)) {
        CamHeading = d;
    } else {
        const f32 h0 = std::atan2(CamHeading.x, CamHeading.z);
        f32 h1 = std::atan2(d.x, d.z);
        // Brings h1 within half a turn of h0 so the heading turns the short way: from 3.0 to -3.0,
        // h1 becomes about 3.28, a turn of 0.28 and not -6.
        if (h1 > h0 + kRacePi) h1 -= 2.0f * kRacePi;
        if (h1 < h0 - kRacePi) h1 += 2.0f * kRacePi;
        const f32 h = std::fabs(h1 - h0) >= 1e-6f ? h0 + (h1 - h0) * MiniGameTools_G::SmoothFactor(kHeadingBase, dt) : h1;
        CamHeading = Vec3f(std::sin(h), 0.0f, std::cos(h));
        d = CamHeading;
    }

    f32 R = sphere.Radius;
    // A wider group is seen from more steeply above: y is -0.75 at radius 0.5 and -4.5 at radius
    // 2, against a level part of about 1. The least radius is applied afterwards, so it affects
    // the distance but not the tilt.
    Vec3f v(d.x, -R * R - 0.5f, d.z);
    if (v * v > 1e-6f) v = v * (1.0f / std::sqrt(v * v));
    R = R > kLeastRadius ? R : kLeastRadius;
    target = sphere.Centre;
    pos = sphere.Centre - v * (kDistanceRadii * R);
}

void Mission_Multi_Race::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (!frozen) RaceTime += dt;

    Player_G* first = PlayerAt(0);
    if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(first)) {
        hud->MultiRace.SetTimeCount(RaceTime);
        // Preset because GetPlayersPosition leaves the entries past NbPlayers untouched. The
        // ranking uses the progress of the previous pass, since the tracks are stepped further
        // down.
        long ranking[MULTI_MAX_PLAYERS] = {0, 1, 2, 3};
        GetPlayersPosition(ranking);
        for (s32 k = 0; k < MULTI_MAX_PLAYERS; ++k) hud->MultiRace.Ranking[k] = static_cast<s32>(ranking[k]);
    }

    SplineInfo_G track;
    if (!GetSplineInfo(track)) return;  // no track this frame: nothing to unwrap, nothing to frame
    const Spline_Z* spline = track.Spline;
    Node_Z* splineNode = static_cast<Node_Z*>(track.Node.GetPtr());
    const f32 length = spline->GetBestLength(track.Node);
    // One unit of length as a track ratio, so A lies one unit ahead of B and A - B gives the
    // direction of travel.
    const f32 step = length > 0.0f ? 1.0f / length : 0.0f;

    Node_Z* camPos = static_cast<Node_Z*>(CamPos.GetPtr());
    Node_Z* camTarget = static_cast<Node_Z*>(CamTarget.GetPtr());
    if (!camPos || !camTarget || !first) return;

    MultiSphere_G sphere;
    s32 humans = 0;
    Vec3f sumA(0.0f, 0.0f, 0.0f), sumDir(0.0f, 0.0f, 0.0f);
    for (s32 i = 0; i < MULTI_MAX_PLAYERS; ++i) {
        Player_G* p = PlayerAt(i);
        CreaturesMove_G* move = MoveOf(p);
        // The pass stops at the first empty slot, so players must fill the slots from 0 without
        // gaps.
        if (!p || !move) break;
        const Vec3f at = move->GetPos(0);
        const Vec3f local = splineNode ? splineNode->GetInverseWorldMatrix() * at : at;
        Vec3f A(0.0f, 0.0f, 0.0f), B(0.0f, 0.0f, 0.0f);
        TrackStep(*spline, track.Node, local, i, step, A, B);
        // Computer players need their progress for the ranking but do not pull the camera.
        if (p->IsIAControlled()) continue;
        // The first human replaces the default sphere; growing that one would keep the world
        // origin in the frame.
        if (humans == 0) sphere.Centre = at, sphere.Radius = kPlayerRadius;
        else sphere.Grow(at, kPlayerRadius);
        ++humans;
        sumA = sumA + A;
        sumDir = sumDir + (A - B);
    }
    if (humans == 0) return;  // no human to frame: the camera stays as it is
    const f32 inv = 1.0f / static_cast<f32>(humans);
    Vec3f pos, target;
    CameraStep(sumA * inv, sumDir * inv, sphere, dt, pos, target);
    camTarget->SetFromWorldTrans(target);
    camPos->SetFromWorldTrans(pos);
    if (CameraMove_G* cam = CameraOf(first)) {
        CAM_COMMUNICATION com;
        com.Focus = CamTarget;
        com.TalkingTo = CamPos;
        com.Shot = 1;
        com.Pos = Vec3f(0.0f, 0.0f, 0.0f);
        com.Fov = 0.0f;
        com.PosSmooth = 1.0f;
        com.TargetSmooth = 1.0f;
        cam->SendCAMCommand(kCameraCommand, &com);
    }
}
