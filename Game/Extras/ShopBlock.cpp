// Shop: its 125-byte block of the profile save, byte by byte through the engine's cursors: the money
// (big-endian), the owned bytes of dreams, cooking sessions, slides, championships, multiplayer
// games, images and roughs, each cheat's owned and activated bytes, then videos and game modes.
#include "Game/Extras/Shop.h"

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/WriteCursor_Z.h"

namespace {

template <class T, s32 N> void WriteOwned(WriteCursor_Z& out, const T (&items)[N]) {
    for (const T& item : items) out.U8(item.GetOwned() ? 1 : 0);
}

// Any byte other than 0 reads as owned.
template <class T, s32 N> void ReadOwned(ReadCursor_Z& in, T (&items)[N]) {
    for (T& item : items) item.SetOwned(in.ReadU8() != 0);
}

}  // namespace

bool Shop::WriteBlock(WriteCursor_Z& out) const {
    if (out.Failed() || out.Remaining() < static_cast<size_t>(SHOP_BLOCK_SIZE)) {
        out.Fail();
        return false;
    }
    out.S32(Money);
    WriteOwned(out, Dreams);
    WriteOwned(out, Cookings);
    WriteOwned(out, Slides);
    WriteOwned(out, Championships);
    WriteOwned(out, MultiGames);
    WriteOwned(out, Images);
    WriteOwned(out, Roughs);
    for (const CheatPurchase& c : Cheats) out.U8(c.GetOwned() ? 1 : 0), out.U8(c.IsActivated() ? 1 : 0);
    WriteOwned(out, Videos);
    WriteOwned(out, GameModes);
    return !out.Failed();
}

bool Shop::ReadBlock(ReadCursor_Z& in) {
    // A short or failed span changes nothing.
    if (in.Failed() || in.Remaining() < static_cast<size_t>(SHOP_BLOCK_SIZE)) {
        in.Fail();
        return false;
    }
    Money = in.ReadS32();
    ReadOwned(in, Dreams);
    ReadOwned(in, Cookings);
    ReadOwned(in, Slides);
    ReadOwned(in, Championships);
    ReadOwned(in, MultiGames);
    ReadOwned(in, Images);
    ReadOwned(in, Roughs);
    for (CheatPurchase& c : Cheats) {
        c.SetOwned(in.ReadU8() != 0);
        c.LoadActivated(in.ReadU8() != 0);
    }
    ReadOwned(in, Videos);
    // A game mode's byte alone: its granted purchase keeps its own byte.
    for (GamemodePurchase& m : GameModes) m.LoadOwned(in.ReadU8() != 0);
    return !in.Failed();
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
