// PageFenworthMaking: the cooking session's panel: a background box (item 2) and one icon per
// station kind the session needs (3 soup, 4 plate, 5 potatoes, 6 cake), its "done" icon once a
// station of that kind is won, else its "to do" icon. Laid out for two or three stations. The
// session pushes its state each frame (SetSession); nothing is drawn while a station game plays
// or once the session is won, lost or finished. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Interface/InterfacePage.h"

constexpr s32 PAGE_SESSION_KINDS = 4;  // soup, potatoes, cake, plate

class PageFenworthMaking : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override {}
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // True while a session (kind 34) is active.
    bool NeedToBeDrawn() override;

    // The session's state: its station count, the kinds it needs and has won (soup, potatoes,
    // cake, plate), its icon tables (empty entries keep the page's), whether a station game is in
    // play and whether it has ended (all won, lost or finished).
    void SetSession(s32 stations, const bool* needed, const bool* won, const BaseObject_ZHdl* toDo, const BaseObject_ZHdl* done,
                    bool stationInPlay, bool ended);
    // The re-layout by station count (two and three stations move the items; kept after).
    void LayOut();
    // The item of a kind (3 soup, 5 potatoes, 6 cake, 4 plate).
    static s32 ItemOfKind(s32 kind);

    s32 Stations = 0;
    bool Needed[PAGE_SESSION_KINDS] = {}, Won[PAGE_SESSION_KINDS] = {};
    BaseObject_ZHdl ToDo[PAGE_SESSION_KINDS], Done[PAGE_SESSION_KINDS];
    bool StationInPlay = false, Ended = false;
};
