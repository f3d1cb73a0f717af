// The streamed voice: its ring and voices, the refill of a half, the swap of halves, markers and
// transitions, and the stream manager's completions.
#include "Engine/Wii/GCSndStream_Z.h"

#include <cstring>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/SoundHost_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"

namespace {
// Plays a file through a 64 KiB ring: reads land in a main memory image, and finished halves go to
// the audio block that one or two looping voices play. Setup comes first, since it clears flags,
// markers and counters; SetVpb must have allocated the block before Opened fills both halves. From
// then on Swap detects that voice 0 has changed halves and StreamSwap refills the one it left.
// m_NextHalf, the half to fill next, ties the two together, and m_BytesLeft tells how much of the
// current segment is still unread.
constexpr s32 kBlock = 16384;
constexpr u32 kNod = Name_Z::GetID("NOD", 0);

// Decoding starts with a clear sample history; the coefficients and the first predictor and scale
// come from the sound's data.
AXPBADPCM StartAdpcm(const SndDatas_Z& d) {
    AXPBADPCM a = d.Adpcm;
    a.gain = 0;
    a.yn1 = a.yn2 = 0;
    return a;
}
void SetupVoice(AXVPB* v, const SndDatas_Z& d) {
    AXSetVoiceType(v, AX_PB_TYPE_STREAM);
    const AXPBADPCM a = StartAdpcm(d);
    AXSetVoiceAdpcm(v, &a);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
    AXPBSRC src = {};
    src.ratioHi = 1;  // 1.0
    AXSetVoiceSrc(v, &src);
}
}  // namespace

GCSndStream_Z::~GCSndStream_Z() {
    if (m_AudioBlock != -1 || m_Voice[1]) Close(false);
}

// AX addresses ADPCM in nibbles, so halving gives the byte address that the ring offsets are added
// to.
u32 GCSndStream_Z::BlockByte() const {
    return m_AudioBlock == -1 ? 0 : AXNibbleAddress(GetSoundHost().GetBlockAddress(m_AudioBlock)) / 2;
}

// The result is negative when the voice is below the block; callers cast it to unsigned, which
// turns that into a huge offset their range checks catch.
s32 GCSndStream_Z::PlayOffset() const {
    if (!m_Voice[0]) return 0;
    return static_cast<s32>(m_Voice[0]->currentAddress.load() / 2 - BlockByte());
}

bool GCSndStream_Z::SetVpb(AXVPB* voice, const SndDatas_Z* left, const SndDatas_Z* right) {
    if (!voice || !left) return false;
    const s32 block = GetSoundHost().AllocBlock(SND_STREAM_RING);
    if (block == -1) return false;
    m_AudioBlock = static_cast<s16>(block);
    m_BytesDelivered = 0;
    m_Muted = false;
    m_Voice[0] = voice;
    SetupVoice(voice, *left);
    if (!right) {
        // Mono plays the whole ring in order and wraps to its start, so its addresses need no
        // change at each swap.
        SetAddr(0, SND_STREAM_RING, 0, 0);
        AXSetVoiceState(voice, AX_PB_STATE_STOP);
        MIXInitChannel(voice, 8, 0, -904, -904, -904, 64, 127, 0);
        return true;
    }
    // In stereo the left voice plays bytes 0 to 16,383 and then jumps to 32,768, over the right
    // channel's block; the right voice does the same 16 KiB further on.
    SetAddr(0, kBlock, SND_STREAM_HALF, 0);
    AXSetVoiceState(voice, AX_PB_STATE_STOP);
    MIXInitChannel(voice, 8, 0, -904, -904, -904, 0, 127, 0);
    AXVPB* v1 = AXAcquireVoice(31, GCSoundManager_Z::callbackDropVoice, 0);
    if (!v1) {
        GetSoundHost().FreeBlock(m_AudioBlock);
        m_AudioBlock = -1;
        return false;
    }
    m_Voice[1] = v1;
    SetupVoice(v1, *right);
    SetAddr(1, SND_STREAM_HALF, 49152, kBlock);
    AXSetVoiceState(v1, AX_PB_STATE_STOP);
    MIXInitChannel(v1, 8, 0, -904, -904, -904, 127, 127, 0);
    return true;
}

