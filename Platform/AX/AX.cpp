// The voice calls of the audio stand-in: acquiring, stealing, freeing and setting up voices.
#include "Platform/AX/AX.h"

#include <cmath>

#include "Platform/AX/AXInternal.h"

namespace ax {

// Hands out a fixed set of voices and records how each one is to be played and mixed, all in this
// one shared state. A voice is a public block and a private record with the same index; callers
// hold the block, and the record is found from its address. Most setters first bring the mix up to
// the clock, then take the lock, and do nothing unless the voice is acquired. Channel settings go
// to a pending copy, and MIXUpdateSettings flags that pending settings are waiting.
State g_State;

namespace {

// The library's record of a voice handed out; null for anything else.
Voice* VoiceOf(AXVPB* vpb) {
    if (!vpb) return nullptr;
    const AXVPB* first = g_State.vpbs;
    // The index comes from the pointer's place in the array, so a block copied elsewhere by a
    // caller is not recognised.
    if (vpb < first || vpb >= first + AX_MAX_VOICES) return nullptr;
    return &g_State.voices[vpb - first];
}

// Takes no lock itself; ResetVoices calls it with the lock held. The block's index is left alone.
void ResetVoice(uint32_t i) {
    g_State.voices[i] = Voice{};
    g_State.vpbs[i].state.store(AX_PB_STATE_STOP);
    g_State.vpbs[i].currentAddress.store(0);
    g_State.vpbs[i].priority = AX_PRIORITY_FREE;
    g_State.vpbs[i].userContext = 0;
}

}  // namespace

void ResetVoices() {
    std::lock_guard<std::mutex> guard(g_State.lock);
    for (uint32_t i = 0; i < AX_MAX_VOICES; ++i) {
        // AXAcquireVoice finds the record of a stolen voice through this index, so it has to be
        // set before the first steal.
        g_State.vpbs[i].index = i;
        ResetVoice(i);
    }
    g_State.settingsPending = false;
}

// Runs fn on the voice's record under the lock, after bringing the mix up to the clock.
template <class Fn>
void WithVoice(AXVPB* vpb, Fn fn) {
    // Before the lock and before the change, so that sound already due is mixed with the old
    // settings.
    SyncToClock();
    std::lock_guard<std::mutex> guard(g_State.lock);
    Voice* v = VoiceOf(vpb);
    // A null, foreign or freed voice is ignored without a report. fn runs with the lock held and
    // must not call anything that takes it again, as std::mutex is not recursive.
    if (v && v->acquired) fn(*v, *vpb);
}

}  // namespace ax

using namespace ax;

// Takes the free voice with the lowest index, or else steals one from an owner of lower priority.
// A priority below the lowest gets null, one above the highest is lowered to it. The voice comes
// back stopped, with a cleared record, so the caller sets it up before running it.
AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uint32_t userContext) {
    if (priority < AX_PRIORITY_LOWEST) return nullptr;
    if (priority > AX_PRIORITY_NODROP) priority = AX_PRIORITY_NODROP;
    SyncToClock();
    AXVPB* victim = nullptr;
    AXVoiceCallback victimCallback = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_State.lock);
        for (uint32_t i = 0; i < g_State.voiceCount; ++i) {
            if (!g_State.voices[i].acquired) {
                Voice& v = g_State.voices[i];
                v = Voice{};
                v.acquired = true;
                v.dropCallback = callback;
                g_State.vpbs[i].priority = priority;
                g_State.vpbs[i].userContext = userContext;
                g_State.vpbs[i].state.store(AX_PB_STATE_STOP);
                g_State.vpbs[i].currentAddress.store(0);
                return &g_State.vpbs[i];
            }
        }
        // None free: the lowest owner below the asked priority, the lower index on a tie.
        for (uint32_t i = 0; i < g_State.voiceCount; ++i) {
            AXVPB& vpb = g_State.vpbs[i];
            // Strictly lower, so an equal priority is not stolen from. With owners at 5, 3 and 3,
            // a request at 4 takes index 1, and a request at 3 gets null.
            if (vpb.priority < priority && vpb.priority != AX_PRIORITY_NODROP &&
                (!victim || vpb.priority < victim->priority))
                victim = &vpb;
        }
        if (!victim) return nullptr;
        Voice& v = g_State.voices[victim->index];
        // Copied while the lock is held, because the callback is called after the lock is released
        // and may free the voice, which clears the record.
        victimCallback = v.dropCallback;
        // Silenced before its owner hears of it, so the mixer never plays it for the new owner.
        v.state = AX_PB_STATE_STOP;
        victim->state.store(AX_PB_STATE_STOP);
    }
    // The old owner's callback runs without the lock: it frees the voice and its channel.
    if (victimCallback) victimCallback(victim);
    // Locked again only now: a callback that calls AXFreeVoice takes the same mutex and would
    // deadlock if it were still held.
    std::lock_guard<std::mutex> guard(g_State.lock);
    Voice& v = g_State.voices[victim->index];
    // Rebuilt whether or not the callback freed the voice, so nothing of the old owner's
    // addresses, decoder state or channel carries over.
    v = Voice{};
    v.acquired = true;
    v.dropCallback = callback;
    victim->priority = priority;
    victim->userContext = userContext;
    victim->state.store(AX_PB_STATE_STOP);
    victim->currentAddress.store(0);
    return victim;
}

