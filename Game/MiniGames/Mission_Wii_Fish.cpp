// Mission_Wii_Fish: set-up, the pointer's aim, the releases, the items' travel and falls, the hand
// and hook, and the crate's scoring.
#include "Game/MiniGames/Mission_Wii_Fish.h"

#include <cmath>
#include <cstdio>

#include "Engine/Agents/LodMoveZone_Z.h"
#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Items/IT_FISH_G.h"
#include "Game/MiniGames/MiniGameAim_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

namespace {
constexpr f32 kFishTwoPi = 6.28318531f;
// The reaches are horizontal distances from an item's hook point: to the hand for a catch, to a
// landing item for a knock. The press age in seconds keeps a button held down for longer from
// starting a strike.
constexpr f32 kFishHookReach = 0.1f, kFishKnockReach = 0.3f, kFishPressAge = 0.3f;
constexpr f32 kFishStrikeSpeed = 5.0f, kFishRiseSpeed = 3.0f, kFishGravity = -9.8f;

// Tests each component against a small tolerance; Update uses it to skip the aim when there is no
// usable ray.
bool FishNull(const Vec3f& v) { return std::fabs(v.x) < 1e-6f && std::fabs(v.y) < 1e-6f && std::fabs(v.z) < 1e-6f; }

// Unit length; a null vector stays null.
Vec3f FishUnit(Vec3f v) {
    const f32 n2 = v.GetNorm2();
    if (n2 > 0.0f) v *= InvSqrt(1.0f, n2);
    return v;
}

// 1 good, 0 bad, -1 another class.
s32 FishKind(const BaseObject_ZHdl& h) {
    // Without the class manager an item counts as another class; SetUpMission then leaves Known at
    // 0 and Release passes it over.
    if (!gData.ClassMgr) return -1;
    const Name_Z cls = gData.ClassMgr->GetClassName(h);
    if (cls == Name_Z("IT_FISH_GOOD01")) return 1;
    if (cls == Name_Z("IT_FISH_BAD01") || cls == Name_Z("IT_FISH_BAD02")) return 0;
    return -1;
}

Node_Z* FishNode(const InfosWiiFishObjects& r) { return r.Agent ? static_cast<Node_Z*>(r.Agent->GetNode().GetPtr()) : nullptr; }
ObjectMove_Z* FishMover(const InfosWiiFishObjects& r) { return r.Agent ? r.Agent->GetFishMove() : nullptr; }

World_Z* FishWorldOf(const Node_Z* node) {
    WorldManager_Z* worlds = gData.WorldMgr;
    return worlds && node ? worlds->GetWorldPtr(node->GetWorldId()) : nullptr;
}

// Height is left out because the hand comes down on the items from above: only the place in plan
// view decides a catch or a knock.
f32 FishDistXZ(const Vec3f& a, const Vec3f& b) {
    const f32 dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

Mission_Wii_Fish::~Mission_Wii_Fish() {
    Items.Flush();
    Starts.Flush();
}

void Mission_Wii_Fish::SetCounter() {
    std::snprintf(Counter, sizeof Counter, "x %d", static_cast<int>(Score));
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(p)) hud->WiiFish.SetText(Counter);
}

// With again set, the items, start places and pointer found the first time are kept and the items
// merely go idle; otherwise the lists are rebuilt from the agents and the map. The state of the
// hand, the clocks and the score start afresh either way.
void Mission_Wii_Fish::SetUpMission(bool again) {
    Score = 0;
    Result = 0;
    Icon = BaseObject_ZHdl();
    MissionVolumeAgent_G* volume = GetMissionVolume();
    if (volume && volume->GetNbMaterial() > 0) Icon = volume->GetMaterial(0);
    SetCounter();
    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    if (node) node->UnHide(false);
    Striking = false;
    Hooked = -1;
    HandHeight = FISH_HAND_REST;
    // Units per second along x, negative because items travel towards smaller x. The 4 units set
    // in Release take about 6.7 s.
    TravelSpeed = -0.6f;
    SpawnInterval = 0.4f;
    SpawnClock = 0.0f;
    NextRelease = 0.0f;
    TotalTime = GetEditedTotalTime();
    // No start place has been used yet, so the first draw is free. Runs starting at -1 instead of
    // 0 allow the opening run one item more: three good ones can pass before Release turns the
    // fourth into a bad one.
    LastStart = GoodRun = BadRun = -1;
    // Picks the variant of the game: in water the items bob, and both the splash and the text
    // variable differ.
    WaterMode = MiniGameTools_G::FindLine(node, "ANIMWATER");
    MiniGameTools_G::AddTextVariable(WaterMode ? "NBFISHTOMATOES" : "NBFISHTOMATOES2", "40");
    if (again) {
        for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].State = FISH_IDLE;
    } else {
        Items.Flush();
        Starts.Flush();
        const s32 n = static_cast<s32>(IT_FISH_G::GetAgentCount());
        for (s32 i = 0; i < n; ++i) {
            InfosWiiFishObjects r;
            r.Agent = IT_FISH_G::GetIndAgent(static_cast<unsigned long>(i));
            if (Node_Z* fish = FishNode(r)) {
                // Home is where the item stands at the first set-up; Park sends it back there.
                r.Home = r.Position = fish->GetWorldTranslation();
                // The hook box, found once: items never change geometry.
                // (Geometry that names its hook point with a sphere instead of a box serves too.)
                if (const Lod_Z* lod = dynamic_cast<const Lod_Z*>(fish->GetObject())) {
                    // The index goes back to 0 for the sphere search, so that it starts from the
                    // first sphere wherever the box search ended.
                    s32 at = 0;
                    if (const BoxCol_Z* box = lod->ItBox(at, Name_Z("ACCROCHE"))) r.Hook = box->Box.GetCenter();
                    else if (const SphereCol_Z* ball = (at = 0, lod->ItSphere(at, Name_Z("ACCROCHE")))) r.Hook = ball->Sphere.Center;
                }
            }
            const s32 kind = r.Agent ? FishKind(BaseObject_ZHdl(r.Agent->GetHandle())) : -1;
            r.Good = kind == 1 ? 1 : 0;
            // Items of another class stay in the list but are not released.
            r.Known = kind >= 0 ? 1 : 0;
            Items.Add(r);
        }
        // Each son of this node is one start place. Without the node Starts stays empty and
        // Release brings nothing out.
        if (Node_Z* places = MiniGameTools_G::FindInSubtree(node, "POS_DEPART"))
            for (Node_Z* son = places->GetHeadSon(); son; son = son->GetNext()) {
                InfosWiiFishStart s;
                s.Pos = son->GetWorldTranslation();
                Starts.Add(s);
            }
        Node_Z* pointer = MiniGameTools_G::FindInSubtree(node, "POINTEUR");
        Pointer = pointer ? Node_ZHdl(pointer->GetHandle()) : Node_ZHdl();
    }
    CameraPos = GetNodeInMap(Name_Z("CAMERA_POS"));
    CameraTarget = GetNodeInMap(Name_Z("CAMERA_TARGET"));
    SetFixCamera(0, 0.0f, 0.0f);
    SetSoundNode("CAMERA_POS");
    CreateSoundAgent("SOUND_WIIFISH");
}

