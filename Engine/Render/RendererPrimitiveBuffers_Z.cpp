// The renderer's vertex and index buffers: creation, tracking in creation order, deletion, and the
// release of those left at shut-down.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Render/Renderer_Z.h"

namespace {
// Hands out vertex and index buffers and keeps each one listed in a registry until it is deleted,
// so that shut-down can free what callers left behind. The templates hold the shared logic and the
// Renderer_Z methods choose the registry. The byte storage belongs to PrimitiveBuffer_Z and is
// managed apart from the object that holds it.
constexpr const char* kFile = "RendererPrimitiveBuffers_Z";

// One registry's creation: the object first (null data), listed, then its bytes.
template <class Concrete, class Registry> Concrete* CreateIn(Registry& registry, s32 size) {
    Concrete* b = new ("Anonymous New", kFile, __LINE__) Concrete;
    if (!b) return nullptr;
    // A negative index means the buffer could not be listed. It holds no bytes yet, so deleting
    // the object is enough.
    if (registry.Add(b) < 0) {
        delete b;
        return nullptr;
    }
    // The result is not passed on: a failed or non-positive size still yields a listed buffer,
    // with null data, that must be deleted as usual.
    b->Create(size);
    return b;
}

// One registry's deletion: false when the buffer is not listed.
template <class Buffer, class Registry> bool DeleteIn(Registry& registry, Buffer* b) {
    for (s32 i = 0; i < registry.GetSize(); ++i)
        if (registry[i] == b) {
            b->Release();
            delete b;
            // Removing an entry inside the loop is fine only because the function returns at once,
            // so i is not used again.
            registry.Remove(i);
            return true;
        }
    return false;
}

template <class Registry> void ReleaseAll(Registry& registry) {
    for (s32 i = 0; i < registry.GetSize(); ++i) {
        registry[i]->Release();
        delete registry[i];
    }
    registry.Flush();
}
}  // namespace

bool PrimitiveBuffer_Z::Create(s32 size) {
    // Frees earlier bytes first, so a second Create replaces the storage, and a size of 0 or less
    // leaves the buffer empty.
    Release();
    if (size <= 0) return false;
    Data = Z_Alloc(u32(size), "Anonymous Alloc", kFile, __LINE__, 4);
    return Data != nullptr;
}

void PrimitiveBuffer_Z::Lock(u32 offset, u32, void** out, u32) {
    // The caller must keep offset within the created size, as no size is stored here. Null data
    // gives null, not null plus offset.
    if (out) *out = Data ? static_cast<u8*>(Data) + offset : nullptr;
}

s32 PrimitiveBuffer_Z::Release() {
    if (Data) Z_Free(Data);
    Data = nullptr;
    return 0;
}

VertexBuffer_Z* Renderer_Z::CreateVertexBuffer(s32 size) { return CreateIn<BaseVertexBuffer_Z>(VertexBuffers, size); }

IndexBuffer_Z* Renderer_Z::CreateIndexBuffer(s32 size) { return CreateIn<BaseIndexBuffer_Z>(IndexBuffers, size); }

void Renderer_Z::DeleteVertexBuffer(VertexBuffer_Z* vb) {
    // Null and a successful deletion both return here; only an unlisted pointer reaches the
    // report.
    if (!vb || DeleteIn(VertexBuffers, vb)) return;
    ExceptionFonc_Z("vb==NULL", kFile, __LINE__, "Unknown DeleteVertexBuffer");
}

void Renderer_Z::DeleteIndexBuffer(IndexBuffer_Z* ib) {
    if (!ib || DeleteIn(IndexBuffers, ib)) return;
    ExceptionFonc_Z("ib==NULL", kFile, __LINE__, "Unknown DeleteIndexBuffer");
}

void Renderer_Z::Shut() {
    ReleaseAll(VertexBuffers);
    ReleaseAll(IndexBuffers);
}

// Overrides in derived classes are not reached from here. After an explicit Shut the registries
// are empty and this does nothing.
Renderer_Z::~Renderer_Z() { Renderer_Z::Shut(); }