// Turns byte offsets into nibble addresses. The end is the last nibble played, hence the -1; loop
// and current skip two nibbles, the header byte that opens each ADPCM frame. With the block at
// byte 0, end 16,384 gives 32,767 and loop 32,768 gives 65,538.
void GCSndStream_Z::SetAddr(s32 channel, s32 end, s32 loop, s32 current) {
    AXVPB* v = m_Voice[channel & 1];
    if (!v) return;
    const u32 b = BlockByte();
    const u32 endAddress = 2 * (b + static_cast<u32>(end)) - 1;
    const u32 loopAddress = 2 * (b + static_cast<u32>(loop)) + 2;
    if (current == -1) {
        AXSetVoiceEndAddr(v, endAddress);
        AXSetVoiceLoopAddr(v, loopAddress);
        return;
    }
    const u32 currentAddress = 2 * (b + static_cast<u32>(current)) + 2;
    AXPBADDR a = {};
    a.loopFlag = 1;
    a.format = 0;
    a.loopAddressHi = static_cast<u16>(loopAddress >> 16), a.loopAddressLo = static_cast<u16>(loopAddress);
    a.endAddressHi = static_cast<u16>(endAddress >> 16), a.endAddressLo = static_cast<u16>(endAddress);
    a.currentAddressHi = static_cast<u16>(currentAddress >> 16), a.currentAddressLo = static_cast<u16>(currentAddress);
    AXSetVoiceAddr(v, &a);
}

void GCSndStream_Z::Setup(const char* name, u32 kind, f32 channels, f32 sampleRate, u32 start, u32 size) {
    m_Name.Sprintf("%s", name ? name : "");
    m_Kind = kind;
    m_Channels = channels;
    // GetTime divides by the rate, so it must not be zero.
    m_SampleRate = sampleRate > 0.0f ? sampleRate : 32000.0f;
    m_SamplesPerFrame = 14.0f;
    m_Flags = 0;
    m_NextHalf = m_NextMarker = m_MarkerCount = m_SwapCount = m_PendingReads = m_BytesDelivered = 0;
    m_HalfPending[0] = m_HalfPending[1] = 0;
    m_HalfFilling[0] = m_HalfFilling[1] = false;
    m_Started = false;
    m_SegmentStart = m_FilePosition = static_cast<s32>(start);
    // The byte counters are signed, so a larger size is cut to what they can hold.
    m_SegmentSize = m_BytesLeft = static_cast<s32>(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size);
    m_Buffer.SetSize(SND_STREAM_RING, false);
    if (m_Buffer.GetSize()) std::memset(&m_Buffer[0], 0, SND_STREAM_RING);
    m_Markers.SetSize(0, false);
    m_Transitions.SetSize(0, false);
}

// Call after Setup, which empties the list. The records are copied, so the header bytes are not
// needed afterwards.
void GCSndStream_Z::SetMarkers(const VaiHeader_Z& header) {
    m_Markers.SetSize(0, false);
    for (u32 i = 0; i < header.MarkerCount; ++i) m_Markers.Add(header.GetMarker(i));
}

// ---- filling a half ----------------------------------------------------------------------------------

void GCSndStream_Z::ReadInto(s32 n) {
    if (n > m_WriteEnd - m_WritePosition) n = m_WriteEnd - m_WritePosition;
    if (n <= 0) return;  // nothing read: the half's completion sees only the zeroes
    const s32 half = m_WritePosition >= static_cast<s32>(SND_STREAM_HALF) ? 1 : 0;
    // The write position travels as the user value, from which Readed works out the half.
    if (gData.StreamMgr &&
        gData.StreamMgr->Read(&m_Buffer[m_WritePosition], m_FilePosition, n, this, m_WritePosition)) {
        ++m_PendingReads;
        ++m_HalfPending[half];
    }
    // The positions advance even if the read was not accepted: that stretch stays silent and what
    // follows keeps its place.
    m_WritePosition += n;
    m_FilePosition += n;
    m_BytesLeft -= n;
}

s32 GCSndStream_Z::FindMarker(u32 id, s32 from) const {
    for (s32 i = from < 0 ? 0 : from; i < m_Markers.GetSize(); ++i)
        if (m_Markers[i].NameId == id) return i;
    return -1;
}