void Mission_Wii_Fish::CleanMission() { Items.Minimize(); }

Vec3f Mission_Wii_Fish::GetShootingDir(const Viewport_Z* vp, Vec3f cameraPos, Vec3f cameraDir, Vec2f& pointer) {
    // The pointer games' one ray, in the viewport's own rectangle (the camera's place only fixes
    // the target the direction points at).
    return MiniGameAim_G::GetShootingDir(vp, cameraPos, cameraPos + cameraDir, pointer);
}

// One ray from p; hit is written only when something is struck, which AimCasts relies on to keep
// its last good point.
bool Mission_Wii_Fish::Cast(const Vec3f& p, const Vec3f& dir, Vec3f& hit) {
    ++Casts;
    World_Z* world = AimWorld;
    // AimWorld is set only while Aim holds a gathered zone; otherwise the world is taken from the
    // player's node.
    if (!world) {
        Player_G* player = MiniGameTools_G::MainPlayer();
        world = player ? FishWorldOf(static_cast<const Node_Z*>(player->GetNode().GetPtr())) : nullptr;
    }
    if (!world) return false;
    const Segment_Z seg(p, dir, FISH_RAY_LENGTH);
    ColLineResult_Z res;
    bool covered = false;
    // The gathered nodes answer only if their box holds the whole ray, which covered reports; if
    // not, the full query below is asked.
    if (AimZone) world->GetCollisionLinesGathered(*AimZone, seg, res, FISH_RAY_MASK, 0, covered);
    if (!covered) world->GetCollisionLines(seg, res, FISH_RAY_MASK, 0);
    if (!res.Hit) return false;
    hit = Vec3f(res.Pos.x, res.Pos.y, res.Pos.z);
    return true;
}

