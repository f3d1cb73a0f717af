// PlayerMove_G: the player's awareness: touched hazards, impact volumes, the particle volume, the
// collectable magnet and contacts, the detection gauge and danger, the seen-by-human switch,
// CanBeSeen, the watcher lists and the push-back from repulsers (see the header).
#include <algorithm>
#include <cmath>

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_COLLECTMove_G.h"
#include "Game/Items/ObjectAgent_G.h"
#include "Game/Missions/FXVolumeAgent_G.h"
#include "Game/Missions/ImpactVolumeAgent_G.h"

namespace {

// The low half of the hazard mask, 0x03C00000, covers bits 22 to 25, the same field
// AwareContactMaterial reads. Change the two together.
constexpr u64 kHazardInclude = 0x00005F0003C00000ull, kHazardExclude = 0x0000000300000000ull;
constexpr u64 kCollectInclude = 0x0000070000028000ull, kCollectExclude = 0x0000000300000000ull;
constexpr f32 kContactTime = 2.0f;
// Upper limit of the player's speed along a push direction. Own speed and push speed are counted
// together against it.
constexpr f32 kRepulseMax = 2.0f;
// Size of the local arrays in UpdateRepulsion and also the limit handed to the hooks that fill
// them, so both must stay equal.
constexpr s32 kRepulserRoom = 64;
constexpr s32 kGangBone = 71, kAnimatedBone = 70;

bool AwareCheat(s32 cheat) { return gPlayerMoveHooks.IsCheatOn && gPlayerMoveHooks.IsCheatOn(cheat); }

// The collision material type of a contact (bits 22 to 25 of its flags).
u32 AwareContactMaterial(const ColSphereResult_Z& c) { return static_cast<u32>((c.Flags >> 22) & 0xF); }

// A missing node counts as hidden, so callers may pass null.
bool AwareNodeHidden(const Node_Z* n) { return !n || (n->GetFlag() & NODE_HIDDEN); }

// The named sphere of a node's geometry, placed in the world by the node; false without one.
bool AwareWorldSphere(Node_Z* node, const char* name, Vec3f& centre, f32& radius) {
    // The cast also fails for a node whose object is not a Lod_Z; the outputs are then left
    // untouched, so read them only after a true result.
    const Lod_Z* lod = node ? dynamic_cast<const Lod_Z*>(node->GetObject()) : nullptr;
    if (!lod) return false;
    s32 it = 0;
    const SphereCol_Z* s = lod->ItSphere(it, Name_Z(name));
    if (!s) return false;
    centre = node->GetWorldMatrix() * s->Sphere.Center;
    radius = s->Sphere.Radius * node->GetWorldScale();
    return true;
}

}  // namespace

bool PlayerMove_G::IsOnSightCreatures(const Creatures_GHdl& c) const { return SightCreatures.Contains(c); }
bool PlayerMove_G::IsOnDangerCreatures(const Creatures_GHdl& c) const { return DangerCreatures.Contains(c); }

// The sight lists drive the gauge in UpdateDetection and the danger lists its danger display.
// Callers add a watcher and remove it again; one that vanishes without the removal stays listed
// until the DropStale calls there.
void PlayerMove_G::OnSightGuard(bool add, const GuardAgent_GHdl& g) {
    if (add) SightGuards.Add(g);
    else SightGuards.Remove(g);
}
void PlayerMove_G::OnSightCreatures(bool add, const Creatures_GHdl& c) {
    if (add) SightCreatures.Add(c);
    else SightCreatures.Remove(c);
}
void PlayerMove_G::OnDangerGuard(bool add, const GuardAgent_GHdl& g) {
    if (add) DangerGuards.Add(g);
    else DangerGuards.Remove(g);
}
void PlayerMove_G::OnDangerCreatures(bool add, const Creatures_GHdl& c) {
    if (add) DangerCreatures.Add(c);
    else DangerCreatures.Remove(c);
}

FXVolumeAgent_G* PlayerMove_G::GetFxVolume() const { return dynamic_cast<FXVolumeAgent_G*>(FxVolume.GetPtr()); }

