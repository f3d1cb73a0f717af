// The remote sample reader stand-in: turns the host's samples of the current frame into KPAD
// samples, oldest first.
#include "Platform/PAD/KPAD.h"

#include "Platform/PAD/PADState.h"

using namespace PADDetail;

// Turns the host's samples for the current frame into KPADStatus records, and keeps the tuning
// values the program sets. The functions share one State and take its mutex before touching it, so
// calls from different threads do not interleave. KPADRead fetches the frame through
// CurrentChannel and derives button edges from the channel's lastHold, which carries over from one
// read to the next. The tuning setters only store their values, and the read path does not consult
// them or the kpadInit flag.
void KPADInit() {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Get();
    s.kpadInit = true;
    for (ChannelState& c : s.channels) {
        // Initialising switches the pointer sensor back on, undoing an earlier KPADDisableDPD, but
        // leaves the tuning values alone.
        c.dpd = true;
        c.lastHold = 0;
    }
}

void KPADReset() {
    std::lock_guard<std::mutex> g(Lock());
    // With the history at 0, a button still held at the next read is reported in trig again.
    for (ChannelState& c : Get().channels) c.lastHold = 0;
}

int32_t KPADRead(int32_t channel, KPADStatus* samples, uint32_t len) {
    // The channel indexes an array below, so it is checked before any state is touched.
    if (!ValidChannel(channel) || !samples || len == 0) return 0;
    std::lock_guard<std::mutex> g(Lock());
    State& s = Get();
    ChannelState& cs = s.channels[channel];
    PADHostChannel c;
    CurrentChannel(s, channel, c);
    const uint32_t count = c.count < len ? c.count : len;
    // With 5 samples and len 3, first is 2 and samples 2, 3 and 4 are returned. A press that
    // begins and ends within the dropped samples leaves no edge.
    const uint32_t first = c.count - count;  // keep the newest
    for (uint32_t i = 0; i < count; ++i) {
        const PADHostSample& in = c.samples[first + i];
        KPADStatus& out = samples[i];
        out = KPADStatus{};
        out.hold = in.hold;
        // Going from lastHold 0b01 to hold 0b10 gives trig 0b10 and release 0b01.
        out.trig = in.hold & ~cs.lastHold;
        out.release = cs.lastHold & ~in.hold;
        // Updated inside the loop so that edges run from sample to sample: a button held through
        // three samples sets trig in the first one only.
        cs.lastHold = in.hold;
        out.acc = {in.acc[0], in.acc[1], in.acc[2]};
        // Without a valid pointer, pos and dist get fixed off values rather than the host's
        // numbers. Horizon and accelerations pass through either way.
        const bool pointer = in.pointerValid && cs.dpd;
        out.dpd_valid_fg = pointer ? 1 : 0;
        out.pos = pointer ? KPADVec2{in.pos[0], in.pos[1]} : KPADVec2{PAD_HOST_POINTER_OFF, PAD_HOST_POINTER_OFF};
        out.horizon = {in.horizon[0], in.horizon[1]};
        out.dist = pointer ? in.dist : 0.0f;
        out.dev_type = in.devType;
        out.wpad_err = in.err;
        out.ex_stick = {in.stick[0], in.stick[1]};
        out.ex_acc = {in.nunchukAcc[0], in.nunchukAcc[1], in.nunchukAcc[2]};
    }
    return static_cast<int32_t>(count);
}

void KPADEnableDPD(int32_t channel) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    Get().channels[channel].dpd = true;
}

void KPADDisableDPD(int32_t channel) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    Get().channels[channel].dpd = false;
}

void KPADSetPosParam(int32_t channel, float playRadius, float sensitivity) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    ChannelState& c = Get().channels[channel];
    c.posParam[0] = playRadius;
    c.posParam[1] = sensitivity;
}
void KPADSetHoriParam(int32_t channel, float playRadius, float sensitivity) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    ChannelState& c = Get().channels[channel];
    c.horiParam[0] = playRadius;
    c.horiParam[1] = sensitivity;
}
void KPADSetDistParam(int32_t channel, float playRadius, float sensitivity) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    ChannelState& c = Get().channels[channel];
    c.distParam[0] = playRadius;
    c.distParam[1] = sensitivity;
}
void KPADSetAccParam(int32_t channel, float playRadius, float sensitivity) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    ChannelState& c = Get().channels[channel];
    c.accParam[0] = playRadius;
    c.accParam[1] = sensitivity;
}
void KPADSetBtnRepeat(int32_t channel, float delaySeconds, float pulseSeconds) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    ChannelState& c = Get().channels[channel];
    c.repeatDelay = delaySeconds;
    c.repeatPulse = pulseSeconds;
}
void KPADSetObjInterval(float interval) {
    std::lock_guard<std::mutex> g(Lock());
    Get().objInterval = interval;
}

bool PADHostIsKPADInitialized() {
    std::lock_guard<std::mutex> g(Lock());
    return Get().kpadInit;
}
float PADHostGetBtnRepeatDelay(int32_t channel) {
    if (!ValidChannel(channel)) return 0.0f;
    std::lock_guard<std::mutex> g(Lock());
    return Get().channels[channel].repeatDelay;
}
float PADHostGetObjInterval() {
    std::lock_guard<std::mutex> g(Lock());
    return Get().objInterval;
}
