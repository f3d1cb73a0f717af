// IT_DYNBASE_G: the replacement item of a destroyed body (an item of the pool named by the body's
// ReplaceName) and the cross-fade from this object to it.
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicItemTrace_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Services/ItemMgr_G.h"

namespace {
// Swaps a body's object for a replacement item and fades between the two over a timer that ends at
// 0.5. ReplaceObject obtains the item, places it and starts the fade. Later calls to
// UpdateReplaceObjectTransp advance the timer, and UpdateReplaceObject copies the position and
// lighting again.
constexpr f32 kReplaceFadeEnd = 0.5f;
constexpr f32 kReplaceFadeHalf = 0.25f;

Node_Z* ReplaceNode(IT_DYNBASE_G& agent) {
    LodAgent_Z* item = agent.GetReplaceItem();
    return item ? static_cast<Node_Z*>(item->GetNode().GetPtr()) : nullptr;
}
}  // namespace

bool IT_DYNBASE_G::ReplaceObject(bool instant) {
    PhysicObj_G* body = GetBody();
    if (!body) return false;
    // An item already held is kept, so a second call only restarts its fade; a ReplaceName of 0
    // means there is nothing to fetch.
    if (!GetReplaceItem() && body->ReplaceName != 0) {
        ItemMgr_G* items = ItemMgr_G::Get();
        const Agent_ZHdl h = items ? items->UseItem(Name_Z(body->ReplaceName)) : Agent_ZHdl();
        LodAgent_Z* item = dynamic_cast<LodAgent_Z*>(static_cast<Agent_Z*>(h.GetPtr()));
        ReplaceItem = item ? LodAgent_ZHdl(item->GetHandle()) : LodAgent_ZHdl();
        // An instance that is no item agent goes straight back.
        if (!item && h.GetPtr() && items) items->LetItem(h, Name_Z(body->ReplaceName));
    }
    if (!GetReplaceItem()) return false;
    ReplaceFadeTimer = instant ? kReplaceFadeEnd : 0.0f;
    // No timer value equals -1, so the first fade call cannot take its early return and writes
    // both colours even with dt 0.
    ReplaceFadeLast = -1.0f;
    UpdateReplaceObject();
    UpdateReplaceObjectTransp(0.0f);
    PhysicItemTrace("REPLACED", ReplaceNode(*this));
    return true;
}

void IT_DYNBASE_G::UpdateReplaceObject() {
    Node_Z* rn = ReplaceNode(*this);
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    if (!rn || !node) return;
    if (node->GetUserDefine()) rn->SetUserDefine(node->GetUserDefine());
    rn->SetFromWorldTrans(node->GetWorldTranslation());
    rn->SetFromWorldRot(node->GetRotInWorld());
    rn->SetLight(node->GetLight());
    LodData_Z* data = dynamic_cast<LodData_Z*>(node->GetObjectDatas());
    if (data) data->CopyLightningData(node, rn);
    rn->SetHFog(node->GetHFog());
    rn->UnHide(false);
    if (data) data->HeritReflectData(node, rn);
    rn->Update();
    // Cleared last, so the flag is off on return whatever showing and updating the node did to it.
    rn->DisableFlag(NODE_COLLIDES);
}

void IT_DYNBASE_G::UpdateReplaceObjectTransp(f32 dt) {
    f32 t = Min(ReplaceFadeTimer + dt, kReplaceFadeEnd);
    ReplaceFadeTimer = t;
    if (t == ReplaceFadeLast) return;
    ReplaceFadeLast = t;
    Node_Z* rn = ReplaceNode(*this);
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    if (!rn || !node) return;
    // A running fade moves twice per call.
    t = Min(t + dt, kReplaceFadeEnd);
    ReplaceFadeTimer = t;
    // The new object fades in over the first half while the old stays opaque, then the old fades
    // out: t 0.1 gives 0.4 and 1, t 0.4 gives 1 and 0.4.
    const f32 inAlpha = Clamp(t / kReplaceFadeHalf, 0.0f, 1.0f);
    const f32 outAlpha = Clamp((kReplaceFadeEnd - t) / kReplaceFadeHalf, 0.0f, 1.0f);
    if (ObjectDatas_Z* d = node->GetObjectDatas()) d->SetDfltColor(Color(1.0f, 1.0f, 1.0f, outAlpha));
    if (ObjectDatas_Z* d = rn->GetObjectDatas()) d->SetDfltColor(Color(1.0f, 1.0f, 1.0f, inAlpha));
}