// Whether the marker is where the first waiting transition happens; performs it when so.
bool GCSndStream_Z::TransitionAt(s32 markerIndex, s32 n) {
    const VaiMarkerEntry_Z& m = m_Markers[markerIndex];
    ++m_MarkerCount;
    if (m_Transitions.GetSize() == 0) return false;
    const u32 mode = m_Transitions[0].Mode;
    bool point;
    if (mode == 1) {
        point = m_MarkerCount >= 16 && m.NameId != kNod;
        // A "NOD" reached at the sixteenth marker restarts the count, so the jump waits for at
        // least 16 more.
        if (m.NameId == kNod && m_MarkerCount >= 16) m_MarkerCount = 0;
    } else if (mode == 2) {
        point = static_cast<s64>(m.Offset) == static_cast<s64>(m_FilePosition) + m_BytesLeft;
    } else {
        point = true;
    }
    if (!point) {
        if (m_MarkerCount >= 16) m_MarkerCount = 0;
        return false;
    }
    // Entries whose markers are missing or in the wrong order are dropped, and the next one is
    // tried at this same point whatever its own mode. Each pass removes an entry or returns, so
    // the loop ends.
    while (m_Transitions.GetSize()) {
        const MusicSkipInfo_Z t = m_Transitions[0];
        const s32 from = FindMarker(t.From, 0);
        const s32 to = from < 0 ? -1 : FindMarker(t.To, from + 1);
        if (from < 0 || to < 0 || m_Markers[to].Offset < m_Markers[from].Offset) {
            m_Transitions.Remove(0);
            continue;
        }
        s32 upTo = static_cast<s32>(m.Offset) - m_FilePosition;
        // The old segment is read up to the marker first; only then does the file position jump to
        // the new segment.
        ReadInto(upTo < 0 ? 0 : upTo > n ? n : upTo);
        m_NextMarker = from + 1;
        m_SegmentStart = m_FilePosition = static_cast<s32>(m_Markers[from].Offset);
        m_SegmentSize = m_BytesLeft = static_cast<s32>(m_Markers[to].Offset - m_Markers[from].Offset);
        m_MarkerCount = 0;
        m_Transitions.Remove(0);
        return true;
    }
    return false;
}

bool GCSndStream_Z::Stream(s32 size, s32 destination) {
    if (m_AudioBlock == -1 || m_Buffer.GetSize() < static_cast<s32>(SND_STREAM_RING)) return false;
    const s32 half = destination >= static_cast<s32>(SND_STREAM_HALF) ? 1 : 0;
    m_WritePosition = half * static_cast<s32>(SND_STREAM_HALF);
    m_WriteEnd = m_WritePosition + static_cast<s32>(SND_STREAM_HALF);
    if (size > m_WriteEnd - m_WritePosition) size = m_WriteEnd - m_WritePosition;
    // What no read covers stays silent.
    std::memset(&m_Buffer[m_WritePosition], 0, SND_STREAM_HALF);
    // While set, a completion cannot finish the half, to which this loop may still add reads.
    m_HalfFilling[half] = true;
    while (size > 0 && m_WritePosition < m_WriteEnd) {
        const s32 left = m_BytesLeft > 0 ? m_BytesLeft : 0;
        const s32 n = size < left ? size : left;
        bool transition = false;
        // The comparison includes a marker lying exactly at the end of the piece, so a transition
        // at the segment's end is seen.
        while (m_NextMarker < m_Markers.GetSize() &&
               static_cast<s64>(m_Markers[m_NextMarker].Offset) <= static_cast<s64>(m_FilePosition) + n) {
            const s32 before = m_WritePosition;
            if (TransitionAt(m_NextMarker, n)) {
                size -= m_WritePosition - before;
                transition = true;
                break;
            }
            ++m_NextMarker;
        }
        if (transition) continue;
        ReadInto(n);
        if (m_BytesLeft > 0 || m_Markers.GetSize() || !(m_Flags & SND_STREAM_LOOP) || m_SegmentSize <= 0) break;
        // A looping segment without markers: the rest of the half from its start.
        m_FilePosition = m_SegmentStart;
        // With 10,000 bytes left of a 100,000-byte segment, the first pass reads 10,000 and the
        // second the remaining 22,768 from the start, leaving 77,232.
        m_BytesLeft = m_SegmentSize;
        size -= n;
    }
    m_HalfFilling[half] = false;
    // With no read outstanding no completion will come, so the half is handed over here.
    if (m_HalfPending[half] == 0) FinishHalf(half);
    m_NextHalf = 1 - m_NextHalf;
    return true;
}

