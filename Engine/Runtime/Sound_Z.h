// Sound_Z: a sound resource: its rate, size and flags, and the block of the second bank that holds
// its samples with the voice parameters the platform made of them.
// Referenced by Sound_ZHdl. Load reads the resource's data block; a truncated record fails the
// cursor, and a sound whose samples are refused (see the platform) still loads, without samples.
#pragma once

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/Types_Z.h"

struct SndDatas_Z;

DECLARE_HDL_Z(Sound_Z, ResourceObject_ZHdl);

constexpr u8 SOUND_FLAG_LOOP = 2;
constexpr u8 SOUND_FLAG_NO_PAN = 4;

class Sound_Z : public ResourceObject_Z {
public:
    Sound_Z() { Sound_Z::Init(); }
    ~Sound_Z() override;
    static BaseObject_Z* NewObject() { return new Sound_Z; }

    void Init() override;
    // Platform code.
    void Load(ReadCursor_Z& cursor) override;

    bool IsLooping() const { return (Flags & SOUND_FLAG_LOOP) != 0; }

    s32 SampleRate = 0;
    u32 DataSize = 0;
    u8 Flags = 0;
    u8 Flags2 = 0;
    s32 AudioBlock = -1;  // second-bank block handle, -1 when not resident
    SndDatas_Z* PlatformData = nullptr;
};
