// libFuzzer target of the streamed-file reader's parsing: any bytes as a ".DRV.STR" file. The first
// 2,048 go through HandleStream_Z::ReadLayout, the table's sectors through HandleStream_Z::ReadTable,
// then every entry's sectors, as the reader would read them into a buffer of the header's size,
// through HandleStream_Z::CheckRecord and the registry's LoadResource (data of skippable classes
// skipped) and the end-of-load passes; then every dependency list is walked as the queue walks it,
// completing the skipped data it names. Built and run by scripts/fuzz, with seeds written by
// BigFileSeeds.cpp.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Core/HandleStream_Z.h"
#include "Tests/Fuzz/FuzzResources.h"

namespace {

constexpr u64 kSector = STRFILE_HEADER_SIZE;

// Sectors [first, end) of the input, zero-filled past its end (the reader's buffer holds whatever
// was there before; zeros keep runs reproducible).
std::vector<u8> Sectors(const uint8_t* data, size_t size, u64 first, u64 end) {
    std::vector<u8> out(static_cast<size_t>((end - first) * kSector), 0);
    const u64 at = first * kSector;
    if (at < size && !out.empty())
        std::memcpy(out.data(), data + at, static_cast<size_t>(size - at < out.size() ? size - at : out.size()));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ClassManager_Z& registry = MakeFuzzRegistry();
    registry.RegisterClass("FuzzSkipRsc", "ResourceObject_Z", FuzzRsc::New);
    registry.RegisterClassType("FuzzSkipRsc", ClassManager_Z::TYPE_SKIPPABLE, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClassManager_Z& registry = *gData.ClassMgr;
    std::vector<u8> header = Sectors(data, size, 0, 1);
    StrFileLayout_Z layout;
    if (HandleStream_Z::ReadLayout(header.data(), size, layout)) return 0;
    // Buffer 0 holds the table's sectors (the rest of the buffer is never read).
    const u64 tocBytes = static_cast<u64>(layout.TocSectors) * kSector;
    const std::vector<u8> table = Sectors(data, size, 1, 1 + layout.TocSectors);
    HandleStream_Z::TocArray_Z toc;
    HandleStream_Z::DepArray_Z deps;
    if (HandleStream_Z::ReadTable(table.data(), tocBytes, layout, size, toc, deps)) return 0;

    HandleStream_Z::ObjectList_Z built;
    BigFileRsc_Z rsc;
    // An entry as the reader reads it: into buffer 0 or 1, never more sectors than the buffer holds
    // (the record's room is its sectors).
    auto build = [&](s32 index, bool completing) {
        const StrFileToc_Z& e = toc[index];
        const u64 sectors = static_cast<u64>(e.EndSector - e.FirstSector);
        if (sectors > layout.BufferSize[index & 1] / kSector) return;
        const u64 first = static_cast<u64>(layout.AreaStart) + static_cast<u64>(e.FirstSector);
        const std::vector<u8> read = Sectors(data, size, first, first + sectors);
        if (HandleStream_Z::CheckRecord(read.data(), read.size(), e.RscId)) return;
        rsc.Header = read.data();
        rsc.Room = static_cast<u32>(read.size());
        rsc.Object = BaseObject_ZHdl();
        if (!completing) {
            rsc.SkipData = true;
            if (registry.LoadResource(rsc)) built.Add(rsc.Object);
            return;
        }
        const s32 rec = registry.IsResourceRef(static_cast<s32>(e.RscId));
        if (rec < 0) return;
        const BaseObject_ZHdl handle = registry.GetRecordHandle(static_cast<u32>(rec));
        if (registry.GetHandleFlag(handle) & HandleRec_Z::DATA_LOADED) return;
        rsc.Object = handle;
        rsc.SkipData = false;
        if (registry.LoadResourceData(rsc))
            if (BaseObject_Z* object = handle.GetPtr()) object->EndLoadLinks();
    };
    for (s32 i = 0; i < toc.GetSize(); ++i) build(i, false);
    RunEndPasses(built);
    // The queue's walk of each dependency list: entries whose data were skipped are completed.
    for (s32 i = 0; i < toc.GetSize(); ++i) {
        const s32 d = toc[i].DepIndex;
        if (d < 0) continue;
        for (s32 k = 1; k <= deps[d]; ++k) {
            const s32 dep = deps[d + k];
            const s32 rec = registry.IsResourceRef(static_cast<s32>(toc[dep].RscId));
            if (rec < 0) continue;
            const u8 flags = registry.GetHandleFlag(registry.GetRecordHandle(static_cast<u32>(rec)));
            if ((flags & HandleRec_Z::DATA_SKIPPED) && !(flags & HandleRec_Z::DATA_LOADED)) build(dep, true);
        }
    }
    DeleteBuilt(built);
    return 0;
}
