// MemList: a doubly linked list of up to 65,529 values addressed by 16-bit slot indexes, with a
// free list and two slots of inline storage; the physics world keeps its bodies, islands and force
// fields in it.
//
// Slot 0 is never used: index 0 means "none". New values go to the head, so a walk from the head
// meets the newest first. A freed slot is reused first (free list, last freed first); otherwise
// the next slot never used, the storage growing when it runs out: capacity 2 (inline), then
// Capacity x 5 / 4 + 4 each time (6, 11, 17, 25, ...), at most 65,530 slots. The first growth moves
// the two inline slots into an engine-heap array (alignment 4) and zeroes them. At the cap an add is
// refused (slot 0) with one report per list and nothing is written. Values are moved as bytes, so
// only trivially copyable types are accepted (an island, which owns containers, lives elsewhere
// and is listed by index). Clear keeps the storage; Destroy (and the
// destructor) frees it. Slot indexes stay valid until the slot is removed. Main thread only.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/Types_Z.h"

template <class T>
class MemList {
    static_assert(std::is_trivially_copyable_v<T>, "MemList moves its values as bytes");

public:
    static constexpr u16 MaxCapacity = 65530;

    struct Entry {
        T Value;
        u16 Next;
        u16 Prev;
    };

    MemList() { std::memset(static_cast<void*>(Inline), 0, sizeof Inline); }
    ~MemList() { Destroy(); }
    MemList(const MemList&) = delete;
    MemList& operator=(const MemList&) = delete;

    // Adds v at the head; answers its slot, or 0 when the list is full (refused, reported once).
    u16 Add(const T& v) {
        u16 slot = FreeHead;
        if (slot) {
            FreeHead = Slot(slot).Next;
        } else {
            if (NextUnused >= Capacity && !Grow()) return 0;
            slot = NextUnused++;
        }
        Entry& e = Slot(slot);
        new (&e.Value) T(v);
        e.Prev = 0;
        e.Next = Head;
        if (Head) Slot(Head).Prev = slot;
        Head = slot;
        ++Count;
        return slot;
    }
    // Unlinks the slot and frees it (a slot not in use is the caller's fault).
    void Remove(u16 slot) {
        if (!slot || slot >= Capacity) return;
        Entry& e = Slot(slot);
        if (e.Prev)
            Slot(e.Prev).Next = e.Next;
        else
            Head = e.Next;
        if (e.Next) Slot(e.Next).Prev = e.Prev;
        e.Prev = 0;
        e.Next = FreeHead;
        FreeHead = slot;
        --Count;
    }
    // Every slot back to unused; the storage stays.
    void Clear() {
        for (u16 s = Head; s;) {
            Entry& e = Slot(s);
            const u16 next = e.Next;
            e.Next = FreeHead;
            FreeHead = s;
            s = next;
        }
        FreeHead = 0;
        Head = 0;
        Count = 0;
        NextUnused = 1;
    }
    // Clear, and the slot array freed.
    void Destroy() {
        Clear();
        if (Heap) Z_Free(Heap);
        Heap = nullptr;
        Capacity = 2;
        std::memset(static_cast<void*>(Inline), 0, sizeof Inline);
    }

    // Grows the storage (by the usual steps) until n elements fit; false when the heap refused.
    bool Reserve(u16 n) {
        while (static_cast<u32>(Capacity) < static_cast<u32>(n) + 1u && Capacity < MaxCapacity)
            if (!Grow()) return false;
        return true;
    }

    T& operator[](u16 slot) { return Slot(slot).Value; }
    const T& operator[](u16 slot) const { return Slot(slot).Value; }
    u16 GetHead() const { return Head; }
    u16 GetNext(u16 slot) const { return Slot(slot).Next; }
    u16 GetPrev(u16 slot) const { return Slot(slot).Prev; }
    u16 GetCount() const { return Count; }
    u16 GetCapacity() const { return Capacity; }
    bool IsEmpty() const { return Count == 0; }
    // The slot array once grown (null while the inline slots serve).
    const Entry* GetHeap() const { return Heap; }
    const Entry* GetInline() const { return Inline; }

private:
    Entry& Slot(u16 i) { return Capacity <= 2 ? Inline[i] : Heap[i]; }
    const Entry& Slot(u16 i) const { return Capacity <= 2 ? Inline[i] : Heap[i]; }

    bool Grow() {
        if (Capacity >= MaxCapacity) {
            if (!CapReported)
                ExceptionFonc_Z("Capacity < MaxCapacity", "MemList", __LINE__, "MemList: the list is full, the element is refused");
            CapReported = true;
            return false;
        }
        u32 next = static_cast<u32>(Capacity) * 5u / 4u + 4u;
        if (next > MaxCapacity) next = MaxCapacity;
        const size_t bytes = static_cast<size_t>(next) * sizeof(Entry);
        Entry* grown;
        if (!Heap) {
            grown = static_cast<Entry*>(Z_Alloc(bytes, "MemList", __FILE__, __LINE__, Z_AlignFor<Entry>(4)));
            if (!grown) return false;
            std::memcpy(static_cast<void*>(grown), Inline, sizeof Inline);
            std::memset(static_cast<void*>(Inline), 0, sizeof Inline);
        } else {
            grown = static_cast<Entry*>(Z_Realloc(Heap, bytes, "MemList", __FILE__, __LINE__));
            if (!grown) return false;
        }
        Heap = grown;
        Capacity = static_cast<u16>(next);
        return true;
    }

    u16 FreeHead = 0;
    u16 NextUnused = 1;
    u16 Head = 0;
    u16 Count = 0;
    u16 Capacity = 2;
    Entry* Heap = nullptr;
    Entry Inline[2];
    bool CapReported = false;
};
