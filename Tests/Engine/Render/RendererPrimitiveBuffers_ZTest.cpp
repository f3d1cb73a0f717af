// Renderer_Z's vertex and index buffers: creation order, deletion, locking and the release at Shut.
#include <gtest/gtest.h>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ProgramState.h"

namespace {
// Checks how the renderer keeps its vertex and index buffers: the list order, what deletion
// accepts, the address a lock returns, and the emptying of both lists by Shut. Listed reads a list
// through the renderer's count and index getters, and its two specialisations let one template,
// CheckRegistry, serve both kinds. The create and delete calls are passed in as lambdas, together
// with the assert texts that differ by kind. Each test resets the program state before it builds
// its own renderer.
template <class Buffer> std::vector<Buffer*> Listed(Renderer_Z& r);
// Returns a snapshot of the pointers. A snapshot taken before a deletion still holds the deleted
// buffer's address, so the list is read again after each change.
template <> std::vector<VertexBuffer_Z*> Listed(Renderer_Z& r) {
    std::vector<VertexBuffer_Z*> out;
    for (s32 i = 0; i < r.GetNbVertexBuffers(); ++i) out.push_back(r.GetVertexBuffer(i));
    return out;
}
template <> std::vector<IndexBuffer_Z*> Listed(Renderer_Z& r) {
    std::vector<IndexBuffer_Z*> out;
    for (s32 i = 0; i < r.GetNbIndexBuffers(); ++i) out.push_back(r.GetIndexBuffer(i));
    return out;
}

// Both kinds behave alike: one body of checks over the kind's create and delete calls.
template <class Buffer, class Create, class Delete>
void CheckRegistry(Create create, Delete remove, const char* expression, const char* message) {
    ResetProgramState();
    Renderer_Z r;
    Buffer* a = create(r, 16);
    Buffer* b = create(r, 32);
    Buffer* c = create(r, 48);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Listed<Buffer>(r), (std::vector<Buffer*>{a, b, c}));
    remove(r, b);
    EXPECT_EQ(Listed<Buffer>(r), (std::vector<Buffer*>{a, c}));

    // From here on asserts are collected, so that the one expected report can be read and counted.
    AssertCapture reports;
    // Deleting null is accepted silently, unlike deleting a buffer the renderer does not know.
    remove(r, nullptr);
    EXPECT_TRUE(reports.records.empty());
    // Has data of its own but was never registered. It is a local object, so the renderer must
    // neither release nor delete it, only report it once.
    Buffer stranger;
    ASSERT_TRUE(stranger.Create(8));
    remove(r, &stranger);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].expression, expression);
    EXPECT_EQ(reports.records[0].message, message);
    EXPECT_NE(stranger.GetData(), nullptr);  // not released
    EXPECT_EQ(Listed<Buffer>(r), (std::vector<Buffer*>{a, c}));

    r.Shut();
    EXPECT_TRUE(Listed<Buffer>(r).empty());
    r.Shut();  // again: nothing
}
}  // namespace

TEST(Renderer_Z, VertexBuffersKeepCreationOrder) {
    CheckRegistry<VertexBuffer_Z>([](Renderer_Z& r, s32 n) { return r.CreateVertexBuffer(n); },
                                  [](Renderer_Z& r, VertexBuffer_Z* b) { r.DeleteVertexBuffer(b); }, "vb==NULL",
                                  "Unknown DeleteVertexBuffer");
}

TEST(Renderer_Z, IndexBuffersKeepCreationOrder) {
    CheckRegistry<IndexBuffer_Z>([](Renderer_Z& r, s32 n) { return r.CreateIndexBuffer(n); },
                                 [](Renderer_Z& r, IndexBuffer_Z* b) { r.DeleteIndexBuffer(b); }, "ib==NULL",
                                 "Unknown DeleteIndexBuffer");
}

TEST(Renderer_Z, BufferLockGivesDataPlusOffsetWhateverTheSize) {
    ResetProgramState();
    Renderer_Z r;
    VertexBuffer_Z* vb = r.CreateVertexBuffer(64);
    ASSERT_NE(vb, nullptr);
    u8* data = static_cast<u8*>(vb->GetData());
    ASSERT_NE(data, nullptr);
    // The data starts on a 4-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 4, 0u);
    // The size takes no part in the address: 0 and 1000000 give data + 16 just as 16 does,
    // although the buffer was created with 64.
    for (u32 size : {0u, 16u, 1000000u}) {
        void* p = nullptr;
        vb->Lock(16, size, &p, 0);
        EXPECT_EQ(p, data + 16) << size;
        vb->Unlock();
    }
    // Release drops the data only. The buffer stays in the renderer's list until
    // DeleteVertexBuffer below, so it can still be locked.
    EXPECT_EQ(vb->Release(), 0);
    EXPECT_EQ(vb->GetData(), nullptr);
    // Starts as a non-null address, so the null found afterwards must have been written by Lock.
    void* p = &p;
    vb->Lock(16, 4, &p, 0);
    EXPECT_EQ(p, nullptr);  // no data, no address
    r.DeleteVertexBuffer(vb);
    EXPECT_EQ(r.GetNbVertexBuffers(), 0);
}

TEST(Renderer_Z, ShutReleasesBothKinds) {
    ResetProgramState();
    Renderer_Z r;
    ASSERT_NE(r.CreateVertexBuffer(100), nullptr);
    ASSERT_NE(r.CreateIndexBuffer(100), nullptr);
    ASSERT_NE(r.CreateIndexBuffer(0), nullptr);  // an empty buffer is still tracked
    // Index 1 is the second index buffer, the one created with size 0: it has a place in the list
    // but no data.
    EXPECT_EQ(r.GetIndexBuffer(1)->GetData(), nullptr);
    r.Shut();
    EXPECT_EQ(r.GetNbVertexBuffers(), 0);
    EXPECT_EQ(r.GetNbIndexBuffers(), 0);
}