bool Mission_Wii_Fish::Aim(const Vec3f& p, const Vec3f& d, const Vec3f& s, Vec3f& hit) {
    // Every cast of the aim starts at p and points between d and s (the bisection's directions
    // stay on the arc from d to s), so its end lies in the triangle of p + L d, p + L s and
    // p + L t, t where the arc's end tangents meet: the world's nodes are gathered once over that
    // box instead of once a cast. A cast the box does not hold (or a full zone) is asked alone.
    Player_G* player = MiniGameTools_G::MainPlayer();
    World_Z* world = player ? FishWorldOf(static_cast<const Node_Z*>(player->GetNode().GetPtr())) : nullptr;
    // Cosine of the angle between the two unit directions. Beyond 120 degrees (-0.5) the divisor 1
    // + ds nears 0 and the tangent point runs off, so the casts are then made without a zone.
    const f32 ds = d * s;
    if (!world || ds < -0.5f || !LodMoveZoneFree()) return AimCasts(p, d, s, hit);
    // For d = (1, 0, 0) and s = (0, 0, 1), ds is 0 and t = (1, 0, 1), the corner that encloses the
    // arc. At the limit of -0.5 its length is 2.
    const Vec3f t = (d + s) * (1.0f / (1.0f + ds));
    // The box lies in the ground plane, so y of these vectors holds the world's z. It starts at p
    // because each ray begins there.
    Vec2f lo(p.x, p.z), hi(p.x, p.z);
    for (const Vec3f* v : {&d, &s, &t}) {
        const f32 x = p.x + FISH_RAY_LENGTH * v->x, z = p.z + FISH_RAY_LENGTH * v->z;
        lo.x = x < lo.x ? x : lo.x, hi.x = x > hi.x ? x : hi.x;
        lo.y = z < lo.y ? z : lo.y, hi.y = z > hi.y ? z : hi.y;
    }
    // A little room for the rounding of the normalised directions.
    const f32 pad = 0.01f * FISH_RAY_LENGTH;
    lo.x -= pad, lo.y -= pad, hi.x += pad, hi.y += pad;
    LodMoveZone_Z zone(world);
    world->GetCollisionZone(zone.Zone, lo, hi, NODE_COLLIDES, 0);
    AimZone = &zone.Zone;
    AimWorld = world;
    const bool any = AimCasts(p, d, s, hit);
    // The zone is a local that ends with this call; a pointer left set would have the next Cast
    // read a dead object.
    AimZone = nullptr;
    AimWorld = nullptr;
    return any;
}

