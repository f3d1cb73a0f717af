// Reading a sound resource on the console: the record, the ADPCM header, the samples into the
// second bank and the voice parameters made of them.
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Runtime/SoundHost_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"

namespace {
constexpr u32 kHeaderSize = 96;

struct AdpcmHeader {
    u32 SampleRate;
    u16 LoopFlag;
    u32 LoopStart, LoopEnd, Initial;  // nibbles from the start of the data
    u16 Coefficients[16];
    u16 Gain, PredScale, Yn1, Yn2;
    u16 LoopPredScale, LoopYn1, LoopYn2;
};

AdpcmHeader ReadHeader(const u8* h) {
    AdpcmHeader r;
    r.SampleRate = LoadBE32(h + 8);
    r.LoopFlag = LoadBE16(h + 12);
    r.LoopStart = LoadBE32(h + 16);
    r.LoopEnd = LoadBE32(h + 20);
    r.Initial = LoadBE32(h + 24);
    for (int i = 0; i < 16; ++i) r.Coefficients[i] = LoadBE16(h + 28 + 2 * i);
    r.Gain = LoadBE16(h + 60);
    r.PredScale = LoadBE16(h + 62);
    r.Yn1 = LoadBE16(h + 64);
    r.Yn2 = LoadBE16(h + 66);
    r.LoopPredScale = LoadBE16(h + 68);
    r.LoopYn1 = LoadBE16(h + 70);
    r.LoopYn2 = LoadBE16(h + 72);
    return r;
}

// The header's addresses must name samples of the data: inside it, the start before the end.
bool AddressesInside(const AdpcmHeader& h, u32 dataBytes) {
    const u64 nibbles = u64(dataBytes) * 2;
    if (h.Initial >= nibbles || h.LoopEnd >= nibbles || h.LoopStart >= nibbles) return false;
    if (h.Initial > h.LoopEnd) return false;
    if (h.LoopFlag && h.LoopStart > h.LoopEnd) return false;
    return true;
}

void SetHiLo(u16& hi, u16& lo, u32 v) {
    hi = static_cast<u16>(v >> 16);
    lo = static_cast<u16>(v);
}
}  // namespace

void Sound_Z::Load(ReadCursor_Z& cursor) {
    SampleRate = cursor.ReadS32();
    DataSize = cursor.ReadU32();
    Flags = cursor.ReadU8();
    Flags2 = cursor.ReadU8();
    if (cursor.Failed()) return;
    if (DataSize == 0) return;

    // Samples only from a whole header and data inside the block; anything else loads silent.
    const u32 n = DataSize;
    if (n < kHeaderSize || n > cursor.Remaining()) {
        cursor.Skip(n < cursor.Remaining() ? n : cursor.Remaining());
        DataSize = 0;
        return;
    }
    const u8* header = cursor.Take(kHeaderSize);
    const u32 dataBytes = n - kHeaderSize;
    const u8* data = cursor.Take(dataBytes);
    const AdpcmHeader h = ReadHeader(header);
    SampleRate = static_cast<s32>(h.SampleRate);
    if (!data || dataBytes == 0 || !AddressesInside(h, dataBytes)) {
        DataSize = 0;
        return;
    }

    SoundHost_Z& host = GetSoundHost();
    AudioBlock = host.AllocBlock(dataBytes);
    if (AudioBlock == -1) return;  // no room in the second bank: the sound stays silent
    const u32 blockAddress = host.GetBlockAddress(AudioBlock);
    if (blockAddress < OS_MEM2_BASE || !host.WriteBlock(AudioBlock, data, dataBytes)) {
        host.FreeBlock(AudioBlock);
        AudioBlock = -1;
        return;
    }
    SndDatas_Z* d = static_cast<SndDatas_Z*>(Z_Alloc(sizeof(SndDatas_Z), "SndDatas_Z", __FILE__, __LINE__));
    if (!d) {
        host.FreeBlock(AudioBlock);
        AudioBlock = -1;
        return;
    }
    PlatformData = d;
    DataSize -= kHeaderSize;

    const u32 base = AXNibbleAddress(blockAddress);
    d->Addr.loopFlag = h.LoopFlag ? 1 : 0;
    d->Addr.format = AX_PB_FORMAT_ADPCM;
    SetHiLo(d->Addr.loopAddressHi, d->Addr.loopAddressLo, h.LoopStart + base);
    SetHiLo(d->Addr.endAddressHi, d->Addr.endAddressLo, h.LoopEnd + base);
    SetHiLo(d->Addr.currentAddressHi, d->Addr.currentAddressLo, h.Initial + base);
    d->Src.ratioHi = 1;
    d->Src.ratioLo = 0;
    d->Src.currentAddressFrac = 0;
    for (u16& s : d->Src.last_samples) s = 0;
    for (int i = 0; i < 8; ++i) {
        d->Adpcm.a[i][0] = h.Coefficients[2 * i];
        d->Adpcm.a[i][1] = h.Coefficients[2 * i + 1];
    }
    d->Adpcm.gain = h.Gain;
    d->Adpcm.pred_scale = h.PredScale;
    d->Adpcm.yn1 = h.Yn1;
    d->Adpcm.yn2 = h.Yn2;
    d->AdpcmLoop.loop_pred_scale = h.LoopPredScale;
    d->AdpcmLoop.loop_yn1 = h.LoopYn1;
    d->AdpcmLoop.loop_yn2 = h.LoopYn2;
}
