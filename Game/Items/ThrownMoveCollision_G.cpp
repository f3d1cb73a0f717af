// ThrownMove_G: the contacts of a throw: a cutscene puts it away, a hit on the player (not by his own
// shots), and the
// ground contact that ends the flight (breaking a breakable that accepts stones).
#include <cmath>

#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/ThrownMove_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
Node_Z* PlayerNode(CreaturesMove_G* m) { return m ? static_cast<Node_Z*>(m->GetNode(0).GetPtr()) : nullptr; }
}  // namespace

void ThrownMove_G::UpdateCollision(const Vec3f& cur, const Vec3f& prev, f32) {
    if (CutscenePlaying && CutscenePlaying()) {
        SleepItem();
        return;
    }
    CreaturesMove_G* player = GetPlayerMove();
    Node_Z* pn = PlayerNode(player);
    Creatures_G* creature = player ? player->FastAgent : nullptr;
    const Vec3f d = cur - prev;
    const bool moved = std::fabs(d.x) >= 0.000001f || std::fabs(d.y) >= 0.000001f || std::fabs(d.z) >= 0.000001f;
    const bool frozen = gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen();
    if (pn && creature && creature->HasKavo() && !frozen && moved && !FromPlayer) {
        const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const Segment_Z seg(prev, d * (1.0f / len), len);
        const Vec3f c = pn->GetWorldTranslation();
        const Sphere_Z sphere(Vec3f(c.x, c.y + THROWN_HIT_RISE, c.z), THROWN_HIT_RADIUS);
        if (SegmentVsSphere(seg, sphere)) {
            Vec3f dir(prev.x - cur.x, 0.0f, prev.z - cur.z);
            const f32 l2 = dir.x * dir.x + dir.z * dir.z;
            if (l2 > 0.000001f) dir = dir * (1.0f / std::sqrt(l2));
            player->ImpactVector = dir;
            player->ImpactType = 1;
            player->EventFlags |= THROWN_HIT_EVENT;
            SleepItem();
        }
    }
    if (LifeTimer > 0.1f) NeverSleep = 0;
    Node_Z* ground = dynamic_cast<Node_Z*>(LastGroundHdl.GetPtr());
    if (!ground) return;
    // A node of the breakable object class, or a breakable's own node whatever its object (a level
    // object's figure is a plain level of detail).
    if ((IsCloned(ground, Name_Z("IT_BREAK")) || IT_Break::GetIdFromBreak(ground) >= 0) && !(ground->GetFlag() & NODE_HIDDEN)) {
        // A node of the breakable class that no breakable owns answers -1: nothing breaks.
        const s32 id = IT_Break::GetIdFromBreak(ground);
        if (IT_Break* b = id >= 0 ? IT_Break::GetIndAgent(static_cast<u32>(id)) : nullptr) {
            if (b->ActionFlags & ITEM_ACTION_STONE) {
                b->Break(false);
                if (GameParticleMgr_G* fx = GameParticleMgr_G::Get())
                    if (Node_Z* n = GetNodePtr()) fx->PlayParticle(Name_Z("FX_VIN"), n, true, nullptr, -1, nullptr);
                SleepItem();
            }
            if (b->ActionFlags & ITEM_ACTION_HIT_CALLBACK) {
                b->OnHit();
                b->Break(false);
                SleepItem();
            }
        }
    }
    SleepItem();
}
