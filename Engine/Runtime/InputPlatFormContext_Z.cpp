// InputPlatForm_Z: context templates, live contexts and their per-frame update.
#include "Engine/Runtime/InputPlatForm_Z.h"

// Manages action contexts in two hole arrays: templates set up by the game and live copies bound
// to a device. SetActionContext makes an inactive copy, UseActionContext switches it on, and
// UpdateInput then runs its actions each frame. The actions read their values back from this
// manager, through the device slot stamped on them here.
s32 InputPlatForm_Z::AddContextTemplate(u32 actionIdBase, bool updateWhilePaused) {
    const s32 slot = m_Templates.Add();
    if (slot < 0) return -1;
    InputActionContext_Z& t = m_Templates.Get(slot);
    t.ActionIdBase = actionIdBase;
    t.UpdateWhilePaused = updateWhilePaused;
    return slot;
}

InputActionContext_Z* InputPlatForm_Z::GetContextTemplate(s32 index) {
    return m_Templates.IsLive(index) ? &m_Templates.Get(index) : nullptr;
}

// The template is checked before a live slot is taken, so a bad index uses up no slot. Device and
// Active are set after the copy so that they override whatever it brought along.
s32 InputPlatForm_Z::SetActionContext(s32 templateIndex, s32 device) {
    if (!m_Templates.IsLive(templateIndex)) return -1;
    const s32 slot = m_Live.Add();
    if (slot < 0) return -1;
    InputActionContext_Z& live = m_Live.Get(slot);
    live.CopyFrom(m_Templates.Get(templateIndex));
    live.DeviceSlot = device;
    live.Active = false;
    for (int i = 0; i < live.Actions.GetSize(); ++i) live.Actions[i].DeviceSlot = device;
    return slot;
}

s32 InputPlatForm_Z::UseActionContext(s32 live, s32 previous, s32 device) {
    if (!m_Live.IsLive(live)) return -1;
    InputActionContext_Z& c = m_Live.Get(live);
    c.DeviceSlot = device;
    // Clearing previous comes before setting c.Active, so passing the same index for both still
    // ends with the context active.
    if (previous != -1 && m_Live.IsLive(previous)) m_Live.Get(previous).Active = false;
    c.Active = true;
    for (int i = 0; i < c.Actions.GetSize(); ++i) c.Actions[i].DeviceSlot = device;
    return live;
}

void InputPlatForm_Z::ReleaseActionContext(s32 live) { m_Live.Remove(live); }

InputActionContext_Z* InputPlatForm_Z::GetLiveContext(s32 live) {
    return m_Live.IsLive(live) ? &m_Live.Get(live) : nullptr;
}

InputAction_Z* InputPlatForm_Z::GetInputAction(s32 live, u32 actionId) {
    if (!m_Live.IsLive(live)) return InputIdleAction();
    return m_Live.Get(live).GetAction(actionId);
}

void InputPlatForm_Z::UpdateInput(f32 dt) {
    for (s32 s = m_Live.FindFirst(); s >= 0; s = m_Live.FindNext(s)) {
        InputActionContext_Z& c = m_Live.Get(s);
        // A skipped context is not updated at all, so its actions keep their state and timers.
        if (Paused && !c.UpdateWhilePaused) continue;
        if (!c.Active) continue;
        for (int i = 0; i < c.Actions.GetSize(); ++i) c.Actions[i].Update(dt, this);
    }
}
