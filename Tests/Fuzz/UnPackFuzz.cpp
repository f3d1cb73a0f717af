// libFuzzer target of the expander: any bytes, as a whole stream and as raw groups, into a
// destination of the header's size or of a size the input chooses; the plain and the shuffle form of
// the group decoding compared. Built and run by scripts/fuzz.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Core/UnPack_Z.h"
#include "Engine/Core/UnPackGroups_Z.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The stream as it comes, into a buffer of its own.
    {
        UnPack_Z unpack(data, static_cast<u32>(size));
        if (unpack.IsValid() && unpack.GetUnPackedSize() > 0) {
            volatile u8 sink = unpack.GetUnPackedData()[unpack.GetUnPackedSize() - 1];
            (void)sink;
        }
    }
    // Raw groups into an exact destination whose size the first two bytes choose.
    if (size >= 2) {
        const u32 n = (u32(data[0]) << 8) | data[1];
        std::vector<u8> out(n);
        const bool ok = UnPack_Z::DecodeRS(data + 2, data + size, out.data(), n);
        // Both forms of the expander answer alike and, on a sound stream, give the same bytes.
        std::vector<u8> plain(n);
        if (unpack_detail::DecodePlain(data + 2, data + size, plain.data(), n) != ok) __builtin_trap();
        if (unpack_detail::HaveShuffleDecode()) {
            std::vector<u8> shuffled(n);
            if (unpack_detail::DecodeShuffle(data + 2, data + size, shuffled.data(), n) != ok) __builtin_trap();
            if (ok && shuffled != plain) __builtin_trap();
        }
        if (ok && out != plain) __builtin_trap();
    }
    return 0;
}
