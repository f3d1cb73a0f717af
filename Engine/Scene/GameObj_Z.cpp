// GameObj_Z: reading a game-object library, giving its nodes the default light, and lookups.
#include "Engine/Scene/GameObj_Z.h"

#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/LinkArray_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"

// Keeps a list of node handles, lights the nodes and finds them by name. Load only reads the
// links; EndLoad must resolve them before the nodes can be reached, and then hands each one the
// default light, or null when there is no system data.
GameObj_Z::~GameObj_Z() {
    Nodes.Flush();
    Links.Flush();
}

void GameObj_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    if (!ReadLinkArray_Z(cursor, Nodes, "GameObj_Z: node count beyond the block")) Nodes.Flush();
}

void GameObj_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    UpdateLinkArray_Z(Nodes);
    LightData_Z* light = gGlobals.SystemDatas ? static_cast<LightData_Z*>(gGlobals.SystemDatas->GetDefaultLight()) : nullptr;
    for (int i = 0; i < Nodes.GetSize(); ++i)
        if (Node_Z* n = Nodes[i]) n->SetLight(light);
}

bool GameObj_Z::MarkHandles() {
    if (!ResourceObject_Z::MarkHandles()) return false;
    MarkLinkArray_Z(Nodes);
    return true;
}

Node_ZHdl GameObj_Z::GetObjectByName(const Name_Z& name, s16 type) const {
    for (int i = 0; i < Nodes.GetSize(); ++i) {
        const Node_Z* n = Nodes[i];
        // Unresolved entries are skipped. A node with the right name but the wrong type does not
        // end the search, so a later node of the same name can still match.
        if (!n || n->GetName() != name) continue;
        if (type != 0) {
            const Object_Z* o = n->GetObject(true);
            if (!o || o->GetType() != static_cast<u16>(type)) continue;
        }
        return Nodes[i];
    }
    return Node_ZHdl();
}