void GCSndStream_Z::FinishHalf(s32 half) {
    if (m_AudioBlock == -1 || m_Buffer.GetSize() < static_cast<s32>(SND_STREAM_RING)) return;
    // The loop context of each 16 KiB block whose first byte this half holds.
    for (s32 b = 2 * half; b < 2 * half + 2; ++b) {
        // In stereo each block is a loop target of its channel's voice; in mono only the ring's
        // start is.
        AXVPB* v = m_Voice[1] ? m_Voice[b & 1] : (b == 0 ? m_Voice[0] : nullptr);
        if (!v) continue;
        AXPBADPCMLOOP loop = {};
        // The loop address skips the frame's header byte, so the voice must be given that
        // predictor and scale separately.
        loop.loop_pred_scale = m_Buffer[b * kBlock];
        AXSetVoiceAdpcmLoop(v, &loop);
    }
    GetSoundHost().WriteBlock(m_AudioBlock, &m_Buffer[0], SND_STREAM_RING);
    m_BytesDelivered += static_cast<s32>(SND_STREAM_HALF);
}

void GCSndStream_Z::Readed(s32 error, s32, s32 destination) {
    if (error || destination < 0 || destination >= static_cast<s32>(SND_STREAM_RING)) return;
    const s32 half = destination >= static_cast<s32>(SND_STREAM_HALF) ? 1 : 0;
    if (m_PendingReads > 0) --m_PendingReads;
    // The last completion hands the half over, unless Stream is still filling it and will do so
    // itself.
    if (m_HalfPending[half] > 0 && --m_HalfPending[half] == 0 && !m_HalfFilling[half]) FinishHalf(half);
}

void GCSndStream_Z::Opened(s32 error, s32, s32) {
    if (error) return;
    // Two calls fill both halves and bring m_NextHalf back to 0. A 20,000-byte stream gets its
    // data in the first half and silence in the second, so the delivered count still reaches what
    // Process waits for.
    StreamSwap();
    StreamSwap();
}

// ---- playing -------------------------------------------------------------------------------------------

bool GCSndStream_Z::StreamSwap() {
    const s32 destination = m_NextHalf * static_cast<s32>(SND_STREAM_HALF);
    if (m_BytesLeft == -1) {
        // A looping music whose data ran out (one with markers never wraps) stays silent until
        // it is stopped; any other stream has ended.
        if (!(m_Flags & SND_STREAM_LOOP)) return false;
        Stream(SND_STREAM_HALF, destination);
        return true;
    }
    if (m_BytesLeft == 0) {
        m_BytesLeft = -1;
        return Stream(SND_STREAM_HALF, destination) || true;
    }
    // A loop or a transition can carry on past the segment's end, so the full half is asked for.
    if ((m_Flags & SND_STREAM_LOOP) || m_Transitions.GetSize()) Stream(SND_STREAM_HALF, destination);
    else Stream(m_BytesLeft < static_cast<s32>(SND_STREAM_HALF) ? m_BytesLeft : SND_STREAM_HALF, destination);
    return true;
}

// Restores the starting addresses of SetVpb; the swap counters are not touched.
void GCSndStream_Z::ResetVoices() {
    if (m_Voice[1]) {
        SetAddr(0, kBlock, SND_STREAM_HALF, 0);
        SetAddr(1, SND_STREAM_HALF, 49152, kBlock);
    } else {
        SetAddr(0, SND_STREAM_RING, 0, 0);
    }
}

bool GCSndStream_Z::Swap() {
    const u32 p = static_cast<u32>(PlayOffset());
    const bool second = p > SND_STREAM_HALF;
    const u32 q = second ? p - SND_STREAM_HALF : p;
    if (q >= SND_STREAM_RING) {
        ResetVoices();
        return false;
    }
    // Bytes played are the counted halves plus the offset in this one: for a 50,000-byte mono
    // segment the end comes at swap count 1 and offset 17,232.
    if (static_cast<s64>(m_SwapCount) * SND_STREAM_HALF + q >= static_cast<s64>(m_SegmentSize)) {
        if (!(m_Flags & SND_STREAM_LOOP)) {
            m_BytesLeft = -1;
            return true;
        }
        m_BytesDelivered = 0;
        m_SwapCount = 0;
    }
    // Voice 0 is still in the half due to be refilled next, so there is nothing to do yet.
    if ((second ? 1 : 0) == m_NextHalf) return false;
    if (m_Voice[1]) {
        // A voice has one end and one loop address, so at each swap both voices are given the end
        // of the block they now play and the start of their block in the other half.
        if (second) {
            SetAddr(0, 49152, 0, -1);
            SetAddr(1, SND_STREAM_RING, kBlock, -1);
        } else {
            SetAddr(0, kBlock, SND_STREAM_HALF, -1);
            SetAddr(1, SND_STREAM_HALF, 49152, -1);
        }
    }
    // StreamSwap must follow a true result: it flips m_NextHalf, without which the next call would
    // count the same swap again.
    ++m_SwapCount;
    return true;
}

