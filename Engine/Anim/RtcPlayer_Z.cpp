// RtcPlayer_Z: building the cutscene's scene, marking its nodes, taking it down again, and its
// handles.
#include "Engine/Anim/RtcPlayer_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"

// Builds a cutscene's scene inside a running world and takes it out again. InitRtc fills the
// record table first, then parents the clones, aims the cameras and binds the characters. Those
// later steps reach nodes by record index through NodeAt, so a record that could not be bound
// still keeps its place. The scene is left inactive with its characters hidden until Start;
// ShutRtc removes the clones and empties the lists.
RtcPlayer_Z::RtcPlayer_Z() { ViewportIndex = -1; }

// Only the lists are emptied here; taking the clones out of the tree is left to ShutRtc.
RtcPlayer_Z::~RtcPlayer_Z() {
    Players.Flush();
    Animations.Flush();
    Node.Flush();
}

void RtcPlayer_Z::Init() {
    ManipulatorDraw_Z::Init();
    SetGroup(5);
}

Node_Z* RtcPlayer_Z::NodeAt(s32 index) const {
    if (index < 0 || index >= Node.GetSize()) return nullptr;
    return Node[index].Node;
}

void RtcPlayer_Z::InitRtc(const World_ZHdl& world, const Rtc_ZHdl& rtc, RtcAgent_ZHdl agent, Node_ZHdl parentNode,
                          s32 viewportIndex) {
    World = world;
    Rtc = rtc;
    Agent = agent;
    ViewportIndex = viewportIndex;
    CurTime = 0.0f;
    Rtc_Z* r = Rtc;
    // A negative length marks a player without a cutscene; GetMsg and LoadDlg test for it.
    MaxTime = r ? r->Duration : -1.0f;
    // Already initialised: the scene stays as it was built.
    if (Node.GetSize() != 0 || !r) return;
    World_Z* w = World;
    Node_Z* worldRoot = w ? static_cast<Node_Z*>(w->Root) : nullptr;
    ClassManager_Z* classes = gGlobals.ClassMgr;

    // The records, bound to the level's nodes or to clones of the cutscene's own.
    if (!Node.SetReserve(r->Nodes.GetSize())) return;
    for (s32 i = 0; i < r->Nodes.GetSize(); ++i) {
        const s32 k = Node.Add(r->Nodes[i]);
        // A failed add ends the table, because skipping one record would shift the indices of
        // those after it.
        if (k < 0) break;
        RtcNode& rec = Node[k];
        if (rec.FromMap) {
            Node_ZHdl found = classes ? Node_ZHdl(classes->GetHandleByName(rec.MapName)) : Node_ZHdl();
            Node_Z* n = found;
            Node_Z* root = n ? static_cast<Node_Z*>(n->GetRoot()) : nullptr;
            // A node of that name in another world does not count: it must hang under this world's
            // root. The record stays, unbound, so later indices hold.
            if (!n || !worldRoot || root != worldRoot || dynamic_cast<Node_Z*>(found.GetPtr()) == nullptr) {
                Console_Z::PrintErrorString(ErrorClass, "?>Rtc Object from Map not found (Stream Default ?)\n(%d)",
                                            static_cast<int>(rec.MapName.ID));
                rec.Node = Node_ZHdl();
                continue;
            }
            rec.Node = found;
        } else {
            Node_Z* own = rec.Node;
            Node_ZHdl clone;
            if (own) own->Clone(clone, true);
            rec.Node = clone;
            if (Node_Z* c = clone) {
                c->DisableFlag(NODE_COLLIDES);
                if (r->NodeTracks.GetSize() > 0) c->SetAgent(Agent);
            }
        }
    }

    // The tree: parents by index, else the given parent, the world's root or the named master.
    Node_Z* given = parentNode;
    // A second pass, because a record may name a parent further down the table, whose clone did
    // not exist during the first.
    for (s32 i = 0; i < Node.GetSize(); ++i) {
        RtcNode& rec = Node[i];
        if (rec.FromMap) continue;
        Node_Z* n = rec.Node;
        if (!n) continue;
        Node_Z* parent = nullptr;
        if (rec.ParentIndex >= 0) {
            // A record naming itself gets no parent and is reported below.
            parent = rec.ParentIndex != i ? NodeAt(rec.ParentIndex) : nullptr;
        } else {
            parent = given ? given : worldRoot;
            // A named parent overrides the given node and the world's root; a name that resolves
            // to nothing leaves the clone unattached and reported.
            if (rec.ParentName.ID != 0 && classes) parent = Node_ZHdl(classes->GetHandleByName(rec.ParentName));
        }
        if (!parent) {
            EXCEPTION_Z(parent, "Invalid Parent in Rtc, No Master Mode 4 Names");
            continue;
        }
        parent->AddSon(rec.Node, false, true);
        n->SetLight(parent->GetUpperDLight());
        n->SetHFog(parent->GetUpperHFog());
    }

    // Cameras aim at the cutscene's nodes and stand at time 0.
    for (s32 i = 0; i < r->CameraTracks.GetSize(); ++i) {
        const AnimationCamera_Z& track = r->CameraTracks[i];
        Node_Z* n = NodeAt(track.NodeIndex);
        if (!n) continue;
        Object_Z* o = n->GetObject();
        Camera_Z* cam = o && o->GetType() == OBJ_CAMERA ? static_cast<Camera_Z*>(o) : nullptr;
        if (!cam) continue;
        // The target is looked up by name in the record table and replaced with the node bound
        // there, so that the camera aims at the clone in the scene and not at the cutscene's
        // stored node.
        if (cam->GetTargetNode().IsValid() && classes) {
            const Name_Z target = classes->GetHandleName(cam->GetTargetNode());
            for (s32 j = 0; j < Node.GetSize(); ++j)
                if (Node[j].Name.ID == target.ID && Node[j].Node.IsValid()) {
                    cam->SetTargetNode(Node[j].Node);
                    break;
                }
        }
        track.UpdateFrame(0.0f, cam);
    }
    // Start checks for this and then leaves the viewport's camera alone.
    if (r->CameraTracks.GetSize() == 0) SetAgentNoCamera();

    // Characters: their object on their node, and a player when their animation resolves.
    for (s32 i = 0; i < r->Persos.GetSize(); ++i) {
        const RtcPerso& perso = r->Persos[i];
        Node_Z* n = NodeAt(perso.NodeIndex);
        if (!n) continue;
        Object_Z* object = static_cast<Object_Z*>(perso.Object.GetPtr());
        // A handle that resolves to something other than an object counts as empty.
        if (object && !dynamic_cast<Object_Z*>(perso.Object.GetPtr())) object = nullptr;
        n->SetObject(object);
        n->Changed();
        n->InitNode(false);
        n->AfterEndLoad();
        if (object && object->GetType() == OBJ_LOD)
            if (ObjectDatas_Z* data = n->GetObjectDatas()) data->EnableFlag(LODDATA_LEVEL0);
        Animation_ZHdl anim(perso.Animation);
        // Without a usable animation the character keeps its object but gets no player.
        if (!dynamic_cast<Animation_Z*>(perso.Animation.GetPtr()) || !classes) continue;
        PlayAnim_ZHdl player(classes->NewObject(Name_Z("PlayAnim_Z")));
        PlayAnim_Z* p = dynamic_cast<PlayAnim_Z*>(player.GetPtr());
        if (!p) continue;
        p->Init();
        // Start pairs the two lists by index, so both are filled in the same step; a player that
        // found no place is deleted.
        if (Animations.Add(anim) < 0 || Players.Add(player) < 0) {
            classes->DeleteHandle(player);
            continue;
        }
        p->SetNode(Node_ZHdl(n->GetHandle()));
    }

    Flags &= ~BARS_OPEN;
    BarFrames = BarFrame = 0;
    TopBar = BottomBar = 0;
    if (worldRoot) worldRoot->Update();
    // Hides the characters until Start shows them.
    MarkNodes(false);
    Deactivate();
}