void PlayerMove_G::StopParticleFXVolume() {
    // The frame clears the volume when its condition fails; the volume still calls this when the
    // player leaves it: nothing to stop then.
    FXVolumeAgent_G* vol = GetFxVolume();
    if (!vol) return;
    // The volume can call this outside the player's own update, so FastNode is refreshed before it
    // is used.
    UpdateFastPtrs();
    if (gPlayerMoveHooks.KillParticle) gPlayerMoveHooks.KillParticle(vol->GetEffectName(), FastNode);
}

void PlayerMove_G::UpdateParticleVolume() {
    FXVolumeAgent_G* vol = GetFxVolume();
    if (!vol) {
        // Clears a handle that no longer leads to an FX volume, so it is not kept for later
        // frames.
        FxVolume = BaseObject_ZHdl();
        return;
    }
    UpdateFastPtrs();
    // While the condition holds, the play hook is called again on each update with the node's
    // current rotation.
    if (vol->ConditionOK(this)) {
        if (gPlayerMoveHooks.PlayParticleOriented && FastNode)
            gPlayerMoveHooks.PlayParticleOriented(vol->GetEffectName(), FastNode, FastNode->GetRotInWorld());
    } else {
        StopParticleFXVolume();
        // Cleared after the stop, never before: StopParticleFXVolume reads the effect name through
        // this handle.
        FxVolume = BaseObject_ZHdl();
    }
}

// Gives the horizontal unit direction from the player to the point: from (0,0,0) to (3,5,4), h2 is
// 25 and the result (0.6, 0, 0.8). A point straight above or below has no horizontal direction, so
// the plain difference comes back, with its height and not of unit length.
Vec3f PlayerMove_G::ImpactDirectionTo(const Vec3f& point) {
    Vec3f d = point - GetPos(0);
    const f32 h2 = d.x * d.x + d.z * d.z;
    if (h2 > 0.000001f) {
        d.y = 0.0f;
        d = d * (1.0f / std::sqrt(h2));
    }
    return d;
}

void PlayerMove_G::UpdateHazards() {
    UpdateFastPtrs();
    Game_Z* game = FastAgent ? static_cast<Game_Z*>(FastAgent->GetGame()) : nullptr;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world) return;
    Sphere_Z sphere{GetPos(0), 0.0f};
    if (!GetSphere(sphere, MOVE_SPHERE_DURL, 0)) return;
    // Static, so one buffer serves all players. Emptying it before the query keeps contacts of an
    // earlier call from being handled again.
    static ColSphereResultArray_Z contacts;
    contacts.Empty();
    world->GetCollisionSphere(sphere, contacts, kHazardInclude, kHazardExclude);
    for (s32 i = 0; i < contacts.GetSize(); ++i) TouchHazard(contacts[i]);
    contacts.Empty();
}

// Runs once per contact, so with several hazards the last one decides ImpactVector and
// ImpactDamage, while the event flag and timer come out the same.
void PlayerMove_G::TouchHazard(const ColSphereResult_Z& c) {
    const u32 type = AwareContactMaterial(c);
    if (type != 7 && type != 9) return;
    EventFlags |= PLAYER_EVENT_HAZARD;
    ContactTimer = kContactTime;
    ImpactVector = c.Node ? ImpactDirectionTo(c.Node->GetWorldTranslation()) : ImpactDirectionTo(c.Pos);
    // Type 9 raises the event but costs no health. Type 7 costs 1, or 0 when either of the two
    // cheats is on.
    ImpactDamage = type == 9 ? 0 : (AwareCheat(PLAYER_CHEAT_NO_DAMAGE) || AwareCheat(PLAYER_CHEAT_SHIELDED) ? 0 : 1);
    Agent_Z* owner = c.Node ? static_cast<Agent_Z*>(c.Node->GetAgent()) : nullptr;
    // Touching an enemy also marks that enemy's mover, so the contact is known on both sides. The
    // flag test spares other agents the cast.
    if (owner && owner->HasFlag(PLAYER_AGENT_FLAG_ENEMY))
        if (Creatures_G* enemy = dynamic_cast<Creatures_G*>(owner))
            if (CreaturesMove_G* m = enemy->GetCreatureMove()) m->EnableMoveFlagsLow(PLAYER_TOUCHED_ENEMY_MOVE_FLAG);
}