// Tries the pointer's direction first. If it misses, the arc from the camera's direction d to s is
// halved repeatedly: a hit moves the near end out, a miss pulls the far end in, so the result
// closes in on the last point struck on the way to the pointer. An arc of 40 degrees is down to 5
// after three steps. If each cast misses, the result is false and hit is unchanged.
bool Mission_Wii_Fish::AimCasts(const Vec3f& p, const Vec3f& d, const Vec3f& s, Vec3f& hit) {
    if (Cast(p, s, hit)) return true;
    Vec3f a = d, b = s;
    bool any = false;
    for (s32 i = 0; i < FISH_BISECTIONS; ++i) {
        Vec3f m = a + b;
        if (m.GetNorm2() > 1e-6f) m = FishUnit(m);
        Vec3f h;
        if (Cast(p, m, h)) {
            a = m;
            hit = h;
            any = true;
        } else {
            b = m;
        }
    }
    return any;
}

// Makes an item free for Release again, whatever it was doing. Its transparency and fall speed are
// not touched here; Release resets both.
void Mission_Wii_Fish::Park(s32 i) {
    if (i < 0 || i >= Items.GetSize()) return;
    InfosWiiFishObjects& r = Items[i];
    r.State = FISH_IDLE;
    r.Position = r.Home;
    if (ObjectMove_Z* m = FishMover(r)) m->SetPos(r.Home, 0);
    // A scored or reset item that was on the hook frees the hand.
    if (Hooked == i) {
        Hooked = -1;
        Striking = false;
    }
}

// In water good and bad items splash alike; on dry ground a good one has its own effect and sound.
void Mission_Wii_Fish::Splash(const InfosWiiFishObjects& r, const Vec3f& at) {
    Node_Z* node = FishNode(r);
    if (!WaterMode && r.Good) {
        MiniGameTools_G::PlayParticle("FX_TOMATE", node, at);
        MiniGameTools_G::PlaySound(this, FISH_SOUND_DRY_GOOD);
    } else {
        MiniGameTools_G::PlayParticle("FX_FISHDISP", node, at);
        MiniGameTools_G::PlaySound(this, WaterMode ? FISH_SOUND_WATER : FISH_SOUND_DRY_BAD);
    }
}

// Hook is in the item's own space, so the node's world matrix carries it along with the item.
// Without a node or matrix the item's stored position stands in.
Vec3f Mission_Wii_Fish::HookInWorld(const InfosWiiFishObjects& r) const {
    const Node_Z* node = FishNode(r);
    if (!node || !node->GetWorldMatrixPtr()) return r.Position;
    return node->GetWorldMatrix() * r.Hook;
}

// Brings out at most one item per call once the clock reaches NextRelease, which set-up puts at 0
// so that the first comes at once. If no idle item of the drawn kind is left, the turn passes and
// the next one is still scheduled.
void Mission_Wii_Fish::Release(f32 dt) {
    SpawnClock += dt;
    if (NextRelease > SpawnClock) return;
    u8 good;
    if (Random() >= 0.5f) {
        good = 0;
        GoodRun = 0;
        // An even draw with a limit on runs: after three bad items a fourth bad draw becomes good,
        // and after two good ones a third good draw becomes bad. The item put in starts the run of
        // its own kind at 1.
        if (++BadRun >= 4) good = 1, BadRun = 0, GoodRun = 1;
    } else {
        good = 1;
        BadRun = 0;
        if (++GoodRun >= 3) good = 0, GoodRun = 0, BadRun = 1;
    }
    const s32 places = Starts.GetSize();
    for (s32 i = 0; i < Items.GetSize() && places > 0; ++i) {
        InfosWiiFishObjects& r = Items[i];
        if (r.State != FISH_IDLE || !r.Known || r.Good != good) continue;
        // With one place it is reused; with several, never the last one twice.
        s32 k = 0;
        if (places > 1) {
            // Draws until the place differs from the last one, which can only end because there
            // are at least two; the range tests also reject an index outside Starts.
            do k = Alea(0, places - 1);
            while (k == LastStart || k < 0 || k >= places);
        }
        LastStart = k;
        r.State = FISH_TRAVEL;
        r.Position = Starts[k].Pos;
        r.EndX = r.Position.x - 4.0f;
        r.VerticalSpeed = 0.0f;
        r.Phase = Random();
        // Undoes the fade the item may have ended its last trip with.
        MiniGameTools_G::SetAlpha(FishNode(r), 1.0f);
        break;
    }
    // The next release follows 0.4 to 0.6 s after this one.
    NextRelease = SpawnClock + SpawnInterval + 0.2f * Random();
}

