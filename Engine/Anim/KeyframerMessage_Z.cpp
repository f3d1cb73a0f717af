// KeyframerMessage_Z: reading the message keys and resolving the resources they carry.
#include "Engine/Anim/KeyframerMessage_Z.h"

#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Scene/LinkArray_Z.h"

namespace {

constexpr u32 KEY_BYTES = 8;       // time and message count
constexpr u32 MESSAGE_BYTES = 20;  // number, parameter, flags, value, name

}  // namespace

void KeyframerMessage_Z::Load(ReadCursor_Z& cursor) {
    if (!ReadCount_Z(cursor, Keys, KEY_BYTES, "KeyframerMessage_Z: keys beyond the block")) {
        Keys.Flush();
        return;
    }
    for (int k = 0; k < Keys.GetSize(); ++k) {
        KeyMessage_Z& key = Keys[k];
        key.Time = cursor.ReadF32();
        if (!ReadCount_Z(cursor, key.Messages, MESSAGE_BYTES, "KeyframerMessage_Z: messages beyond the block")) {
            Keys.Flush();
            return;
        }
        for (int m = 0; m < key.Messages.GetSize(); ++m) {
            Message_Z& msg = key.Messages[m];
            msg.Number = cursor.ReadS32();
            msg.Param = cursor.ReadU32();
            msg.Flags = cursor.ReadU32();
            msg.Value = cursor.ReadF32();
            ClassManager_Z::LoadName(msg.Name, cursor);
        }
    }
    if (cursor.Failed()) Keys.Flush();
}

template <class Resolve> void KeyframerMessage_Z::ResolveLinks(Resolve&& resolve) {
    for (int k = 0; k < Keys.GetSize(); ++k) {
        DynArray_Z<Message_Z, 4, 0, 1, 4>& messages = Keys[k].Messages;
        for (int m = 0; m < messages.GetSize(); ++m) {
            Message_Z& msg = messages[m];
            if (!msg.CarriesLink()) continue;
            BaseObject_ZHdl h;
            resolve(h, static_cast<s32>(msg.Param));
            msg.Param = HandleManager_Z::HandleToU32(h);
        }
    }
}

void KeyframerMessage_Z::EndLoad() {
    ResolveLinks([](BaseObject_ZHdl& h, s32 id) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLinkFromId(h, id);
    });
}

void KeyframerMessage_Z::EndLinks(const ResourceObjectLink_Z& links) {
    ResolveLinks([&links](BaseObject_ZHdl& h, s32 id) { links.UpdateLinkFromId(h, id); });
}

void KeyframerMessage_Z::MarkHandles() {
    if (!gGlobals.ClassMgr) return;
    for (int k = 0; k < Keys.GetSize(); ++k) {
        const DynArray_Z<Message_Z, 4, 0, 1, 4>& messages = Keys[k].Messages;
        for (int m = 0; m < messages.GetSize(); ++m)
            if (messages[m].CarriesLink()) gGlobals.ClassMgr->MarkU32Handle(messages[m].Param);
    }
}
