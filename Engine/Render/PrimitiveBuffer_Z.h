// Vertex and index buffers: blocks of main memory that the renderer hands out, tracks and deletes,
// for drawers that fill vertex or index data themselves (the water height map).
//
// Callers get a `VertexBuffer_Z*` or an `IndexBuffer_Z*` from `Renderer_Z::CreateVertexBuffer` /
// `CreateIndexBuffer` and give it back with `DeleteVertexBuffer` / `DeleteIndexBuffer`; the
// renderer's own classes are `BaseVertexBuffer_Z` and `BaseIndexBuffer_Z`. The renderer owns every
// buffer it handed out and releases those still alive at `Shut`. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/Types_Z.h"

// The common shape: one data pointer, null until created.
class PrimitiveBuffer_Z : public Alloc_Z {
public:
    virtual ~PrimitiveBuffer_Z() { Release(); }
    // Allocates size bytes (4-byte aligned), replacing any earlier data; false when the heap
    // refuses or the size is not positive (the data is then null).
    virtual bool Create(s32 size);
    // Stores data + offset in out; the size and flags are not used (the whole block stays
    // writable).
    virtual void Lock(u32 offset, u32 size, void** out, u32 flags);
    virtual void Unlock() {}
    // Frees the data and nulls the pointer; 0.
    virtual s32 Release();

    void* GetData() const { return Data; }

protected:
    void* Data = nullptr;
};

class VertexBuffer_Z : public PrimitiveBuffer_Z {};
class IndexBuffer_Z : public PrimitiveBuffer_Z {};

// The renderer's buffers.
class BaseVertexBuffer_Z : public VertexBuffer_Z {};
class BaseIndexBuffer_Z : public IndexBuffer_Z {};
