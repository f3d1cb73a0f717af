// Shop: its 125-byte block of the profile save, byte by byte through the engine's cursors: the money
// (big-endian), the owned bytes of dreams, cooking sessions, slides, championships, multiplayer
// games, images and roughs, each cheat's owned and activated bytes, then videos and game modes.
#include "Game/Extras/Shop.h"

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/WriteCursor_Z.h"

namespace {

// The block is built or read byte by byte in a copy that goes through the cursor whole.
template <class T, s32 N> void WriteOwned(u8*& out, const T (&items)[N]) {
    for (const T& item : items) *out++ = item.GetOwned() ? 1 : 0;
}

// Any byte other than 0 reads as owned.
template <class T, s32 N> void ReadOwned(const u8*& in, T (&items)[N]) {
    for (T& item : items) item.SetOwned(*in++ != 0);
}

}  // namespace

bool Shop::WriteBlock(WriteCursor_Z& out) const {
    if (out.Failed() || out.Remaining() < static_cast<size_t>(SHOP_BLOCK_SIZE)) {
        out.Fail();
        return false;
    }
    u8 block[SHOP_BLOCK_SIZE];
    u8* at = block;
    const u32 money = static_cast<u32>(Money);
    *at++ = static_cast<u8>(money >> 24), *at++ = static_cast<u8>(money >> 16);
    *at++ = static_cast<u8>(money >> 8), *at++ = static_cast<u8>(money);
    WriteOwned(at, Dreams);
    WriteOwned(at, Cookings);
    WriteOwned(at, Slides);
    WriteOwned(at, Championships);
    WriteOwned(at, MultiGames);
    WriteOwned(at, Images);
    WriteOwned(at, Roughs);
    for (const CheatPurchase& c : Cheats) *at++ = c.GetOwned() ? 1 : 0, *at++ = c.IsActivated() ? 1 : 0;
    WriteOwned(at, Videos);
    WriteOwned(at, GameModes);
    return out.Bytes(block, sizeof block);
}

bool Shop::ReadBlock(ReadCursor_Z& in) {
    // A short or failed span changes nothing.
    if (in.Failed() || in.Remaining() < static_cast<size_t>(SHOP_BLOCK_SIZE)) {
        in.Fail();
        return false;
    }
    u8 block[SHOP_BLOCK_SIZE];
    if (!in.ReadBytes(block, sizeof block)) return false;
    const u8* at = block;
    Money = static_cast<s32>((u32{at[0]} << 24) | (u32{at[1]} << 16) | (u32{at[2]} << 8) | u32{at[3]});
    at += 4;
    ReadOwned(at, Dreams);
    ReadOwned(at, Cookings);
    ReadOwned(at, Slides);
    ReadOwned(at, Championships);
    ReadOwned(at, MultiGames);
    ReadOwned(at, Images);
    ReadOwned(at, Roughs);
    for (CheatPurchase& c : Cheats) {
        c.SetOwned(at[0] != 0);
        c.LoadActivated(at[1] != 0);
        at += 2;
    }
    ReadOwned(at, Videos);
    // A game mode's byte alone: its granted purchase keeps its own byte.
    for (GamemodePurchase& m : GameModes) m.LoadOwned(*at++ != 0);
    return true;
}

s32 Shop::ComputeBackUpBuffer(u8* out, u32 capacity) const {
    if (!out) return 0;
    WriteCursor_Z cursor(out, capacity);
    return WriteBlock(cursor) ? SHOP_BLOCK_SIZE : 0;
}

s32 Shop::SetUpFromBackUpBuffer(const u8* in, u32 size) {
    if (!in) return 0;
    ReadCursor_Z cursor(in, size);
    return ReadBlock(cursor) ? SHOP_BLOCK_SIZE : 0;
}
