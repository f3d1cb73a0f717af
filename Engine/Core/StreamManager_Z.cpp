// Start-up placeholder of the stream manager: each frame step opens, then reads, what was queued,
// from the disc directory.
#include "Engine/Core/StreamManager_Z.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/DVD/DVDHost.h"

namespace {

// The disc path as a host path: "./" and a leading separator dropped, "\" as "/", no "..".
bool HostPath(const char* path, std::string& out) {
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    while (p.rfind("./", 0) == 0) p.erase(0, 2);
    while (!p.empty() && p[0] == '/') p.erase(0, 1);
    if (p.empty() || p == ".." || p.rfind("../", 0) == 0 || p.find("/../") != std::string::npos ||
        (p.size() >= 3 && p.compare(p.size() - 3, 3, "/..") == 0))
        return false;
    out = DVDHostGetRoot() + "/" + p;
    return true;
}

}  // namespace

bool StreamManager_Z::Init() { return true; }

bool StreamManager_Z::Open(const char* path, BaseStream_Z* client, void*, s32, s32 userValue) {
    if (!path || !client) return false;
    for (s32 i = 0; i < kOps; ++i) {
        OpenOp& op = m_Opens[i];
        if (op.used) continue;
        op = OpenOp{};
        op.used = true;
        std::snprintf(op.path, sizeof op.path, "%s", path);
        op.client = client;
        op.userValue = userValue;
        client->m_StreamId = static_cast<s16>(i);
        client->m_ReadId = -1;
        return true;
    }
    return false;
}

bool StreamManager_Z::Read(void* buffer, s32 offset, s32 size, BaseStream_Z* client, s32 userValue) {
    if (!client || client->m_StreamId < 0 || client->m_StreamId >= kOps || !m_Opens[client->m_StreamId].opened) return false;
    for (s32 i = 0; i < kOps; ++i) {
        ReadOp& op = m_Reads[i];
        if (op.used) continue;
        op = ReadOp{true, client->m_StreamId, buffer, offset, size, userValue, client};
        client->m_ReadId = static_cast<s16>(i);
        return true;
    }
    return false;
}

bool StreamManager_Z::Close(BaseStream_Z* client, bool) {
    if (!client || client->m_StreamId < 0 || client->m_StreamId >= kOps) return true;
    for (ReadOp& op : m_Reads)
        if (op.used && op.client == client) op = ReadOp{};
    m_Opens[client->m_StreamId] = OpenOp{};
    client->m_StreamId = -1;
    client->m_ReadId = -1;
    return true;
}

void StreamManager_Z::Update() {
    if (m_Suspended) return;
    bool pending[kOps];
    for (s32 i = 0; i < kOps; ++i) pending[i] = m_Reads[i].used;
    for (s32 i = 0; i < kOps; ++i) {
        OpenOp& op = m_Opens[i];
        if (!op.used || op.opened) continue;
        std::string host;
        FILE* f = HostPath(op.path, host) ? std::fopen(host.c_str(), "rb") : nullptr;
        if (!f) continue;  // the file layer reports and retries; here it stays unopened
        std::fseek(f, 0, SEEK_END);
        op.size = static_cast<s32>(std::ftell(f));
        std::fclose(f);
        op.opened = true;
        op.client->StreamOpened(op.size, op.userValue);
    }
    for (s32 i = 0; i < kOps; ++i) {
        ReadOp op = m_Reads[i];
        if (!pending[i] || !op.used) continue;
        m_Reads[i] = ReadOp{};
        op.client->m_ReadId = -1;
        std::string host;
        s32 got = 0;
        if (FILE* f = HostPath(m_Opens[op.stream].path, host) ? std::fopen(host.c_str(), "rb") : nullptr) {
            if (std::fseek(f, op.offset, SEEK_SET) == 0 && op.size > 0)
                got = static_cast<s32>(std::fread(op.buffer, 1, static_cast<size_t>(op.size), f));
            std::fclose(f);
        }
        op.client->StreamReaded(got, op.userValue);
    }
}