void RtcPlayer_Z::AfterInit() {
    if (Rtc.GetPtr()) Deactivate();
}

// Flags only the nodes bound from the level, and shows or hides the characters. Switching off also
// flushes the shadow data of the LOD nodes in the table.
void RtcPlayer_Z::MarkNodes(bool on) {
    Rtc_Z* r = Rtc;
    if (!r) return;
    for (s32 i = 0; i < Node.GetSize(); ++i) {
        if (!Node[i].FromMap) continue;
        if (Node_Z* n = Node[i].Node) {
            if (on) n->EnableFlag(0x80000);
            else n->DisableFlag(0x80000);
        }
    }
    for (s32 i = 0; i < r->Persos.GetSize(); ++i)
        if (Node_Z* n = NodeAt(r->Persos[i].NodeIndex)) {
            if (on) n->UnHide(false);
            else n->Hide(false);
        }
    if (on) return;
    for (s32 i = 0; i < Node.GetSize(); ++i) {
        Node_Z* n = Node[i].Node;
        Object_Z* o = n ? n->GetObject() : nullptr;
        if (!o || o->GetType() != OBJ_LOD) continue;
        if (LodData_Z* data = dynamic_cast<LodData_Z*>(n->GetObjectDatas())) data->FlushShadowData();
    }
}