// Moves the items that travel, fade or fall. Hooked and held ones are skipped, since UpdateHand
// has charge of them.
void Mission_Wii_Fish::UpdateItems(f32 dt) {
    const f32 water = WaterLevel();
    for (s32 i = 0; i < Items.GetSize(); ++i) {
        InfosWiiFishObjects& r = Items[i];
        if (r.State != FISH_TRAVEL && r.State != FISH_FADING && r.State != FISH_FALLING) continue;
        ObjectMove_Z* mover = FishMover(r);
        if (!mover) continue;
        if (r.State == FISH_TRAVEL || r.State == FISH_FADING) {
            r.Position.x += dt * TravelSpeed;
            r.Phase += 4.0f * dt;
            if (r.Phase > kFishTwoPi) r.Phase -= kFishTwoPi;
            Vec3f shown = r.Position;
            // The bob goes only into the shown position. Added to Position itself, it would pile
            // up frame after frame. At 4 rad/s one bob takes about 1.6 s.
            if (WaterMode) shown.y += 0.01f * std::cos(r.Phase) - 0.1f;
            mover->SetPos(shown, 0);
            // How far the item is past its end. It fades over the last 0.1: at d = 0.05 alpha is
            // 0.5, and from 0.1 on it is invisible and sent home.
            const f32 d = r.EndX - shown.x;
            if (d > 0.0f) {
                f32 alpha = 1.0f - 10.0f * d;
                // Has to come before Park, which sets the item idle; the other way round a parked
                // item would be left fading at its home.
                r.State = FISH_FADING;
                if (d >= 0.1f) {
                    alpha = 0.0f;
                    Park(i);
                }
                MiniGameTools_G::SetAlpha(FishNode(r), alpha);
            }
        } else if (r.State == FISH_FALLING) {
            Node_Z* node = FishNode(r);
            if (!node) continue;
            r.VerticalSpeed += kFishGravity * dt;
            // A fall is tracked on the node itself; Position keeps the last point at which the
            // hand held the item.
            Vec3f at = node->GetWorldTranslation();
            at.y += dt * r.VerticalSpeed;
            node->SetFromWorldTrans(at);
            node->Changed();
            node->Update();
            // The node was moved directly and not through the mover's SetPos, so the collision
            // volume is brought along here.
            mover->UpdateCollisionVolume(FishWorldOf(node), false);
            if (at.y > water) continue;
            // Landed: the splash, home, and the travelling items under it knocked out.
            Splash(r, at);
            Park(i);
            for (s32 j = 0; j < Items.GetSize(); ++j) {
                InfosWiiFishObjects& o = Items[j];
                // The landed item is already idle and so cannot knock itself out; hooked, held,
                // fading and falling items are spared too.
                if (o.State != FISH_TRAVEL || !FishMover(o)) continue;
                if (FishDistXZ(HookInWorld(o), at) >= kFishKnockReach) continue;
                Node_Z* on = FishNode(o);
                Vec3f there = on ? on->GetWorldTranslation() : o.Position;
                there.y = water;
                Splash(o, there);
                Park(j);
            }
        }
    }
}

