// libFuzzer target of the packed-file reader's parsing: any bytes as a file (the first 2,048 as
// its header, read through StreamFile_Z::ReadLayout, then each accepted chunk from its sectors
// through StreamFile_Z::BuildResources), and the same bytes as one chunk. Resources are built by
// class name through the class registry (links, compressed data, a second-bank class and the text
// resource's own loader), then deleted. Built and run by scripts/fuzz, with seeds written by
// BigFileSeeds.cpp.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"

namespace {

// Reads a few words of its data and passes over the rest.
class FuzzRsc : public ResourceObject_Z {
public:
    static BaseObject_Z* New() { return new FuzzRsc; }
    void Load(ReadCursor_Z& c) override {
        Sum = c.ReadU32();
        Sum += c.ReadU16();
        c.Skip(c.Remaining());
    }
    u32 Sum = 0;
};

// A second bank of one 4 KiB block.
class OneBlockBank : public XRamManager_Z {
public:
    s16 AllocBlock(u32 size, u32, s32) override { return size <= sizeof Bytes ? 0 : -1; }
    void* GetBlockPtr(s32 handle) override { return handle == 0 ? Bytes : nullptr; }
    void Write(const void* source, void* destination, u32 size, s32) override { std::memcpy(destination, source, size); }
    u8 Bytes[4096];
};

OneBlockBank* g_Bank = nullptr;

// The end-of-load passes, the last built first; then the objects are deleted.
void EndAndDelete(StreamFile_Z::ObjectList_Z& built) {
    for (s32 pass = 0; pass < 3; ++pass)
        for (s32 i = built.GetSize() - 1; i >= 0; --i)
            if (BaseObject_Z* object = built[i].GetPtr()) {
                if (pass == 0) object->EndLoad();
                else if (pass == 1) object->AfterEndLoad();
                else object->LoadDone();
            }
    for (s32 i = 0; i < built.GetSize(); ++i)
        if (built[i].GetPtr()) gData.ClassMgr->DeleteHandle(built[i]);
    built.Flush();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MemHostUseHostAllocator(true);  // engine buffers where AddressSanitizer sees them
    OSHostSetQuietReport(true);
    gData.ClassMgr = new ClassManager_Z;
    gData.ClassMgr->RegisterClass("FuzzRsc", "ResourceObject_Z", FuzzRsc::New);
    gData.ClassMgr->RegisterClass("FuzzBankRsc", "ResourceObject_Z", FuzzRsc::New);
    gData.ClassMgr->RegisterClassType("FuzzBankRsc", ClassManager_Z::TYPE_XRAM, 0);
    gData.ClassMgr->RegisterClass("Txt_Z", "ResourceObject_Z", Txt_Z::NewObject);
    g_Bank = new OneBlockBank;
    gData.XRamMgr = g_Bank;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StreamFile_Z::ObjectList_Z built;
    BigFileRsc_Z rsc;
    // As a file: the header zero-filled to its sector, chunks as the reader would read them.
    {
        std::vector<u8> header(BIGFILE_HEADER_SIZE, 0);
        std::memcpy(header.data(), data, size < header.size() ? size : header.size());
        StreamFile_Z::Layout_Z layout;
        if (!StreamFile_Z::ReadLayout(header.data(), size, layout)) {
            u64 at = BIGFILE_HEADER_SIZE;
            for (s32 i = 0; i < layout.NbChunks; ++i) {
                const StreamFile_Z::Chunk_Z& chunk = layout.Chunks[i];
                std::vector<u8> buffer(chunk.Size, 0);  // the file's last sector may be short
                if (at < size) std::memcpy(buffer.data(), data + at, size - at < chunk.Size ? size - at : chunk.Size);
                StreamFile_Z::BuildResources(buffer.data(), chunk.Size, chunk.NbRsc, "FUZZ.DRV", i, rsc, built);
                at += chunk.Size;
            }
            EndAndDelete(built);
        }
    }
    // As one chunk of exactly the input's size, with as many resources as fit.
    StreamFile_Z::BuildResources(data, static_cast<u32>(size), 0xFFFFFFFFu, "FUZZ.DRV", 0, rsc, built);
    EndAndDelete(built);
    return 0;
}
