// MsgBoxParam: what a dialog hands the shared message box when it opens it over itself: the three
// answer texts, the kind of box, the opener's four handlers, a text of its own or a message text id,
// and which answer is selected at opening. The box copies the record (Dialog_G::StartMsgBox).
// The boxes that read it are Dialog_MSGBOX and Dialog_SHOPMSGBOX (DialogsSystem_G.h).
#pragma once

#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"

class Dialog_G;

enum MSBBOX_TYPE : s32 {
    MSGBOX_YES = 0,
    MSGBOX_YESNO = 1,
    MSGBOX_CONTINUE = 2,
    MSGBOX_YESNO_2 = 3,
    MSGBOX_YESNO_3 = 4,
    MSGBOX_YESNO_4 = 5,
    MSGBOX_WAIT = 6,       // no buttons, no keys: waits for StopMsgBox
    MSGBOX_KEYS = 7,       // no buttons: validate answers yes, back answers no
    MSGBOX_YESNOCONTINUE = 8,
};

// The handlers of a box's answers and of its frames: members of the opener's class.
using DialogCallback = void (Dialog_G::*)();
using DialogUpdateCallback = void (Dialog_G::*)(f32);

struct MsgBoxParam {
    s32 TTYes = 324;
    s32 TTNo = 325;
    s32 TTContinue = -1;
    MSBBOX_TYPE Type = MSGBOX_YESNO;
    DialogCallback Yes = nullptr;
    DialogCallback No = nullptr;
    DialogCallback Continue = nullptr;
    DialogUpdateCallback Update = nullptr;
    String_Z<1024> Text;
    s32 MessageTextId = -1;
    bool DefaultOnYes = false;

    s32 GetTTYes() const { return TTYes; }
    s32 GetTTNo() const { return TTNo; }
    s32 GetTTContinue() const { return TTContinue; }
    // The kind and its default answer texts (type 5 reads the message text id).
    void SetType(MSBBOX_TYPE type);
};