void PlayerMove_G::UpdateImpactVolumes() {
    UpdateFastPtrs();
    const f32 height = FastAgent ? FastAgent->GetPersoHeight() : 0.0f;
    // The tested point lies a tenth of the player's height above the origin: 0.06 for a height of
    // 0.6. Without an agent it is the origin itself.
    const Vec3f p = GetPos(0) + Vec3f(0.0f, height * 0.1f, 0.0f);
    for (u32 i = 0; i < ImpactVolumeAgent_G::instances.GetSize(); ++i) {
        ImpactVolumeAgent_G* vol = ImpactVolumeAgent_G::instances[i];
        // No early exit: each volume holding the point starts its animations and adds its flag,
        // and the last of them leaves its damage.
        if (!vol || !vol->InsideVol(p)) continue;
        EventFlags |= vol->Fire ? PLAYER_EVENT_FIRE_VOLUME : PLAYER_EVENT_IMPACT_VOLUME;
        vol->StartAnimations();
        ImpactDamage = vol->NrjLost;
        Node_Z* node = vol->GetNode();
        Node_Z* first = node ? node->GetHeadSon() : nullptr;
        // A first son without an object of its own serves as a marker. ImpactVector then holds its
        // world position, not a direction, and PLAYER_EVENT_IMPACT_TARGET is raised with it.
        if (first && !first->GetObject()) {
            EventFlags |= PLAYER_EVENT_IMPACT_TARGET;
            ImpactVector = first->GetWorldTranslation();
        } else if (node) {
            ImpactVector = ImpactDirectionTo(node->GetWorldTranslation());
        }
    }
}

void PlayerMove_G::UpdateCollectNear() {
    Player_G* player = GetPlayer();
    if (!player) return;
    const Vec3f p = GetPos(0);
    DynPtrArray_Z<IT_COLLECT_G*, 8, 4>& list = IT_COLLECT_G::STC_Instances();
    // The distances first, from the side table (node matrices and magnet distances side by side):
    // only a collectable within its distance, or one the table does not know, is read itself.
    u32 known = 0;
    // Entry i of the table and worlds[i] must describe list[i]. The table may cover fewer entries
    // than the list, which is why known is returned beside it.
    const CollectNearEntry_G* side = IT_COLLECT_G::NearTable(known);
    // The positions the movers keep (their nodes' own while kept) stand for the matrices.
    const IT_COLLECTMove_G::KeptPositions kept = IT_COLLECTMove_G::GetKeptPositions();
    const Mat4x4* const* worlds = IT_COLLECT_G::NearWorlds();
    const f32 px = p.x, py = p.y, pz = p.z;
    for (u32 i = 0; i < list.GetSize(); ++i) {
        // The entries the table rules out are passed over in a loop of their own (it calls nothing,
        // so the list cannot change meanwhile); it stops at one the table lets through or does not
        // know, which is then read itself.
        const u32 size = list.GetSize();
        // With 5 entries known out of 7 and none in reach, the inner loop stops at 5, and items 5
        // and 6 are then read directly. The smaller of the two sizes also keeps i inside the list.
        const u32 end = known < size ? known : size;
        for (; i < end; ++i) {
            const CollectNearEntry_G e = side[i];
            // A slot of -2 marks an entry the table cannot judge, so the collectable itself is
            // read.
            if (e.Slot == -2) break;
            // A negative value means no magnet, so the entry is passed over without reading a
            // position.
            if (e.MagnetSqr < 0.0f) continue;
            const s32 s = e.Slot;
            f32 x, y, z;
            // The slot indexes the kept positions only when it is in range and marked as kept;
            // otherwise the translation row of the world matrix is used.
            if (s >= 0 && s < kept.Count && kept.Kept[s]) {
                x = kept.X[s];
                y = kept.Y[s];
                z = kept.Z[s];
            } else {
                const Mat4x4& w = *worlds[i];
                x = w.m[3][0];
                y = w.m[3][1];
                z = w.m[3][2];
            }
            const f32 dx = x - px, dy = y - py, dz = z - pz;
            if (dx * dx + dy * dy + dz * dz < e.MagnetSqr) break;
        }
        // The inner loop ran off the end of the list, so nothing is left to read.
        if (i >= size) break;
        IT_COLLECT_G* c = list[i];
        // The cheap tests first: the far and taking tests have no effect of their own.
        if (!c || c->MagnetDist < 0.0f) continue;
        const Node_Z* n = c->GetNode();
        // The table is only a first filter, so the distance is measured again on the node itself.
        // Both sides are squared: a magnet distance of 3 attracts below 9, and exactly 9 is out.
        if (!n || !((n->GetWorldTranslation() - p).GetNorm2() < c->MagnetDist * c->MagnetDist)) continue;
        if (!c->CollectFarFormCamera() && c->CanTakeThisCollect(player, false)) c->GotoPlayer(player);
    }
}