void GCSndStream_Z::Check() {
    for (s32 c = 0; c < 2; ++c) {
        AXVPB* v = m_Voice[c];
        if (!v) continue;
        const u32 p = v->currentAddress.load() / 2 - BlockByte();
        if (p >= SND_STREAM_RING) {
            ResetVoices();
            return;
        }
    }
}

bool GCSndStream_Z::Process(s32) {
    if (m_Started && !m_Muted) Check();
    if (m_PendingReads > 0 || m_Muted) return true;
    // Playback counts as started once both halves are delivered. The flag is tested too because
    // Swap zeroes the delivered count when a loop restarts.
    if (m_BytesDelivered >= static_cast<s32>(SND_STREAM_RING) || m_Started) {
        m_Started = true;
        return false;
    }
    return true;
}

// Counts bytes of one channel, 14 samples to each 8-byte frame. In stereo at 32,000 Hz, swap count
// 2 and offset 8,000 give 8,000 + 32,768 = 40,768 bytes, or 71,344 samples: about 2.23 seconds.
f32 GCSndStream_Z::GetTime() const {
    const u32 p = static_cast<u32>(PlayOffset());
    const bool second = p > SND_STREAM_HALF;
    u32 q = second ? p - SND_STREAM_HALF : p;
    // The voice has entered a new half that Swap has not counted yet, so one more half is added.
    if ((second ? 1 : 0) != m_NextHalf) q += static_cast<u32>(static_cast<f32>(SND_STREAM_HALF) / m_Channels);
    const f32 bytes = static_cast<f32>(q) + static_cast<f32>(m_SwapCount) * static_cast<f32>(SND_STREAM_HALF) / m_Channels;
    return bytes / 8.0f * m_SamplesPerFrame / m_SampleRate;
}

// ---- closing and muting ---------------------------------------------------------------------------------

void GCSndStream_Z::Close(bool closeFile) {
    // The manager lets go of the stream before the buffer, the target of its reads, is released
    // below.
    if (gData.StreamMgr) gData.StreamMgr->Close(this, closeFile);
    m_Voice[0] = nullptr;  // the track's own voice: the manager frees it
    if (AXVPB* v = m_Voice[1]) {
        m_Voice[1] = nullptr;
        AXSetVoiceState(v, AX_PB_STATE_STOP);
        MIXReleaseChannel(v);
        AXFreeVoice(v);
    }
    if (m_AudioBlock != -1) GetSoundHost().FreeBlock(m_AudioBlock);
    m_AudioBlock = -1;
    m_PendingReads = 0;
    m_HalfPending[0] = m_HalfPending[1] = 0;
    m_Transitions.SetSize(0, false);
    m_Markers.SetSize(0, false);
    m_Buffer.SetSize(0, false);
}

void GCSndStream_Z::Mute(bool muted) {
    m_Muted = muted;
    // Nothing has been delivered to the ring yet, so the voices stay stopped; the flag alone is
    // cleared, which lets Process go on.
    if (!muted && m_BytesDelivered == 0 && !m_Started) return;
    for (AXVPB* v : m_Voice)
        if (v) AXSetVoiceState(v, muted ? AX_PB_STATE_STOP : AX_PB_STATE_RUN);
}

void GCSndStream_Z::SetVolume(f32 volume, f32 mixerInput) {
    AXVPB* v = m_Voice[1];
    if (!v) return;
    // Written as a negation so that a NaN volume mutes as well.
    if (!(volume > 0.0f)) {
        if (!MIXIsMute(v)) MIXMute(v);
        return;
    }
    if (MIXIsMute(v)) MIXUnMute(v);
    MIXSetInput(v, static_cast<int>(mixerInput));
}

void GCSndStream_Z::SetFrequency(f32 hertz) {
    // The ratio is relative to 32,000 Hz: 48,000 gives 1.5.
    if (m_Voice[1]) AXSetVoiceSrcRatio(m_Voice[1], hertz / 32000.0f);
}

void GCSndStream_Z::Run() {
    if (m_Voice[1]) AXSetVoiceState(m_Voice[1], AX_PB_STATE_RUN);
}
