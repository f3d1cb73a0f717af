// KeyframerHdl_Z: the handle keys' links and marking.
#include "Engine/Anim/Keyframer_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// Reads handle keys as a link followed by a time, later resolves the links into handles, and
// passes marking on to the objects they reach.
void KeyIO_Z::Hdl::Read(KeyHdl_Z& k, ReadCursor_Z& c) {
    ClassManager_Z::LoadLink(k.Value, c);
    k.Time = c.ReadF32();
}

void KeyframerHdl_Z::UpdateLinks() {
    for (int i = 0; i < Keys.GetSize(); ++i) {
        // Without a class manager the key becomes a null handle.
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(Keys[i].Value);
        else Keys[i].Value = BaseObject_ZHdl();
    }
}

void KeyframerHdl_Z::MarkHandles() {
    for (int i = 0; i < Keys.GetSize(); ++i)
        if (BaseObject_Z* o = Keys[i].Value.GetPtr()) o->MarkHandles();
}