void PlayerMove_G::CollisionCollectable(SeadZone_Z& zone, const Sphere_Z& sphere) {
    // Counted before any test, so the counter also rises for touches that collect nothing.
    ++CollectableTouches;
    UpdateFastPtrs();
    Player_G* player = GetPlayer();
    // A player with Fenworth collects nothing by contact.
    if (!player || player->HasFenworth()) return;
    Game_Z* game = static_cast<Game_Z*>(player->GetGame());
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world) return;
    static ColSphereResultArray_Z touched;
    touched.Empty();
    world->GetCollisionSphere(zone, sphere, touched, kCollectInclude, kCollectExclude);
    for (s32 i = 0; i < touched.GetSize(); ++i) {
        Node_Z* n = touched[i].Node;
        Agent_Z* owner = n ? static_cast<Agent_Z*>(n->GetAgent()) : nullptr;
        // Contacts may belong to other things or to no agent at all; the flag sorts them out
        // before the cast.
        if (!owner || !owner->HasFlag(PLAYER_AGENT_FLAG_COLLECTABLE)) continue;
        if (ObjectAgent_G* item = dynamic_cast<ObjectAgent_G*>(owner)) item->Collected(player);
    }
    touched.Empty();
}

// Picks the one watcher that counts for this frame. Any guard goes before any creature, and within
// a list the first entry wins. At most one of the two outputs is set, and both are null when
// nobody watches.
Node_Z* PlayerMove_G::WatcherNode(GuardAgent_G*& guard, Creatures_G*& creature) {
    guard = nullptr;
    creature = nullptr;
    // A watcher that went away without unregistering (a pooled enemy) is dropped.
    SightGuards.DropStale();
    SightCreatures.DropStale();
    if (SightGuards.GetSize() > 0) {
        // Read without a null test, which relies on the DropStale calls above.
        guard = SightGuards.Entries[0];
        return static_cast<Node_Z*>(guard->GetNode());
    }
    if (SightCreatures.GetSize() > 0) {
        creature = SightCreatures.Entries[0];
        return static_cast<Node_Z*>(creature->GetNode());
    }
    return nullptr;
}

