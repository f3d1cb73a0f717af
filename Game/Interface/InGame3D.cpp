// The overlay's 3D object: building its tree, its lights, showing and hiding it, its animation.
#include "Game/Interface/InGame3D.h"

#include <cmath>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/InGameObjects_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"

namespace {
// A clone of the node and, below it, of its sons (each with its own instance data).
Node_ZHdl InGame3DCloneTree(Node_Z* source) {
    Node_ZHdl copy;
    if (!source) return copy;
    source->Clone(copy, true);
    Node_Z* c = copy;
    if (!c) return copy;
    // Only the sons are walked here, each call handling its own sons in turn. Brothers of the top
    // node are not copied. A son whose clone fails is left out together with everything below it.
    for (Node_Z* son = source->GetHeadSon(); son; son = son->GetNext()) {
        Node_ZHdl sonCopy = InGame3DCloneTree(son);
        if (sonCopy.GetPtr()) c->AddSon(sonCopy, false, true);
    }
    return copy;
}

void InGame3DMark(const BaseObject_ZHdl& h) {
    if (BaseObject_Z* o = h.GetPtr()) o->MarkHandles();
}
}  // namespace

void InGame3D::Reset() {
    // Only the handles are emptied here; no object is deactivated or told to go.
    Objects = InGameObjects_ZHdl();
    ObjectNode = Node_ZHdl();
    Light = BaseObject_ZHdl();
    LightNode = Node_ZHdl();
    for (s32 i = 0; i < INGAME3D_MAX_OMNIS; ++i) Omnis[i] = BaseObject_ZHdl(), OmniNodes[i] = Node_ZHdl();
    Anim = PlayAnim_ZHdl();
    NbDirLights = NbOmnis = 0;
    Visible = 0;
}

void InGame3D::Init() {
    // Unlike Reset, this leaves the handles of the view, the node and the lights as they are.
    Anim = PlayAnim_ZHdl();
    NbDirLights = NbOmnis = 0;
    Visible = 0;
}

void InGame3D::InitObject(InGame3DParam& param) {
    ClassManager_Z* reg = gGlobals.ClassMgr;
    if (!reg) return;
    Objects = reg->NewObject("InGameObjects_Z");
    InGameObjects_Z* objects = Objects;
    if (!objects) return;
    // The view is set up before anything can fail further down, so even an empty view has its
    // rectangle, field of view and clip distances.
    objects->SetPosAndSize(param.ViewX, param.ViewY, param.ViewW, param.ViewH);
    objects->SetFov(param.Fov);
    objects->SetNearClip(param.Near);
    objects->SetFarClip(param.Far);
    Node_ZHdl root = reg->NewObject("Node_Z");
    if (!root.GetPtr()) return;
    objects->SetRoot(root);
    root->EnableFlag(INGAME3D_ROOT_FLAGS);
    SystemDatas_Z* sys = gGlobals.SystemDatas;
    Node_ZHdl source = sys ? sys->GetObjectByName(param.Object, 0) : Node_ZHdl();
    // Objects and its root stay in place, so lights can still be added, while ObjectNode is empty
    // and SetPos, SetRot and SetAnim do nothing.
    if (!source.GetPtr()) return;  // an empty view
    // Placement, scale and default colour go to a copy, so the source node found by name keeps its
    // own.
    ObjectNode = InGame3DCloneTree(source);
    Node_Z* node = ObjectNode;
    if (!node) return;
    node->SetTranslation(param.Translation);
    node->SetRotation(param.Rotation);
    node->SetScale(param.Scale);
    node->Changed();
    if (param.Animated) {
        Anim = reg->NewObject("PlayAnim_Z");
        if (PlayAnim_Z* p = Anim) {
            p->SetNode(ObjectNode);
            p->SetGroup(static_cast<ActivableGroup_Z>(0));
        }
    }
    if (ObjectDatas_Z* data = node->GetObjectDatas()) data->SetDfltColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    node->Changed();
    root->AddSon(ObjectNode, false, true);
    // The tree is complete only now that the clone hangs under the root, so the update and the
    // node gathering come last.
    root->Update();
    objects->GetAllNodes();
}

void InGame3D::RefreshLights() {
    InGameObjects_Z* objects = Objects;
    if (!objects) return;
    // All three omni slots are passed whatever NbOmnis says; unused ones go in as empty handles.
    objects->SetLights(LightNode, OmniNodes[0], OmniNodes[1], OmniNodes[2]);
    Node_ZHdl root = objects->GetRoot();
    if (Node_Z* r = root) r->Update();
    objects->GetAllNodes();
}

