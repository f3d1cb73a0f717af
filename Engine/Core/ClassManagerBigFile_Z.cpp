// Packed resource files at the class registry: opening through the script manager's stream agent,
// and the building of one resource from its header, link block and data block.
#include <cstdio>
#include <cstring>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/UnPack_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"

namespace {

StreamAgent_Z* CurrentStreamAgent() {
    return gData.ScriptMgr ? dynamic_cast<StreamAgent_Z*>(gData.ScriptMgr->StreamAgent.GetPtr()) : nullptr;
}

}  // namespace

bool ClassManager_Z::OpenBigFile(const char* name, const Name_Z& streamAgentClass, bool) {
    if (!name || !gData.ScriptMgr) return false;
    StreamAgent_Z* agent = CurrentStreamAgent();
    if (!agent || GetClassName(agent->GetHandle()) != streamAgentClass) {
        gData.ScriptMgr->SetStreamAgent(streamAgentClass);
        agent = CurrentStreamAgent();
        if (!agent) {
            gData.ScriptMgr->SetStreamAgent(Name_Z("StreamAgent_Z"));
            agent = CurrentStreamAgent();
        }
    }
    if (!agent) {
        OSReport("OpenBF %s: no stream agent can be made\n", name);
        return false;
    }
    char path[768];
    const int n = std::snprintf(path, sizeof path, "%s%s%s", m_BigFilePath, name, m_ExtBF);
    if (n < 0 || n >= 256) {
        OSReport("OpenBF %s: path too long\n", name);
        return false;
    }
    agent->OpenBigFile(path);
    return true;
}

bool ClassManager_Z::CloseBigFile() { return true; }

bool ClassManager_Z::LoadResource(BigFileRsc_Z& rsc) {
    rsc.Object = BaseObject_ZHdl();
    if (!rsc.Header || rsc.Room < 24) return false;
    ReadCursor_Z head(rsc.Header, 24);
    const u32 size = head.ReadU32();
    const u32 linkSize = head.ReadU32();
    const u32 dataSize = head.ReadU32();
    const u32 packed = head.ReadU32();
    const u32 classId = head.ReadU32();
    const u32 rscId = head.ReadU32();
    // The reader checks these before; a caller that did not gets nothing built.
    if (size > rsc.Room - 24 || linkSize > size) return false;

    // Link step.
    const s32 existing = IsResourceRef(static_cast<s32>(rscId));
    if (existing >= 0) return false;
    BaseObject_ZHdl handle = NewResource(Name_Z(classId), Name_Z(rscId));
    BaseObject_Z* object = handle.GetPtr();
    if (!object) return false;
    rsc.Object = handle;
    ReadCursor_Z links(rsc.Header + 24, linkSize);
    object->LoadLinks(links);
    if (links.Offset() != linkSize || links.Failed())
        OSReport("BigFile: resource %08x: link block read %u of %u bytes (CurRscSize==RscHeader.RscLinkSize)\n", rscId,
                 static_cast<u32>(links.Offset()), linkSize);

    // Data step.
    const u8* block = rsc.Header + 24 + linkSize;
    const u32 stored = size - linkSize;
    const s32 classIndex = GetClassIndex(Name_Z(classId));
    const u8 typeFlags = classIndex >= 0 ? m_Classes[classIndex].TypeFlags : 0;
    if (packed) {
        // Expanded into a block of its own, exactly as large as the data.
        UnPack_Z unpack;
        u32 n = 0, packedSize = 0;
        if (!UnPack_Z::ReadHeader(block, stored, n, packedSize) || n != dataSize || !unpack.UnPack(block, stored, nullptr, 0) ||
            unpack.GetUnPackedSize() != dataSize) {
            OSReport("BigFile: resource %08x: compressed data refused (not %u bytes or malformed)\n", rscId, dataSize);
            return true;
        }
        ReadCursor_Z data(unpack.GetUnPackedData(), dataSize);
        object->Load(data);
        if (data.Offset() != dataSize)
            OSReport("BigFile: resource %08x: data read %u of %u bytes (CurRscSize==RscHeader.RscDataSize)\n", rscId,
                     static_cast<u32>(data.Offset()), dataSize);
        return true;
    }
    if (dataSize > stored) {
        OSReport("BigFile: resource %08x: data size %u beyond its block of %u bytes\n", rscId, dataSize, stored);
        return true;
    }
    if ((typeFlags & TYPE_XRAM) && gData.XRamMgr) {
        const u32 rounded = (dataSize + 31u) & ~31u;
        const s16 xblock = gData.XRamMgr->AllocBlock(rounded, HandleToU32(handle), -1);
        if (xblock >= 0) {
            SetXRamBlock(handle, xblock);
            if (void* dst = gData.XRamMgr->GetBlockPtr(xblock)) {
                static const u8 s_Zero[32] = {};
                gData.XRamMgr->Write(block, dst, dataSize, false);
                if (rounded > dataSize) gData.XRamMgr->Write(s_Zero, static_cast<u8*>(dst) + dataSize, rounded - dataSize, false);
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
    if (data.Offset() != dataSize)
        OSReport("BigFile: resource %08x: data read %u of %u bytes (CurRscSize==RscHeader.RscDataSize)\n", rscId,
                 static_cast<u32>(data.Offset()), dataSize);
    return true;
}
