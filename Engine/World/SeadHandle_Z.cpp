// SeadHandle_Z: filing nodes and taking them out (least form: one entry per node).
#include "Engine/World/SeadHandle_Z.h"

#include "Engine/Scene/Node_Z.h"

void SeadHandle_Z::Ref(s32& first, Node_Z* node, Rect_Z& rect) {
    if (!node || !(node->GetWorldBSphere().Radius > 0.0f)) return;
    node->GetGridWord() = 0;
    if (first >= 0 && static_cast<u32>(first) < m_Entries.GetSize() && m_Entries[static_cast<u32>(first)] == node) return;
    s32 slot = -1;
    for (u32 i = 0; i < m_Entries.GetSize(); ++i)
        if (!m_Entries[i]) {
            slot = static_cast<s32>(i);
            break;
        }
    if (slot < 0) {
        const u32 added = m_Entries.Add(node);
        if (added == ~0u) return;
        slot = static_cast<s32>(added);
    }
    m_Entries[static_cast<u32>(slot)] = node;
    first = slot;
    rect.X0 = rect.Z0 = 0;
    rect.X1 = rect.Z1 = 1;
}

void SeadHandle_Z::UnRef(s32& first, Rect_Z& rect) {
    if (first >= 0 && static_cast<u32>(first) < m_Entries.GetSize()) m_Entries[static_cast<u32>(first)] = nullptr;
    first = -1;
    rect.SetEmpty();
}

bool SeadHandle_Z::Contains(const Node_Z* node) const {
    for (u32 i = 0; i < m_Entries.GetSize(); ++i)
        if (node && m_Entries[i] == node) return true;
    return false;
}

s32 SeadHandle_Z::GetNbNodes() const {
    s32 n = 0;
    for (u32 i = 0; i < m_Entries.GetSize(); ++i) n += m_Entries[i] != nullptr;
    return n;
}
