// Node_Z: tree links, cloning and the least world placement.
#include "Engine/Scene/Node_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

void Node_Z::Clone(Node_ZHdl& out, bool deep) {
    out = Node_ZHdl();
    if (!gData.ClassMgr) return;
    const Name_Z cls = gData.ClassMgr->GetClassName(GetHandle());
    Node_ZHdl copy = gData.ClassMgr->NewObject(cls, GetName());
    Node_Z* n = copy;
    if (!n) return;
    n->Flags = Flags;
    n->Object = Object;
    n->Translation = Translation;
    n->WorldPos = WorldPos;
    n->Rotation = Rotation;
    n->WorldId = WorldId;
    n->LightData = LightData;
    n->HFogData = HFogData;
    if (deep) {
        for (Node_ZHdl s = FirstSon; s.IsValid(); s = s->NextBrother) {
            Node_ZHdl c;
            s->Clone(c, true);
            if (c.IsValid()) n->AddSon(c, false, false);
        }
    }
    out = copy;
}

void Node_Z::AddSon(const Node_ZHdl& son, bool, bool) {
    Node_Z* s = son;
    if (!s || s == this) return;
    if (s->Parent.IsValid()) s->Remove(false, false);
    s->Parent = GetHandle();
    s->NextBrother = FirstSon;
    FirstSon = son;
    s->Update();
}

void Node_Z::Remove(bool, bool) {
    Node_Z* p = Parent;
    if (p) {
        if (p->FirstSon == GetHandle()) {
            p->FirstSon = NextBrother;
        } else {
            for (Node_Z* s = p->FirstSon; s; s = s->NextBrother) {
                if (s->NextBrother == GetHandle()) {
                    s->NextBrother = NextBrother;
                    break;
                }
            }
        }
    }
    Parent = Node_ZHdl();
    NextBrother = Node_ZHdl();
}

void Node_Z::Update() {
    const Node_Z* p = Parent;
    WorldPos = p ? p->WorldPos + Translation : Translation;
    for (Node_Z* s = FirstSon; s; s = s->NextBrother) s->Update();
}

void Node_Z::SetFromWorldTrans(const Vec3f& pos) {
    const Node_Z* p = Parent;
    Translation = p ? pos - p->WorldPos : pos;
    Update();
}

bool Node_Z::MarkHandles() {
    if (!ResourceObject_Z::MarkHandles()) return false;
    if (gData.ClassMgr) {
        gData.ClassMgr->MarkHandles(Object);
        gData.ClassMgr->MarkHandles(FirstSon);
        gData.ClassMgr->MarkHandles(NextBrother);
        gData.ClassMgr->MarkHandles(Agent);
    }
    return true;
}