// The numbered steps depend on their order: Seen is settled first, the gauge then fills or drains,
// and WasSeen is updated only after its old value has been compared. Danger comes last because it
// needs the final gauge. dt is in seconds.
void PlayerMove_G::UpdateDetection(f32 dt) {
    const PlayerMoveHooks_G& h = gPlayerMoveHooks;
    UpdateFastPtrs();
    // 1.
    if (SightLostTime > 0.0f) SightLostTime -= dt;
    // 2.
    GuardAgent_G* guard = nullptr;
    Creatures_G* creature = nullptr;
    Node_Z* watcherNode = WatcherNode(guard, creature);
    // While interactions are frozen the player counts as unseen even with a watcher, so the gauge
    // drains instead of filling.
    Seen = watcherNode && !InteractionsFrozen() ? 1 : 0;
    // 3.
    if (Seen) {
        if (h.SightPageNeedToBeDrawn) h.SightPageNeedToBeDrawn();
        // Painting restarts only once SightLostTime has run out. A sighting that resumes within
        // 0.6 seconds goes on with the old painting, unless the gauge has emptied meanwhile, which
        // zeroes that time.
        if (!WasSeen && SightLostTime <= 0.0f && h.SightPageRestartPaint) h.SightPageRestartPaint();
        Enemies_G* enemy = dynamic_cast<Enemies_G*>(creature);
        // A creature that is not an Enemies_G has no volume material here, so the page receives
        // null.
        MaterialAnim_Z* material = guard ? static_cast<MaterialAnim_Z*>(GuardAgent_G::GetVolumeMaterial(watcherNode, 0).GetPtr())
                                         : (enemy ? static_cast<MaterialAnim_Z*>(enemy->GetVolumeMaterial(0).GetPtr()) : nullptr);
        if (h.SightPageChangeMaterial) h.SightPageChangeMaterial(material);
        // A new watcher starts from an empty gauge. Seen drops to 0 until the next call, but the
        // rest of this block still runs, so filling can begin in this same frame.
        if (ViewerNode.GetPtr() != watcherNode) {
            ViewerNode = Node_ZHdl(watcherNode->GetHandle());
            Seen = 0;
            DetectionGauge = DetectionHold = 0.0f;
            if (h.SightPageResetAnimations) h.SightPageResetAnimations();
        }
        ViewerGuard = guard ? GuardAgent_GHdl(guard->GetHandle()) : GuardAgent_GHdl();
        ViewerCreature = creature ? Creatures_GHdl(creature->GetHandle()) : Creatures_GHdl();
        // The gauge and its hold time stay as they are while the page is still in its opening
        // phase.
        if (!(h.SightPageIsInitInterface && h.SightPageIsInitInterface())) {
            f32 distMin = GetParameter(PLAYER_PARAM_DIST_MIN), valueMin = GetParameter(PLAYER_PARAM_VALUE_MIN);
            f32 distMax = GetParameter(PLAYER_PARAM_DIST_MAX), valueMax = GetParameter(PLAYER_PARAM_VALUE_MAX);
            // The player's parameters are only defaults: the watcher gets pointers to them and can
            // put its own values in.
            if (guard) guard->UpdateGuardParameters(&distMin, &distMax, &valueMin, &valueMax);
            else if (enemy) enemy->UpdateGuardParameters(&distMin, &distMax, &valueMin, &valueMax);
            const Vec3f dv = watcherNode->GetWorldTranslation() - GetPos(0);
            const f32 d = std::sqrt(dv.GetNorm2());
            if (guard && guard->Kills) {
                // A time of 0 or less fills the gauge at once.
                DetectionGauge = guard->KillTime > 0.0f ? std::min(DetectionGauge + dt / guard->KillTime, 1.0f) : 1.0f;
            } else {
                f32 k = 0.0f;
                // The fill time goes from valueMin at distMin to valueMax at distMax. With
                // distances 2 and 10 and times 1 and 3, a watcher 6 away gives k = 0.5 and t = 2
                // seconds. Testing distMax first also avoids a division by zero when both
                // distances are equal.
                if (d >= distMax) k = 1.0f;
                else if (d > distMin) k = 1.0f - (distMax - d) / (distMax - distMin);
                const f32 t = valueMin + k * (valueMax - valueMin);
                const f32 r = h.Difficulty ? h.Difficulty(0) : 0.0f;
                // The difficulty value slows the filling: 0 gives factor 1, 50 gives 0.75, and 100
                // or more gives 0.5, which doubles the fill time.
                const f32 c = std::clamp((200.0f - r) / 200.0f, 0.5f, 1.0f);
                DetectionGauge = t > 0.0f ? std::min(DetectionGauge + c * dt / t, 1.0f) : 1.0f;
            }
            // Renewed on each such frame, so the hold starts counting down only once the player is
            // out of sight.
            DetectionHold = GetParameter(PLAYER_PARAM_HOLD_TIME);
        }
    } else if (DetectionGauge > 0.0f) {
        // 4.
        DetectionHold = std::min(0.9f, DetectionHold - dt);
        // The gauge keeps its level until the hold is used up. The min above cuts a longer hold to
        // 0.9 on the first unseen frame. After that, an emptying time of 2 drains a gauge of 0.5
        // in one second.
        if (DetectionHold <= 0.0f) {
            DetectionHold = 0.0f;
            const f32 empty = GetParameter(PLAYER_PARAM_EMPTY_TIME);
            // An emptying time of 0 or less empties the gauge at once.
            DetectionGauge = empty > 0.0f ? DetectionGauge - dt / empty : 0.0f;
            if (DetectionGauge <= 0.0f) {
                DetectionGauge = 0.0f;
                SightLostTime = 0.0f;
                // Forgetting the viewer makes the next sighting count as new, even by the same
                // watcher.
                ViewerNode = Node_ZHdl();
            }
        }
    }
    // 5.
    if (!Seen && WasSeen) SightLostTime = 0.6f;
    WasSeen = Seen;
    // 6. Danger.
    if (DetectionGauge <= 0.0f) {
        // Reached only with an empty gauge, so the danger page is not asked for while a detection
        // is still showing.
        DangerGuards.DropStale();
        DangerCreatures.DropStale();
        InDanger = (DangerGuards.GetSize() > 0 || DangerCreatures.GetSize() > 0) && !InteractionsFrozen() ? 1 : 0;
        if (InDanger) {
            if (h.DangerPageNeedToBeDrawn) h.DangerPageNeedToBeDrawn();
            MaterialAnim_Z* material = nullptr;
            // InDanger guarantees that at least one list has an entry, so with no guard left
            // DangerCreatures.Entries[0] exists.
            if (DangerGuards.GetSize() > 0) {
                GuardAgent_G* g = DangerGuards.Entries[0];
                material = static_cast<MaterialAnim_Z*>(GuardAgent_G::GetVolumeMaterial(g->GetNode(), 0).GetPtr());
            } else if (Enemies_G* e = dynamic_cast<Enemies_G*>(static_cast<Creatures_G*>(DangerCreatures.Entries[0]))) {
                material = static_cast<MaterialAnim_Z*>(e->GetVolumeMaterial(0).GetPtr());
            }
            if (h.DangerPageChangeMaterial) h.DangerPageChangeMaterial(material);
        }
    } else {
        InDanger = 0;
    }
}

