// Packed resource files at the class registry: opening through the script manager's stream agent,
// the building of one resource from its header, link block and data block, and the end-of-load
// passes; shared by the chunked reader (StreamFile_Z) and the streamed one (HandleStream_Z).
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/UnPack_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

bool ClassManager_Z::OpenBigFile(const char* name, const Name_Z& streamAgentClass, bool) {
    if (!name || !s_BigFileOpener) return false;
    char path[768];
    const int n = std::snprintf(path, sizeof path, "%s%s%s", m_BigFilePath, name, m_ExtBF);
    return s_BigFileOpener(name, n < 0 || n >= 256 ? nullptr : path, streamAgentClass);
}

bool ClassManager_Z::CloseBigFile() { return true; }

bool ClassManager_Z::OpenBigFileStream(const char* name) {
    if (!name) return false;
    char path[1024];
    const int n = std::snprintf(path, sizeof path, "%s%s%s%s", m_BigFilePath, name, m_ExtBF, m_ExtSTR);
    if (n < 0 || n >= 256) {
        OSReport("OpenBFS %s: path too long\n", name);
        return false;
    }
    char disc[256];
    PathKDBToSys(path, disc);
    HandleStream.Open(disc);
    return true;
}

namespace {

struct RscHead_Z {
    u32 Size, LinkSize, DataSize, Packed, ClassId, RscId;
};

// The header of a record its reader checked to lie within rsc.Room; false for one it did not.
bool ReadRscHead(const BigFileRsc_Z& rsc, RscHead_Z& h) {
    if (!rsc.Header || rsc.Room < 24) return false;
    ReadCursor_Z head(rsc.Header, 24);
    h.Size = head.ReadU32();
    h.LinkSize = head.ReadU32();
    h.DataSize = head.ReadU32();
    h.Packed = head.ReadU32();
    h.ClassId = head.ReadU32();
    h.RscId = head.ReadU32();
    return h.Size <= rsc.Room - 24 && h.LinkSize <= h.Size;
}

// A resource whose link or data block did not read as its header says is not loaded: its object
// goes away with its name, so no lookup finds it, no end-of-load pass runs on it and the links of
// other resources to it resolve to null.
void DropUnloaded(ClassManager_Z& registry, BigFileRsc_Z& rsc) {
    registry.DeleteHandle(rsc.Object);
    rsc.Object = BaseObject_ZHdl();
}

// A block consumed to another size than its header states, or one its reader needed more of than
// it holds (a failed cursor): reported through the assertion channel and on the debug output.
void ReportBlockSize(const char* expression, const char* block, u32 rscId, u32 read, u32 size, bool cutShort) {
    if (cutShort) {
        ExceptionFonc_Z(expression, __FILE__, __LINE__, "BigFile: resource %08x: block of %u bytes cut short", rscId,
                        size);
        OSReport("BigFile: resource %08x: %s block of %u bytes is shorter than its contents (%s): not loaded\n", rscId,
                 block, size, expression);
        return;
    }
    ExceptionFonc_Z(expression, __FILE__, __LINE__, "BigFile: resource %08x: block read %u of %u bytes", rscId, read,
                    size);
    OSReport("BigFile: resource %08x: %s block read %u of %u bytes (%s): not loaded\n", rscId, block, read, size,
             expression);
}

// A resource whose class no registry row knows is left out: said once for each such class in a
// file, as a console error line (a wrong class identifier would otherwise drop a level's floor
// without a word).
void ReportUnknownClass(BigFileRsc_Z& rsc, u32 classId, u32 rscId) {
    for (s32 i = 0; i < rsc.NbUnknownClasses; ++i)
        if (rsc.UnknownClasses[i] == classId) return;
    const char* file = rsc.File && rsc.File[0] ? rsc.File : "(packed file)";
    if (rsc.NbUnknownClasses == BigFileRsc_Z::MaxUnknownClasses) {
        // Past the list's end every further class is said once more, and then nothing.
        CoreConsole::PrintError(0, "BigFile %s: more than %d unknown classes; the others are left out unreported", file,
                                BigFileRsc_Z::MaxUnknownClasses);
        ++rsc.NbUnknownClasses;
        return;
    }
    if (rsc.NbUnknownClasses > BigFileRsc_Z::MaxUnknownClasses) return;
    rsc.UnknownClasses[rsc.NbUnknownClasses++] = classId;
    CoreConsole::PrintError(0,
                            "BigFile %s: resource %08x has the unknown class %08x: left out, with any other resource of "
                            "that class in the file",
                            file, rscId, classId);
}

// The data step's last check: the object's Load consumed exactly the data size.
bool CheckDataRead(ClassManager_Z& registry, BigFileRsc_Z& rsc, const ReadCursor_Z& data, u32 rscId, u32 dataSize) {
    if (data.Offset() == dataSize && !data.Failed()) return true;
    ReportBlockSize("CurRscSize==RscHeader.RscDataSize", "data", rscId, static_cast<u32>(data.Offset()), dataSize,
                    data.Failed());
    DropUnloaded(registry, rsc);
    return false;
}

}  // namespace

ClassManager_Z::RscRecord_Z ClassManager_Z::CheckResourceRecord(const u8* record, u64 room, u64& total) {
    total = 0;
    if (!record || room < 24) return RscRecord_Z::HeaderOutside;
    ReadCursor_Z head(record, 24);
    const u32 size = head.ReadU32();
    const u32 linkSize = head.ReadU32();
    total = 24 + static_cast<u64>(size);
    if (total > room || linkSize > size) return RscRecord_Z::SizesOutside;
    return RscRecord_Z::Ok;
}