// Does not run the drop callback, which AXAcquireVoice calls on a steal. The public current
// address keeps its last value until the voice is acquired again.
void AXFreeVoice(AXVPB* vpb) {
    SyncToClock();
    std::lock_guard<std::mutex> guard(g_State.lock);
    Voice* v = VoiceOf(vpb);
    if (!v) return;
    *v = Voice{};
    vpb->priority = AX_PRIORITY_FREE;
    vpb->userContext = 0;
    vpb->state.store(AX_PB_STATE_STOP);
}

void AXSetVoicePriority(AXVPB* vpb, uint32_t priority) {
    // Out of range is ignored on both sides here, whereas AXAcquireVoice lowers a priority that is
    // too high.
    if (priority < AX_PRIORITY_LOWEST || priority > AX_PRIORITY_NODROP) return;
    WithVoice(vpb, [&](Voice&, AXVPB& p) { p.priority = priority; });
}

void AXSetVoiceAddr(AXVPB* vpb, const AXPBADDR* addr) {
    if (!addr) return;
    WithVoice(vpb, [&](Voice& v, AXVPB& p) {
        v.loopFlag = addr->loopFlag;
        v.format = addr->format;
        v.loopAddress = AXAddressHiLo(addr->loopAddressHi, addr->loopAddressLo);
        v.endAddress = AXAddressHiLo(addr->endAddressHi, addr->endAddressLo);
        v.currentAddress = AXAddressHiLo(addr->currentAddressHi, addr->currentAddressLo);
        // Mirrored into the public block, as in AXSetVoiceCurrentAddr, so both copies must be
        // written together.
        p.currentAddress.store(v.currentAddress);
    });
}

void AXSetVoiceLoop(AXVPB* vpb, uint16_t loop) {
    WithVoice(vpb, [&](Voice& v, AXVPB&) { v.loopFlag = loop; });
}
void AXSetVoiceLoopAddr(AXVPB* vpb, uint32_t address) {
    WithVoice(vpb, [&](Voice& v, AXVPB&) { v.loopAddress = address; });
}
void AXSetVoiceEndAddr(AXVPB* vpb, uint32_t address) {
    WithVoice(vpb, [&](Voice& v, AXVPB&) { v.endAddress = address; });
}
void AXSetVoiceCurrentAddr(AXVPB* vpb, uint32_t address) {
    WithVoice(vpb, [&](Voice& v, AXVPB& p) {
        v.currentAddress = address;
        p.currentAddress.store(address);
    });
}
void AXSetVoiceType(AXVPB* vpb, uint16_t type) {
    // Any type other than stream is stored as normal; AXSetVoiceSrcType likewise turns all but
    // none into linear.
    WithVoice(vpb, [&](Voice& v, AXVPB&) { v.type = type == AX_PB_TYPE_STREAM ? AX_PB_TYPE_STREAM : AX_PB_TYPE_NORMAL; });
}
void AXSetVoiceSrcType(AXVPB* vpb, uint32_t type) {
    WithVoice(vpb, [&](Voice& v, AXVPB&) { v.srcType = type == AX_SRC_TYPE_NONE ? AX_SRC_TYPE_NONE : AX_SRC_TYPE_LINEAR; });
}