bool InGame3D::AddDirLight(InGame3DParam& param) {
    ClassManager_Z* reg = gGlobals.ClassMgr;
    // A failure further down leaves NbDirLights at 0, so a later call may try again and overwrites
    // both handles.
    if (NbDirLights >= 1 || !reg) return false;
    Light = reg->NewObject("Light_Z");
    LightNode = reg->NewObject("Node_Z");
    Light_Z* light = dynamic_cast<Light_Z*>(Light.GetPtr());
    Node_Z* node = LightNode;
    if (!light || !node) return false;
    light->SetColor(param.LightColor);
    light->SetAmbiant(param.Ambient);
    node->SetObject(light);
    LightData_ZHdl data = reg->NewObject("LightData_Z");
    LightData_Z* d = data;
    node->SetObjectDatas(data);
    node->Changed();
    node->Update();
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The result is written back into the
    // caller's param.
    const f32 len = std::sqrt(param.Direction.x * param.Direction.x + param.Direction.y * param.Direction.y +
                              param.Direction.z * param.Direction.z);
    // A zero direction stays zero.
    if (len > 0.0f) param.Direction = param.Direction * (1.0f / len);
    if (d) d->SetDir(param.Direction), d->SetPos(param.Position);
    NbDirLights = 1;
    // This hands the light over only if InitObject has already made Objects; otherwise it returns
    // without doing anything.
    RefreshLights();
    return true;
}

bool InGame3D::AddOmniLight(InGame3DParam& param) {
    ClassManager_Z* reg = gGlobals.ClassMgr;
    InGameObjects_Z* objects = Objects;
    if (NbOmnis >= INGAME3D_MAX_OMNIS || !reg || !objects) return false;
    // The count goes up only at the very end, so a call that fails here leaves the slot to be
    // filled by the next one.
    const s32 i = NbOmnis;
    Omnis[i] = reg->NewObject("Omni_Z");
    OmniNodes[i] = reg->NewObject("Node_Z");
    Omni_Z* omni = dynamic_cast<Omni_Z*>(Omnis[i].GetPtr());
    Node_Z* node = OmniNodes[i];
    if (!omni || !node) return false;
    omni->SetStart(param.OmniStart);
    omni->SetEnd(param.OmniEnd);
    omni->SetColor(param.LightColor);
    omni->EnableFlag(INGAME3D_OMNI_SET);
    omni->DisableFlag(INGAME3D_OMNI_CLEAR);
    omni->Changed();
    Node_ZHdl root = objects->GetRoot();
    // The omni's node joins the root before its world position is set. The directional light's
    // node is not put in the tree here; it is only passed on through SetLights.
    if (Node_Z* r = root) r->AddSon(OmniNodes[i], false, true);
    node->SetObject(omni);
    node->SetFromWorldTrans(param.Position);
    node->Changed();
    node->Update();
    // Works before the count is raised because RefreshLights reads the slots and not NbOmnis.
    RefreshLights();
    ++NbOmnis;
    return true;
}

void InGame3D::SetPos(const Vec3f& pos) {
    // The comma keeps both calls under the null test; Changed must follow the new translation.
    if (Node_Z* n = ObjectNode) n->SetTranslation(pos), n->Changed();
}

void InGame3D::SetRot(const Quat& rot) {
    if (Node_Z* n = ObjectNode) n->SetRotation(rot), n->Changed();
}

void InGame3D::SetVisible(bool visible) {
    // Stored even when there is nothing to show. The view, the node and the animation are each
    // tested on their own, so an object without an animation still shows and hides.
    Visible = visible;
    InGameObjects_Z* objects = Objects;
    Node_Z* node = ObjectNode;
    PlayAnim_Z* anim = Anim;
    if (visible) {
        if (objects) objects->ActivateDatas(INGAME3D_VIEWPORT);
        if (node) node->UnHide(false);
        if (anim) anim->Activate();
    } else {
        if (objects) objects->DeactivateDatas();
        if (node) node->Hide(false);
        if (anim) anim->Deactivate();
    }
}

void InGame3D::DeleteObject() {
    // This only switches the view off. The handles and the tree stay until Reset empties the
    // handles, and SetVisible(true) can switch the view on again.
    if (InGameObjects_Z* objects = Objects) objects->DeactivateDatas();
}

bool InGame3D::SetAnim(s32 index, bool blend) {
    Node_Z* node = ObjectNode;
    const Object_Z* obj = node ? node->GetObject() : nullptr;
    ClassManager_Z* reg = gGlobals.ClassMgr;
    // The handle must be valid because its index is used next to look up the resource's record.
    if (!obj || !reg || !gGlobals.AnimationMgr || !obj->GetHandle().IsValid()) return false;
    const Name_Z resource = reg->GetRecord(obj->GetHandle().GetIndex()).Name;
    s32 id = -1;
    // The animation class is looked up by two names together, the object's own and that of its
    // resource record. A lookup that succeeds with a negative id counts as a failure too.
    if (!gGlobals.AnimationMgr->GetClassID(obj->GetName(), resource, id, false) || id < 0) return false;
    if (index < 0) index = 0;
    Animation_ZHdl anim = gGlobals.AnimationMgr->GetObjectInClass(id, index);
    PlayAnim_Z* player = Anim;
    // The player exists only when InitObject was given param.Animated; without it the answer is
    // false even if the animation was found.
    if (!anim.GetPtr() || !player) return false;
    player->SetAnim(anim, 0, blend, 0.0f);
    return true;
}

void InGame3D::MarkHandles() {
    InGame3DMark(Objects);
    InGame3DMark(ObjectNode);
    InGame3DMark(Light);
    InGame3DMark(LightNode);
    InGame3DMark(Anim);
}