// Runs the hand's cycle. A fresh press with the hand up either hooks a travelling item in reach at
// once or starts a strike, which goes on looking for one on the way down. A caught item is held
// once the hand is at the bottom, rises with it and falls when the button is let go.
void Mission_Wii_Fish::UpdateHand(f32 dt, bool on, f32 heldTime) {
    if (Striking || (Hooked < 0 && HandHeight >= FISH_HAND_REST && on && heldTime < kFishPressAge)) {
        for (s32 i = 0; i < Items.GetSize(); ++i) {
            InfosWiiFishObjects& r = Items[i];
            if (r.State == FISH_IDLE || r.State == FISH_FALLING || r.State == FISH_FADING) continue;
            if (FishDistXZ(HookInWorld(r), HandPoint) >= kFishHookReach) continue;
            // The sound comes once per strike: here if the press catches at once, otherwise below
            // where the strike starts.
            if (!Striking) MiniGameTools_G::PlaySound(this, FISH_SOUND_STRIKE);
            // Ends the search but not the descent: the hooked branch below takes the hand on down.
            Striking = false;
            r.State = FISH_HOOKED;
            Hooked = i;
            break;
        }
        if (Hooked < 0 && !Striking) {
            MiniGameTools_G::PlaySound(this, FISH_SOUND_STRIKE);
            Striking = true;
        }
    }
    if (Striking) {
        if (HandHeight > 0.0f) HandHeight -= kFishStrikeSpeed * dt;
        // The strike has reached the bottom without a catch; the hand then rises, and a new press
        // counts only once it is back at rest height.
        if (HandHeight <= 0.0f) Striking = false;
    }
    if (Hooked >= 0 && Hooked < Items.GetSize()) {
        InfosWiiFishObjects& r = Items[Hooked];
        // The button is not looked at during this descent, so letting go early drops the item only
        // after the hand has touched bottom.
        if (r.State == FISH_HOOKED) {
            if (HandHeight > 0.0f) HandHeight -= kFishStrikeSpeed * dt;
            if (HandHeight <= 0.0f) {
                HandHeight = 0.0f;
                r.State = FISH_HELD;
            }
        } else if (r.State == FISH_HELD) {
            if (!on) {
                r.VerticalSpeed = 0.0f;
                r.State = FISH_FALLING;
                Hooked = -1;
            } else {
                if (ObjectMove_Z* m = FishMover(r)) m->SetPos(HandPoint, 0);
                // Kept up to date because ObjectEnterEndMissionVolume shows its effect at this
                // position.
                r.Position = HandPoint;
                if (HandHeight < FISH_HAND_REST) HandHeight += kFishRiseSpeed * dt;
            }
        }
    }
    // Also runs during a strike that has caught nothing, which therefore sinks by 5 - 3 = 2 a
    // second, while a hooked item goes down at the full 5. The height may end slightly above rest,
    // which is why a press is tested with >=.
    if (Hooked < 0 && HandHeight < FISH_HAND_REST) HandHeight += kFishRiseSpeed * dt;
}