namespace {
constexpr uint32_t kMaxRatio = 8u << 16;
// Ratios are fixed point with 65536 as 1.0. The result stays within 1 to 524287, so above zero and
// just under 8.0.
uint32_t ClampRatio(uint32_t ratio) { return ratio == 0 ? 1 : ratio >= kMaxRatio ? kMaxRatio - 1 : ratio; }
}  // namespace

void AXSetVoiceSrc(AXVPB* vpb, const AXPBSRC* src) {
    if (!src) return;
    WithVoice(vpb, [&](Voice& v, AXVPB&) {
        v.ratio = ClampRatio(AXAddressHiLo(src->ratioHi, src->ratioLo));
        v.fraction = src->currentAddressFrac;
        // Entries 2 and 3 become the previous and current sample. The cast reads the 16 bits as
        // signed: 0xFFFE becomes -2.
        v.previous = static_cast<int16_t>(src->last_samples[2]);
        v.current = static_cast<int16_t>(src->last_samples[3]);
    });
}

void AXSetVoiceSrcRatio(AXVPB* vpb, float ratio) {
    // Written as a negated test so that NaN becomes 0 too; converting NaN or a negative value to
    // unsigned would be undefined. 1.5 gives 98304, 0 ends as 1, and 8.0 ends as 524287.
    if (!(ratio > 0.0f)) ratio = 0.0f;
    if (ratio > 8.0f) ratio = 8.0f;
    const uint32_t fixed = ClampRatio(static_cast<uint32_t>(ratio * 65536.0f));
    WithVoice(vpb, [&](Voice& v, AXVPB&) { v.ratio = fixed; });
}

void AXSetVoiceAdpcm(AXVPB* vpb, const AXPBADPCM* adpcm) {
    if (!adpcm) return;
    WithVoice(vpb, [&](Voice& v, AXVPB&) {
        for (int i = 0; i < 8; ++i) {
            // The eight pairs are laid out flat: a[3][0] goes to coefficients[6] and a[3][1] to
            // coefficients[7].
            v.coefficients[2 * i] = static_cast<int16_t>(adpcm->a[i][0]);
            v.coefficients[2 * i + 1] = static_cast<int16_t>(adpcm->a[i][1]);
        }
        v.predScale = adpcm->pred_scale;
        v.yn1 = static_cast<int16_t>(adpcm->yn1);
        v.yn2 = static_cast<int16_t>(adpcm->yn2);
    });
}

void AXSetVoiceAdpcmLoop(AXVPB* vpb, const AXPBADPCMLOOP* loop) {
    if (!loop) return;
    WithVoice(vpb, [&](Voice& v, AXVPB&) {
        // Kept apart from the current decoder state set by AXSetVoiceAdpcm, so setting the loop
        // values does not disturb a voice that is playing.
        v.loopPredScale = loop->loop_pred_scale;
        v.loopYn1 = static_cast<int16_t>(loop->loop_yn1);
        v.loopYn2 = static_cast<int16_t>(loop->loop_yn2);
    });
}

void AXSetVoiceState(AXVPB* vpb, uint16_t state) {
    WithVoice(vpb, [&](Voice& v, AXVPB& p) {
        // Any value other than run stops the voice. The record and the public block are changed
        // together under the lock.
        v.state = state == AX_PB_STATE_RUN ? AX_PB_STATE_RUN : AX_PB_STATE_STOP;
        p.state.store(v.state);
    });
}

// Returns the callback registered before, so a caller can put it back; the exchange is atomic and
// needs no lock.
AXUserCallback AXRegisterCallback(AXUserCallback callback) { return g_State.callback.exchange(callback); }

void AXSetMode(uint32_t mode) {
    SyncToClock();
    std::lock_guard<std::mutex> guard(g_State.lock);
    // A mode above the last known one falls back to stereo.
    g_State.mode = mode <= AX_MODE_DPL2 ? mode : AX_MODE_STEREO;
}

uint32_t AXGetMode() {
    std::lock_guard<std::mutex> guard(g_State.lock);
    return g_State.mode;
}