void PlayerMove_G::UpdateSeenByHuman() {
    // A player in a hit state is not switched; the test runs again on the next call.
    if (StateHasFlag(CurrentState, STATE_FLAG_HIT) || !PST_IsSeenByHuman(this)) return;
    UpdateFastPtrs();
    if (CurrentState == CARRYUSESTICK && gPlayerMoveHooks.GetCarried) {
        // This copy is taken before StopCarry, so the node can still be reached afterwards and
        // shown again. Without that, a hidden stick would stay invisible once let go.
        const PlayerCarried_G carried = gPlayerMoveHooks.GetCarried(FastAgent);
        if (carried.Node) {
            if (gPlayerMoveHooks.StopCarry) gPlayerMoveHooks.StopCarry(FastAgent);
            carried.Node->Hide(false);
        }
    }
    ForceCurrentState(SEENBYHUMAN);
}

// Each test alone is enough to keep the player unseen. Missing hooks and a missing agent skip
// their test rather than hide the player.
bool PlayerMove_G::CanBeSeen() {
    UpdateFastPtrs();
    if (AwareCheat(PLAYER_CHEAT_STEALTH)) return false;
    if (gPlayerHooks.IsInvincible && gPlayerHooks.IsInvincible()) return false;
    if (FastAgent && FastAgent->HasFenworth()) return false;
    if (CurrentState == SEENBYHUMAN || CurrentState == CAUGHTBYHUMAN) return false;
    if (UnseenTime > 0.0f) return false;
    if (gPlayerMoveHooks.GetCarried && FastAgent) {
        const PlayerCarried_G carried = gPlayerMoveHooks.GetCarried(FastAgent);
        // A carried object that allows hiding covers the player outside CARRYWALK, either in
        // SMELLOSEARCH or when nearly no movement is asked for. The length is squared: a command
        // of 0.4 gives 0.16 and hides, 0.5 gives 0.25 and does not.
        if (carried.Node && carried.AllowsHiding && CurrentState != CARRYWALK &&
            (CurrentState == SMELLOSEARCH || Command.Move.GetNorm2() < 0.2f))
            return false;
    }
    return true;
}