// Per frame: the time and result, then the aim, which places the marker and HandPoint, then
// releases, items and hand. The hand comes last so that it searches among items that have already
// moved in this frame.
void Mission_Wii_Fish::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (Result != 0) return;
    Casts = 0;
    MiniGameTools_G::SetGaugeRatio(RunningTime, TotalTime);
    // The score is judged only when time is up, so reaching the target early does not end the
    // game. A total time of 0 means no limit.
    if (TotalTime > 0.0f && RunningTime >= TotalTime) {
        if (Score < FISH_TARGET) {
            Result = -1;
            MissionFailure(true);
        } else {
            Result = 1;
            MissionSuccess();
        }
    }
    Node_Z* camPos = static_cast<Node_Z*>(CameraPos.GetPtr());
    // Looked up again whenever the handle is empty, in case the node was not to be found at
    // set-up.
    if (!camPos) CameraPos = GetNodeInMap(Name_Z("CAMERA_POS")), camPos = static_cast<Node_Z*>(CameraPos.GetPtr());
    Node_Z* camTarget = static_cast<Node_Z*>(CameraTarget.GetPtr());
    if (!camTarget) CameraTarget = GetNodeInMap(Name_Z("CAMERA_TARGET")), camTarget = static_cast<Node_Z*>(CameraTarget.GetPtr());
    const Vec3f p = camPos ? camPos->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
    const Vec3f d = FishUnit((camTarget ? camTarget->GetWorldTranslation() : p + VEC3F_FRONT) - p);
    Player_G* player = MiniGameTools_G::MainPlayer();
    if (!player) return;
    const Viewport_Z* vp = gData.MainRdr ? gData.MainRdr->GetViewport(player->GetViewportId()) : nullptr;
    MiniGameTools_G::PointerOnlyForFirstPad();
    f32 px = MiniGameTools_G::ActionValue("WII_RPOINT_X"), py = MiniGameTools_G::ActionValue("WII_RPOINT_Y");
    // Has to be read before the clamping below, which would turn such far-off values into an
    // ordinary 0 at the edge.
    const bool valid = !(px < -100.0f || py < -100.0f);
    px = px <= 0.0f ? 0.0f : (px >= 1.0f ? 1.0f : px);
    py = py <= 0.0f ? 0.0f : (py >= 1.0f ? 1.0f : py);
    Vec2f pointer(px, py);
    const Vec3f s = GetShootingDir(vp, p, d, pointer);
    Vec3f hit;
    // When nothing is struck, the marker and HandPoint stay where the last good aim put them.
    if (valid && !FishNull(s) && Aim(p, d, s, hit)) {
        if (Node_Z* marker = static_cast<Node_Z*>(Pointer.GetPtr())) {
            // Raised slightly so that the marker does not lie in the surface it points at.
            marker->SetFromWorldTrans(Vec3f(hit.x, hit.y + 0.01f, hit.z));
            marker->Changed();
            marker->Update();
        }
        if (CreaturesMove_G* move = MiniGameTools_G::MainMove()) {
            move->SetMyPos(HandPoint, true, true, true);
            move->SetMyFuturePos(HandPoint, true);
        }
        // The hand hovers HandHeight above the aimed point. UpdateHand changes that height later
        // in the frame, so the change reaches HandPoint at the next good aim.
        HandPoint = Vec3f(hit.x, hit.y + HandHeight, hit.z);
    }
    Release(dt);
    UpdateItems(dt);
    f32 held = 0.0f;
    const bool on = MiniGameTools_G::ButtonState("MINIGAME_0", held);
    UpdateHand(dt, on, held);
    if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(player)) hud->WiiFish.SetIcon(Icon);
}

// Scores an item that enters the end volume: the kind comes from its class, and objects of another
// class are ignored. A good one adds 1; a bad one brings its own effect and sound but takes
// nothing away.
void Mission_Wii_Fish::ObjectEnterEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl& object) {
    const s32 kind = FishKind(BaseObject_ZHdl(object));
    if (kind < 0) return;
    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    bool found = false;
    for (s32 i = 0; i < Items.GetSize(); ++i) {
        InfosWiiFishObjects& r = Items[i];
        if (!r.Agent || r.Agent != object.GetPtr()) continue;
        found = true;
        // Copied first, because Park overwrites Position with the item's home and the effect would
        // then play there.
        const Vec3f at = r.Position;
        Park(i);
        MiniGameTools_G::PlayParticle(kind == 1 ? "FX_WIN" : "FX_LOSE", node, at);
        MiniGameTools_G::PlaySound(this, kind == 1 ? FISH_SOUND_GOOD : FISH_SOUND_BAD);
    }
    (void)found;
    if (Node_Z* light = MiniGameTools_G::FindInSubtree(node, "LIGHT_CAISSE")) {
        Node_Z* child = light->GetHeadSon();
        Player_G* player = MiniGameTools_G::MainPlayer();
        World_Z* world = player ? FishWorldOf(static_cast<const Node_Z*>(player->GetNode().GetPtr())) : nullptr;
        if (child && world) {
            // Restarts the animation on the first son of the light node, for good and bad items
            // alike.
            AnimFrame_ZHdl anim = world->GetAnimationOnNode(Node_ZHdl(child->GetHandle()), true);
            if (AnimFrame_Z* f = static_cast<AnimFrame_Z*>(anim.GetPtr())) f->DoStart(0.0f, 0.0f, -1.0f);
        }
    }
    if (kind == 1) ++Score;
    SetCounter();
}