void AXSetCompressor(uint32_t compressor) {
    std::lock_guard<std::mutex> guard(g_State.lock);
    g_State.compressor = compressor;
}

void AXSetMasterVolume(uint16_t volume) {
    SyncToClock();
    g_State.masterVolume.store(volume > 0x8000 ? 0x8000 : volume);
}
uint16_t AXGetMasterVolume() { return g_State.masterVolume.load(); }

uint32_t AXGetMaxDspCycles() { return 243000u; }

// ---- MIX -----------------------------------------------------------------------------------------

namespace {
template <class Fn>
void WithChannel(AXVPB* vpb, Fn fn) {
    SyncToClock();
    std::lock_guard<std::mutex> guard(g_State.lock);
    Voice* v = VoiceOf(vpb);
    if (v && v->acquired) fn(*v);
}
int ClampPan(int v) { return v < 0 ? 0 : v > 127 ? 127 : v; }
int ClampAttenuation(int v) { return v < MIX_ATTENUATION_OFF ? MIX_ATTENUATION_OFF : v > 60 ? 60 : v; }
}  // namespace

void MIXInit() {}
void MIXQuit() {}

// The unnamed parameters are ignored; input, pan, span and fader are kept, each clamped to its
// range.
void MIXInitChannel(AXVPB* vpb, uint32_t, int input, int, int, int, int pan, int span, int fader) {
    WithChannel(vpb, [&](Voice& v) {
        v.pending.input = ClampAttenuation(input);
        v.pending.fader = ClampAttenuation(fader);
        v.pending.pan = ClampPan(pan);
        v.pending.span = ClampPan(span);
        v.pending.mute = false;
        // Copied at once, so a new channel starts with these settings without waiting for
        // MIXUpdateSettings.
        v.active = v.pending;
        v.channelInit = true;
    });
}

void MIXReleaseChannel(AXVPB* vpb) {
    WithChannel(vpb, [&](Voice& v) {
        // Both copies go back to their defaults, but the voice itself stays acquired.
        v.pending = v.active = Channel{};
        v.channelInit = false;
    });
}

void MIXSetInput(AXVPB* vpb, int attenuation) {
    WithChannel(vpb, [&](Voice& v) { v.pending.input = ClampAttenuation(attenuation); });
}
int MIXGetInput(AXVPB* vpb) {
    // The answer for a voice that is not acquired. Otherwise the getters read the pending copy, so
    // a value just set is seen at once, after clamping: setting 75 reads back 60.
    int r = MIX_ATTENUATION_OFF;
    WithChannel(vpb, [&](Voice& v) { r = v.pending.input; });
    return r;
}
void MIXSetFader(AXVPB* vpb, int attenuation) {
    WithChannel(vpb, [&](Voice& v) { v.pending.fader = ClampAttenuation(attenuation); });
}
void MIXMute(AXVPB* vpb) {
    // Mute is a flag of its own, so the input and fader values are still there after MIXUnMute.
    WithChannel(vpb, [&](Voice& v) { v.pending.mute = true; });
}
void MIXUnMute(AXVPB* vpb) {
    WithChannel(vpb, [&](Voice& v) { v.pending.mute = false; });
}
bool MIXIsMute(AXVPB* vpb) {
    bool r = false;
    WithChannel(vpb, [&](Voice& v) { r = v.pending.mute; });
    return r;
}
void MIXSetPan(AXVPB* vpb, int pan) {
    WithChannel(vpb, [&](Voice& v) { v.pending.pan = ClampPan(pan); });
}
int MIXGetPan(AXVPB* vpb) {
    int r = 64;
    WithChannel(vpb, [&](Voice& v) { r = v.pending.pan; });
    return r;
}
void MIXSetSPan(AXVPB* vpb, int span) {
    WithChannel(vpb, [&](Voice& v) { v.pending.span = ClampPan(span); });
}
int MIXGetSPan(AXVPB* vpb) {
    int r = 127;
    WithChannel(vpb, [&](Voice& v) { r = v.pending.span; });
    return r;
}

void MIXUpdateSettings() {
    std::lock_guard<std::mutex> guard(g_State.lock);
    // One flag for the whole state, not one per voice: a caller can change several channels and
    // then announce them together.
    g_State.settingsPending = true;
}

void AIInit(void*) {}