// Appends to the list without emptying it, so the returned size includes whatever the caller had
// in it. Creatures come first, then guards, and those without a node are left out.
s32 PlayerMove_G::GetOnSightViewer(DynArray_Z<Vec3f, 32, 0, 0, 32>& out) {
    for (s32 i = 0; i < SightCreatures.GetSize(); ++i)
        if (Creatures_G* c = SightCreatures.Entries[i])
            if (Node_Z* n = c->GetNode()) out.Add(n->GetWorldTranslation());
    for (s32 i = 0; i < SightGuards.GetSize(); ++i)
        if (GuardAgent_G* g = SightGuards.Entries[i])
            if (Node_Z* n = g->GetNode()) out.Add(n->GetWorldTranslation());
    return out.GetSize();
}

bool PlayerMove_G::IsOnSightInterface() {
    return DetectionGauge > 0.0f || (gPlayerMoveHooks.SightPageIsInitInterface && gPlayerMoveHooks.SightPageIsInitInterface());
}

f32 PlayerMove_G::GetPaintTimeHumanInterface() {
    return gPlayerMoveHooks.SightPagePaintTime ? gPlayerMoveHooks.SightPagePaintTime() : 0.0f;
}

// True during the first second of painting; 0, which is also the answer without the hook, means
// not started.
bool PlayerMove_G::IsStartingHumanInterface() {
    const f32 t = GetPaintTimeHumanInterface();
    return t > 0.0f && t <= 1.0f;
}

void PlayerMove_G::RepulseFromPos(const Vec3f& from, f32 radius, f32 dt, f32 strength) {
    const Vec3f d = GetPos(0) - from;
    const f32 h2 = d.x * d.x + d.z * d.z;
    // The reach is an upright cylinder: horizontal distance and height difference must each be
    // below the radius.
    if (std::fabs(d.y) >= radius || h2 >= radius * radius) return;
    const f32 dist = std::sqrt(h2);
    // A player exactly on the centre has no direction away from it, so +Z is taken instead of
    // dividing by zero.
    const Vec3f dir = dist > 0.000001f ? Vec3f(d.x / dist, 0.0f, d.z / dist) : Vec3f(0.0f, 0.0f, 1.0f);
    const Vec3f speed = GetSpeed() + RepulseSpeed;
    const f32 along = speed.x * dir.x + speed.y * dir.y + speed.z * dir.z;
    if (along >= kRepulseMax) return;
    // Full strength up to three quarters of the radius, then fading to 0 at the edge. With radius
    // 0.25 and distance 0.225, k is 0.4; strength 5 over 0.033 seconds then adds 0.066 to the
    // speed along the direction.
    const f32 k = std::clamp(4.0f * (radius - dist) / radius, 0.0f, 1.0f);
    const f32 target = std::min(along + k * strength * dt, kRepulseMax);
    // Only the part along dir changes, so pushes from several sources add up without cancelling
    // one another's sideways motion.
    RepulseSpeed = RepulseSpeed + dir * (target - along);
    Repulsed = 1;
}

