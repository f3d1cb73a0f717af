// The engine's allocation interface: the free functions in front of the memory manager, the tagged
// allocation macros and the mix-in that gives engine classes their tagged operator new / delete.
//
// Every allocation names itself (name, file, line). The heap keeps no record of the tags; only the
// out-of-memory report shows the name. Alignments are powers of two from 4 to 512.
// Main thread only: the heap has no lock (debug builds check it).
//
// The global operator new is not replaced (the C++ runtime and host threads allocate through it).
// Engine classes derive from Alloc_Z (directly, or through their common base) so that `new` and
// `delete` of them use the engine heap:
//     class Foo_Z : public Alloc_Z { ... };
//     Foo_Z* f = NEW_Z("Foo_Z") Foo_Z(args);   // tagged with the name, this file and line
//     Foo_Z* g = new Foo_Z;                    // "Anonymous New", "No File", 0
//     delete f;
// A class must reach Alloc_Z through one base only (two would make `new` ambiguous).
#pragma once

#include <cstddef>
#include <new>

#include "Engine/Includes/Types_Z.h"

// Sizes above 4 GiB cannot be served: they fail like any request the heap cannot fit.
void* Z_Alloc(size_t size, const char* name, const char* file, s32 line, u32 alignment = 4);
// From the upper end of the largest free block; a failure is not reported.
void* Z_AllocEnd(size_t size, const char* name, const char* file, s32 line, u32 alignment = 4);
// Null (and the old block unchanged) when it fails; null pointer in, null out.
void* Z_Realloc(void* p, size_t size, const char* name, const char* file, s32 line);
void Z_Free(void* p);
// The bytes a block really holds (at least what was asked, often a little more); 0 for a pointer
// that is not a live block.
u32 Z_GetUsableSize(const void* p);
// Memory of the second bank (128-byte aligned blocks), for texture data and console libraries.
void* Z_AllocContiguous(size_t size, const char* name, const char* file, s32 line, u32 alignment = 32);
void Z_FreeContiguous(void* p);
// True when the heap is sound.
bool Z_Verify();

#define Z_ALLOC(size, name) Z_Alloc((size), (name), __FILE__, __LINE__, 4)
#define Z_ALLOC_ALIGN(size, name, alignment) Z_Alloc((size), (name), __FILE__, __LINE__, (alignment))
#define NEW_Z(name) new ((name), __FILE__, __LINE__)

// The alignment to ask for a buffer of T: at least T's own, whatever the caller's habit asks.
template <class T>
constexpr u32 Z_AlignFor(u32 requested = 4) {
    return alignof(T) > requested ? static_cast<u32>(alignof(T)) : requested;
}

// The alignment a class allocation gets: the largest power of two dividing its size, from 4 to 16.
// A type's alignment always divides its size, so every type up to 16-byte alignment is served.
constexpr u32 Z_AlignForSize(size_t size) {
    size_t low = size & (~size + 1);
    if (low == 0 || low >= 16) return 16;
    return low < 4 ? 4 : static_cast<u32>(low);
}

class Alloc_Z {
public:
    static void* operator new(size_t size) noexcept { return Tagged(size, 0, "Anonymous New", "No File", 0); }
    static void* operator new[](size_t size) noexcept { return Tagged(size, 0, "Anonymous New", "No File", 0); }
    static void* operator new(size_t size, std::align_val_t al) noexcept {
        return Tagged(size, static_cast<size_t>(al), "Anonymous New", "No File", 0);
    }
    static void* operator new[](size_t size, std::align_val_t al) noexcept {
        return Tagged(size, static_cast<size_t>(al), "Anonymous New", "No File", 0);
    }
    static void* operator new(size_t size, const char* name, const char* file, s32 line) noexcept {
        return Tagged(size, 0, name, file, line);
    }
    static void* operator new[](size_t size, const char* name, const char* file, s32 line) noexcept {
        return Tagged(size, 0, name, file, line);
    }
    static void* operator new(size_t size, std::align_val_t al, const char* name, const char* file, s32 line) noexcept {
        return Tagged(size, static_cast<size_t>(al), name, file, line);
    }
    static void* operator new[](size_t size, std::align_val_t al, const char* name, const char* file,
                                s32 line) noexcept {
        return Tagged(size, static_cast<size_t>(al), name, file, line);
    }
    static void* operator new(size_t, void* p) noexcept { return p; }
    static void* operator new[](size_t, void* p) noexcept { return p; }

    static void operator delete(void* p) noexcept { Z_Free(p); }
    static void operator delete[](void* p) noexcept { Z_Free(p); }
    static void operator delete(void* p, std::align_val_t) noexcept { Z_Free(p); }
    static void operator delete[](void* p, std::align_val_t) noexcept { Z_Free(p); }
    static void operator delete(void* p, const char*, const char*, s32) noexcept { Z_Free(p); }
    static void operator delete[](void* p, const char*, const char*, s32) noexcept { Z_Free(p); }
    static void operator delete(void* p, std::align_val_t, const char*, const char*, s32) noexcept { Z_Free(p); }
    static void operator delete[](void* p, std::align_val_t, const char*, const char*, s32) noexcept { Z_Free(p); }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete[](void*, void*) noexcept {}

private:
    static void* Tagged(size_t size, size_t alignment, const char* name, const char* file, s32 line) noexcept {
        u32 a = Z_AlignForSize(size);
        if (alignment > a) a = alignment > 512 ? 1024 : static_cast<u32>(alignment);  // 1024: refused
        return Z_Alloc(size, name, file, line, a);
    }
};