void RtcPlayer_Z::DeactivateRtc() {
    if (ViewportIndex >= 0) VpUnRegister();
    Deactivate();
}

void RtcPlayer_Z::Reset() {
    if (Rtc.GetPtr()) {
        MarkNodes(false);
        Deactivate();
    }
    DeactivateRtc();
}

void RtcPlayer_Z::ShutRtc() {
    if (!Rtc.GetPtr()) return;
    MarkNodes(false);
    // Clones leave the tree while the table still holds them; level nodes stay. The emptied table
    // is what lets InitRtc build again.
    for (s32 i = 0; i < Node.GetSize(); ++i)
        if (!Node[i].FromMap)
            if (Node_Z* n = Node[i].Node) n->Remove(false, true);
    Node.Flush();
    // Animations are detached before the players' handles are dropped.
    for (s32 i = 0; i < Players.GetSize(); ++i)
        if (PlayAnim_Z* p = Players[i]) p->SetAnim(Animation_ZHdl(), 0, true, 0.0f);
    Players.Flush();
    Animations.Flush();
}

bool RtcPlayer_Z::GetMsg(f32 from, f32 to, const Message_Z& msg, RegMessage_Z& out) {
    const Rtc_Z* r = Rtc;
    if (!r || MaxTime < 0.0f || r->Messages.GetNbKeys() == 0) return false;
    return r->Messages.Get(from, to, MaxTime, msg, out) != 0;
}

bool RtcPlayer_Z::MarkHandles() {
    if (!ManipulatorDraw_Z::MarkHandles()) return false;
    ClassManager_Z* classes = gGlobals.ClassMgr;
    if (!classes) return true;
    for (s32 i = 0; i < Players.GetSize(); ++i)
        if (Players[i].IsValid()) classes->MarkHandles(Players[i]);
    for (s32 i = 0; i < Animations.GetSize(); ++i)
        if (Animations[i].IsValid()) classes->MarkHandles(Animations[i]);
    // Level nodes are left out, since the level and not the player holds them.
    for (s32 i = 0; i < Node.GetSize(); ++i)
        if (!Node[i].FromMap && Node[i].Node.IsValid()) classes->MarkHandles(Node[i].Node);
    if (Rtc.IsValid()) classes->MarkHandles(Rtc);
    return true;
}