// Collects pushes into RepulseSpeed, decays it, then moves the player. A push speed of 1.5 falls
// to 1.0 after 0.033 seconds, and the power of dt keeps that rate the same at any frame length. At
// 0.05 or less the player is no longer moved. RepulsedTime measures unbroken pushing and returns
// to 0 on the first frame without any.
void PlayerMove_G::UpdateRepulsion(f32 dt) {
    UpdateFastPtrs();
    const Vec3f p = GetPos(0);
    // 1.
    Repulsed = 0;
    Vec3f bones[kRepulserRoom], nodes[kRepulserRoom];
    // 2-3. Gang members and animated repulsers.
    if (gPlayerMoveHooks.GangRepulsers) {
        // The min guards the arrays in case a hook reports more entries than it was given room
        // for.
        const s32 n = std::min(gPlayerMoveHooks.GangRepulsers(bones, kRepulserRoom), kRepulserRoom);
        for (s32 i = 0; i < n; ++i) RepulseFromPos(bones[i], 0.25f, dt, 5.0f);
    }
    if (gPlayerMoveHooks.AnimatedRepulsers) {
        const s32 n = std::min(gPlayerMoveHooks.AnimatedRepulsers(bones, nodes, kRepulserRoom), kRepulserRoom);
        // An animated repulser whose node lies more than 0.5 below the player is ignored, so it
        // does not push someone standing well above it.
        for (s32 i = 0; i < n; ++i)
            if (p.y - nodes[i].y <= 0.5f) RepulseFromPos(bones[i], 0.2f, dt, 10.0f);
    }
    // 4. Creatures.
    const bool wrath = AwareCheat(PLAYER_CHEAT_WRATH) && FastAgent && FastAgent->HasKavo();
    const Game_Z* game = FastAgent ? static_cast<Game_Z*>(FastAgent->GetGame()) : nullptr;
    const bool onePlayer = game && game->GetNbPlayers() == 1;
    const bool climbing = CurrentState >= WALLCLIMBWAIT && CurrentState <= WALLCLIMBLAND;
    for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) {
        Creatures_G* c = Creatures_G::GetIndAgent(i);
        Node_Z* n = c ? static_cast<Node_Z*>(c->GetNode()) : nullptr;
        CreaturesMove_G* m = c ? c->GetCreatureMove() : nullptr;
        if (!n || AwareNodeHidden(n) || !(n->GetFlag() & PLAYER_REPULSING_NODE_FLAG) || m == this) continue;
        const Vec3f cp = n->GetWorldTranslation();
        // Placed before the climbing and height tests, so those do not limit it. The limit 0.64 is
        // 0.8 squared: enemies closer than 0.8 are sent to DEATHENEMIES, and those already dead or
        // killed are left alone.
        if (wrath && onePlayer && c->IsEnemy()) {
            const Enemies_G* e = dynamic_cast<const Enemies_G*>(c);
            if (e && e->Wrath && m && !m->Dead && !m->Killed && (cp - p).GetNorm2() < 0.64f) m->ForceCurrentState(DEATHENEMIES);
        }
        // Neither a climbing player nor a creature taller than 0.5 leads to a push below.
        if (climbing || c->GetPersoHeight() > 0.5f) continue;
        // The index must be checked against the stack first, since it can be negative or past the
        // end when no command is running.
        if (m && m->CommandIndex >= 0 && m->CommandIndex < m->CommandStack.GetSize() &&
            m->CommandStack[m->CommandIndex].Type == 23)
            continue;
        if (cp.y - p.y > 0.1f) continue;
        Vec3f centre;
        f32 radius = 0.0f;
        // The height test lets a player at least two radii above the centre pass over the creature
        // unpushed. Below that, the push reaches 1.5 times the sphere's radius.
        if (AwareWorldSphere(n, "DURL", centre, radius) && p.y < centre.y + 2.0f * radius)
            RepulseFromPos(centre, 1.5f * radius, dt, 5.0f);
        if (gPlayerMoveHooks.GetCarried) {
            const PlayerCarried_G carried = gPlayerMoveHooks.GetCarried(c);
            // What a creature carries can push as well, through its own "REPULSE" sphere. The
            // squared test compares the full distance with two radii, the same reach that is
            // passed on.
            if (carried.Node && AwareWorldSphere(carried.Node, "REPULSE", centre, radius) &&
                (p - centre).GetNorm2() < 4.0f * radius * radius)
                RepulseFromPos(centre, 2.0f * radius, dt, 15.0f);
        }
    }
    // 5. Decay: a factor 1.5 per thirtieth of a second.
    if (RepulseSpeed.GetNorm2() < 0.000001f) RepulseSpeed = VEC3F_NULL;
    else RepulseSpeed = RepulseSpeed * (1.0f / std::pow(1.5f, dt / 0.033f));
    // 6.
    if (RepulseSpeed.GetNorm2() > 0.05f * 0.05f) SetMyPos(GetPos(0) + RepulseSpeed * dt, true, true, false);
    // 7.
    RepulsedTime = Repulsed ? RepulsedTime + dt : 0.0f;
}