bool ClassManager_Z::RunLoadPass(DynArray_Z<BaseObject_ZHdl, 32, 0, 1, 4>& objects, s32& remaining, s32 pass, f32 dt) {
    if (remaining > objects.GetSize()) remaining = objects.GetSize();
    f32 budget = dt;
    f32 last = GetAbsoluteTime();
    while (remaining > 0) {
        --remaining;
        if (BaseObject_Z* object = objects[remaining].GetPtr()) {
            if (pass == PASS_ENDLOAD) object->EndLoad();
            else if (pass == PASS_AFTERENDLOAD) object->AfterEndLoad();
            else object->LoadDone();
        }
        const f32 now = GetAbsoluteTime();
        budget -= now - last;
        last = now;
        if (budget <= 0.0f) break;
    }
    if (remaining > 0) return false;
    remaining = objects.GetSize();
    return true;
}

bool ClassManager_Z::LoadResourceLinks(BigFileRsc_Z& rsc) {
    rsc.Object = BaseObject_ZHdl();
    RscHead_Z h;
    // The reader checks the sizes before; a caller that did not gets nothing built.
    if (!ReadRscHead(rsc, h)) return false;
    const s32 existing = IsResourceRef(static_cast<s32>(h.RscId));
    if (existing >= 0) {
        ++rsc.NbAlreadyLoaded;
        return false;
    }
    if (GetClassIndex(Name_Z(h.ClassId)) < 0) {
        ReportUnknownClass(rsc, h.ClassId, h.RscId);
        return false;
    }
    BaseObject_ZHdl handle = NewResource(Name_Z(h.ClassId), Name_Z(h.RscId));
    BaseObject_Z* object = handle.GetPtr();
    if (!object) return false;
    rsc.Object = handle;
    ReadCursor_Z links(rsc.Header + 24, h.LinkSize);
    object->LoadLinks(links);
    if (links.Offset() != h.LinkSize || links.Failed()) {
        ReportBlockSize("CurRscSize==RscHeader.RscLinkSize", "link", h.RscId, static_cast<u32>(links.Offset()), h.LinkSize,
                        links.Failed());
        DropUnloaded(*this, rsc);
        return false;
    }
    return true;
}

bool ClassManager_Z::LoadResourceData(BigFileRsc_Z& rsc) {
    RscHead_Z h;
    if (!ReadRscHead(rsc, h)) return false;
    const BaseObject_ZHdl handle = rsc.Object;
    BaseObject_Z* object = handle.GetPtr();
    if (!object) return false;
    const u32 rscId = h.RscId;
    const u32 linkSize = h.LinkSize;
    const u32 dataSize = h.DataSize;
    const u8* block = rsc.Header + 24 + linkSize;
    const u32 stored = h.Size - linkSize;
    const s32 classIndex = GetClassIndex(Name_Z(h.ClassId));
    const u8 typeFlags = classIndex >= 0 ? m_Classes[classIndex].TypeFlags : 0;
    if (h.Packed) {
        // Expanded into a block of its own, exactly as large as the data.
        UnPack_Z unpack;
        u32 n = 0, packedSize = 0;
        if (!UnPack_Z::ReadHeader(block, stored, n, packedSize) || n != dataSize || !unpack.UnPack(block, stored, nullptr, 0) ||
            unpack.GetUnPackedSize() != dataSize) {
            ExceptionFonc_Z("CurRscSize==RscHeader.RscDataSize", __FILE__, __LINE__, "compressed data refused");
            OSReport("BigFile: resource %08x: compressed data refused (not %u bytes or malformed): not loaded\n", rscId,
                     dataSize);
            DropUnloaded(*this, rsc);
            return false;
        }
        ReadCursor_Z data(unpack.GetUnPackedData(), dataSize);
        object->Load(data);
        return CheckDataRead(*this, rsc, data, rscId, dataSize);
    }
    if (dataSize > stored) {
        ExceptionFonc_Z("CurRscSize==RscHeader.RscDataSize", __FILE__, __LINE__, "data beyond its block");
        OSReport("BigFile: resource %08x: data size %u beyond its block of %u bytes: not loaded\n", rscId, dataSize,
                 stored);
        DropUnloaded(*this, rsc);
        return false;
    }
    if ((typeFlags & TYPE_XRAM) && gGlobals.XRamMgr) {
        const u32 rounded = (dataSize + 31u) & ~31u;
        const s16 xblock = gGlobals.XRamMgr->AllocBlock(rounded, HandleToU32(handle), -1);
        if (xblock >= 0) {
            SetXRamBlock(handle, xblock, dataSize);
            if (void* dst = gGlobals.XRamMgr->GetBlockPtr(xblock)) {
                static const u8 s_Zero[32] = {};
                gGlobals.XRamMgr->Write(block, dst, dataSize, false);
                if (rounded > dataSize) gGlobals.XRamMgr->Write(s_Zero, static_cast<u8*>(dst) + dataSize, rounded - dataSize, false);
            }
            return true;
        }
    }
    if ((typeFlags & TYPE_SKIPPABLE) && rsc.SkipData) {
        SetHandleFlag(handle, HandleRec_Z::DATA_SKIPPED, 0);
        return true;
    }
    SetHandleFlag(handle, HandleRec_Z::DATA_LOADED, HandleRec_Z::STREAM_QUEUED);
    ReadCursor_Z data(block, dataSize);
    object->Load(data);
    return CheckDataRead(*this, rsc, data, rscId, dataSize);
}
