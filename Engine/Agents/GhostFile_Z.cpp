// Ghost_Z: the recording file, big-endian and written field by field (a u32 count, then per state
// the time, x, y, z and the quaternion x, y, z, w as f32). Reading checks the count against the
// bytes the file holds and against kMaxGhostStates before anything is sized, and refuses values
// that are not finite; the best recording changes only when the whole file is good.
#include "Engine/Agents/Ghost_Z.h"

#include <cmath>

#include "Engine/Core/File_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Platform/OS/OS.h"

namespace {
constexpr u32 kStateBytes = 32;

const char* NameOf(const File_Z& file) {
    const char* name = file.GetName();
    return name && name[0] ? name : "(memory file)";
}

void StoreState(u8* out, const NodeState& s) {
    StoreBEF32(out + 0, s.Time);
    StoreBEF32(out + 4, s.Position.x);
    StoreBEF32(out + 8, s.Position.y);
    StoreBEF32(out + 12, s.Position.z);
    StoreBEF32(out + 16, s.Rotation.x);
    StoreBEF32(out + 20, s.Rotation.y);
    StoreBEF32(out + 24, s.Rotation.z);
    StoreBEF32(out + 28, s.Rotation.w);
}

// Decodes one record; false when a value is not finite.
bool ReadState(const u8* in, NodeState& s) {
    ReadCursor_Z cursor(in, kStateBytes);
    f32 v[8];
    for (f32& f : v) f = cursor.ReadF32();
    for (const f32 f : v)
        if (!std::isfinite(f)) return false;
    s.Time = v[0];
    s.Position = Vec3f(v[1], v[2], v[3]);
    s.Rotation = Quat(v[7], v[4], v[5], v[6]);
    return !cursor.Failed();
}
}  // namespace

bool Ghost_Z::SaveToFile(File_Z& file) {
    u8 word[4];
    const s32 n = Best.GetSize();
    StoreBE32(word, static_cast<u32>(n));
    bool ok = file.Write(word, sizeof word);
    u8 record[kStateBytes];
    for (s32 i = 0; i < n; ++i) {
        StoreState(record, Best[i]);
        ok = file.Write(record, kStateBytes) && ok;
    }
    if (!ok) OSReport("Ghost_Z: recording %s not written whole (%d states)\n", NameOf(file), static_cast<int>(n));
    return ok;
}

bool Ghost_Z::LoadFromFile(File_Z& file) {
    u8 word[4];
    if (!file.Read(word, sizeof word)) {
        OSReport("Ghost_Z: recording %s holds no count; the best recording is kept\n", NameOf(file));
        return false;
    }
    ReadCursor_Z countCursor(word, sizeof word);
    const u32 count = countCursor.ReadU32();
    const u32 left = static_cast<u32>(file.GetBytesLeft());
    if (count > kMaxGhostStates || count > left / kStateBytes) {
        OSReport("Ghost_Z: recording %s: a count of %u states, %u bytes follow it; the best recording is kept\n",
                 NameOf(file), static_cast<unsigned>(count), static_cast<unsigned>(left));
        return false;
    }
    StateArray loaded;
    if (!loaded.SetSize(static_cast<int>(count), false)) {
        OSReport("Ghost_Z: recording %s: no memory for %u states; the best recording is kept\n", NameOf(file),
                 static_cast<unsigned>(count));
        return false;
    }
    u8 record[kStateBytes];
    for (u32 i = 0; i < count; ++i) {
        if (!file.Read(record, kStateBytes)) {
            OSReport("Ghost_Z: recording %s cut in state %u of %u; the best recording is kept\n", NameOf(file),
                     static_cast<unsigned>(i), static_cast<unsigned>(count));
            return false;
        }
        if (!ReadState(record, loaded[static_cast<int>(i)])) {
            OSReport("Ghost_Z: recording %s: state %u holds a value that is not finite; the best recording is kept\n",
                     NameOf(file), static_cast<unsigned>(i));
            return false;
        }
    }
    // Sizing fails without touching the old contents, so the best recording stays on no memory.
    if (!Best.SetSize(static_cast<int>(count), false)) {
        OSReport("Ghost_Z: recording %s: no memory for %u states; the best recording is kept\n", NameOf(file),
                 static_cast<unsigned>(count));
        return false;
    }
    for (u32 i = 0; i < count; ++i) Best[static_cast<int>(i)] = loaded[static_cast<int>(i)];
    return true;
}
