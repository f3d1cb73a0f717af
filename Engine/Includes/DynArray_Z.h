// DynArray_Z: the growable array of the whole program, with DynPtrArray_Z (non-owned pointers)
// and BnkDynArray_Z (chained fixed banks whose elements never move).
//
// The array is two words: a size word (element count in bits 0..17, spare slots in bits 18..31)
// and the buffer. It grows by a fixed step per instantiation, keeps its buffer on Empty, and
// moves its elements as raw bytes: an element type must stay valid when its bytes are moved
// (checked by RawMovable_Z). Buffers come from the engine heap with the tags "Anonymous Alloc" /
// "DynArray_Z". Accessors do no range checking. Main thread only.
//
// When the heap refuses a buffer the array keeps its old buffer and contents, and the operation
// reports it (Add answers -1, SetSize / SetReserve / Realloc answer false).
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/Types_Z.h"

// Whether a type may be moved by copying its bytes. Trivially copyable types qualify; an engine
// type that owns memory but holds no pointer into itself opts in with RAW_MOVABLE_Z in its body.
// Standard-library containers and strings do not qualify.
template <class T, class = void> struct RawMovable_Z : std::bool_constant<std::is_trivially_copyable_v<T>> {};
template <class T> struct RawMovable_Z<T, std::void_t<typename T::RawMovableTag_Z>> : std::true_type {};
#define RAW_MOVABLE_Z using RawMovableTag_Z = void

namespace DynArrayDetail_Z {
inline constexpr u32 COUNT_BITS = 18;
inline constexpr u32 MAX_COUNT = (1u << COUNT_BITS) - 1;  // 262,143
inline constexpr u32 MAX_SPARE = (1u << 14) - 1;          // 16,383

// The size word's own type. Elements are often 32-bit integers; a size word of a plain integer type
// could be written by any element store, so the compiler would reload it after every one. An
// enumeration is a type of its own: appends in a loop keep the word in a register.
enum class SizeWord : u32 {};

struct DynArrayTags {
    static constexpr const char* File = "DynArray_Z";
    static constexpr int AllocLine = 317;
    static constexpr int ReallocLine = 311;
};
struct DynPtrArrayTags {
    static constexpr const char* File = "DynPtrArray_Z";
    static constexpr int AllocLine = 255;
    static constexpr int ReallocLine = 249;
};

// The shared size word, buffer and growth rules.
template <class T, int GROW, int DESTROY, int CONSTRUCT, int ALIGN, class TAGS> class DynArrayBase {
    static_assert(RawMovable_Z<T>::value, "DynArray_Z moves its elements as raw bytes: the element type must allow it");
    static_assert(GROW >= 1, "growth step");
    static_assert(!(DESTROY && !CONSTRUCT), "destroying elements that are never constructed");
    static_assert(ALIGN >= 4 && (ALIGN & (ALIGN - 1)) == 0, "alignment");

public:
    static constexpr u32 Alignment = ALIGN > alignof(T) ? ALIGN : alignof(T);

    DynArrayBase() : m_Size(SizeWord{}), m_Buf(nullptr) {}
    ~DynArrayBase() {
        DestroyRange(0, Count());
        if (m_Buf) Z_Free(m_Buf);
    }
    DynArrayBase(const DynArrayBase&) = delete;
    DynArrayBase& operator=(const DynArrayBase&) = delete;

    int GetSize() const { return static_cast<int>(Count()); }
    // Slots allocated beyond the count (as recorded in the size word).
    int GetSpare() const { return static_cast<int>(Spare()); }
    T* GetArrayPtr() { return m_Buf; }
    const T* GetArrayPtr() const { return m_Buf; }

    // Reallocates the buffer to exactly n elements (frees it for n = 0); the size word is left alone.
    bool Realloc(int n) {
        if (n <= 0) {
            if (m_Buf) Z_Free(m_Buf);
            m_Buf = nullptr;
            return true;
        }
        T* p = Reallocated(m_Buf, static_cast<u32>(n));
        if (!p) return false;
        m_Buf = p;
        return true;
    }

    bool SetSize(int n, bool keepReserve) {
        const u32 c = Count(), s = Spare();
        if (n < 0) n = 0;
        const u32 un = static_cast<u32>(n);
        if (un == c) return true;
        if (un > c) {
            if (un > MAX_COUNT) return Overflow();
            if (keepReserve && un - c <= s) {
                SetWord(c, s - (un - c));
            } else {
                if (!Realloc(n)) return false;
                SetWord(c, 0);
            }
            if constexpr (CONSTRUCT != 0)
                for (u32 i = c; i < un; ++i) ::new (static_cast<void*>(m_Buf + i)) T();
            SetWord(un, Spare());
            return true;
        }
        DestroyRangeBackward(un, c);
        if (keepReserve) {
            SetWord(un, Capped(s + (c - un)));
        } else {
            // A shrinking reallocation that fails keeps the larger buffer: record its slots as spare.
            if (!Realloc(n)) SetWord(un, Capped(s + (c - un)));
            else SetWord(un, 0);
        }
        return true;
    }

    bool SetReserve(int n) {
        const u32 c = Count();
        if (n < static_cast<int>(c)) return SetSize(n, false);
        const u32 spare = Capped(static_cast<u32>(n) - c);
        if (!Realloc(static_cast<int>(c + spare))) return false;
        SetWord(c, spare);
        return true;
    }

    void Minimize() {
        if (Realloc(GetSize())) SetWord(Count(), 0);
    }
    // SetSize(0, true), written out: arrays refilled every frame empty themselves without the
    // resizing code.
    void Empty() {
        const u32 c = Count();
        if (!c) return;
        DestroyRangeBackward(0, c);
        SetWord(0, Capped(Spare() + c));
    }
    void Flush() { SetSize(0, false); }

protected:
    u32 Word() const { return static_cast<u32>(m_Size); }
    void SetWord(u32 w) { m_Size = static_cast<SizeWord>(w); }
    u32 Count() const { return Word() & MAX_COUNT; }
    u32 Spare() const { return Word() >> COUNT_BITS; }
    void SetWord(u32 count, u32 spare) { SetWord(count | (spare << COUNT_BITS)); }
    static u32 Capped(u32 spare) { return spare > MAX_SPARE ? MAX_SPARE : spare; }
    static bool Overflow() {
        ExceptionFonc_Z("Count<262144", "DynArray_Z", 0, "DynArray_Z count overflow");
        return false;
    }

    // The buffer reallocated (or first allocated) to n > 0 elements; null when the heap refused.
    static T* Reallocated(T* buf, u32 n) {
        const size_t bytes = static_cast<size_t>(n) * sizeof(T);
        return static_cast<T*>(buf ? Z_Realloc(buf, bytes, "Anonymous Alloc", TAGS::File, TAGS::ReallocLine)
                                   : Z_Alloc(bytes, "Anonymous Alloc", TAGS::File, TAGS::AllocLine, Alignment));
    }

    // A size word and its buffer, passed and answered by value: the growth code never takes the
    // array's address, so an array that lives in a function can stay in registers while it fills.
    struct Room {
        u32 word;
        T* buf;
    };
    // Room for one more element in a full array (spare 0, so the word is the count): the new word
    // and buffer, or the same ones with spare still 0 when the heap refused or the count is full.
    static Room MakeRoom(u32 c, T* buf) {
        if (c >= MAX_COUNT) {
            Overflow();
            return {c, buf};
        }
        if (const u32 held = HeldBeyond(c, buf)) {
            // The size word could not record all the spare slots (Empty or a keeping SetSize of a
            // large array): the buffer still holds them, so no reallocation is needed.
            return {c | (Capped(held) << COUNT_BITS), buf};
        }
        T* p = Reallocated(buf, c + GROW);
        if (!p) return {c, buf};
        return {c | (Capped(GROW) << COUNT_BITS), p};
    }
    __attribute__((noinline)) static Room MakeRoomOutOfLine(u32 c, T* buf) { return MakeRoom(c, buf); }

    // Makes room for one more element; false when the heap refused it or the count is full.
    bool Grow() {
        if (Spare()) return true;
        const Room r = MakeRoomOutOfLine(Word(), m_Buf);
        SetWord(r.word);
        m_Buf = r.buf;
        return (r.word >> COUNT_BITS) != 0;
    }
    // Slots the buffer really holds beyond c when that is more than the allocator's slack can
    // explain (a block may hold some bytes more than asked: up to the alignment plus 36), else 0.
    // Only a capped spare count leaves such slots (Empty or a keeping SetSize past 16,383 spare,
    // or a growth step above it), and from then until the next reallocation count + spare stays
    // at least 16,383: a full array below that count has none, and the heap is not asked.
    static u32 HeldBeyond(u32 c, const T* buf) {
        if (!buf || c < MAX_SPARE || c * sizeof(T) < kSlackBytes) return 0;
        const u32 bytes = Z_GetUsableSize(buf), used = c * static_cast<u32>(sizeof(T));
        if (bytes <= used + kSlackBytes) return 0;
        return (bytes - used) / static_cast<u32>(sizeof(T));
    }
    static constexpr u32 kSlackBytes = 1024;

    void DestroyRange(u32 from, u32 to) {
        if constexpr (DESTROY != 0)
            for (u32 i = from; i < to; ++i) m_Buf[i].~T();
    }
    void DestroyRangeBackward(u32 from, u32 to) {
        if constexpr (DESTROY != 0)
            for (u32 i = to; i > from; --i) m_Buf[i - 1].~T();
    }

    SizeWord m_Size;
    T* m_Buf;
};
} // namespace DynArrayDetail_Z

template <class T, int GROW, int DESTROY, int CONSTRUCT, int ALIGN>
class DynArray_Z : public DynArrayDetail_Z::DynArrayBase<T, GROW, DESTROY, CONSTRUCT, ALIGN, DynArrayDetail_Z::DynArrayTags> {
    using Base = DynArrayDetail_Z::DynArrayBase<T, GROW, DESTROY, CONSTRUCT, ALIGN, DynArrayDetail_Z::DynArrayTags>;
    using Base::m_Buf;

public:
    RAW_MOVABLE_Z;

    DynArray_Z() = default;
    DynArray_Z(const DynArray_Z& other) : Base() { *this = other; }
    DynArray_Z& operator=(const DynArray_Z& other) {
        if (this == &other) return *this;
        this->Empty();
        this->SetReserve(other.GetSize());
        for (int i = 0; i < other.GetSize(); ++i)
            if (Add(other[i]) < 0) break;
        return *this;
    }

    T& operator[](int i) { return m_Buf[i]; }
    const T& operator[](int i) const { return m_Buf[i]; }

    // Appends a copy; the value may be one of the array's own elements. -1 when out of memory.
    int Add(const T& value) {
        const u32 w = this->Word();
        if (w >= (1u << DynArrayDetail_Z::COUNT_BITS)) [[likely]] {
            // A spare slot: count + 1 and spare - 1 in one step of the size word.
            const u32 c = w & DynArrayDetail_Z::MAX_COUNT;
            if constexpr (CONSTRUCT != 0) ::new (static_cast<void*>(m_Buf + c)) T(value);
            else m_Buf[c] = value;
            this->SetWord(w + 1 - (1u << DynArrayDetail_Z::COUNT_BITS));
            return static_cast<int>(c);
        }
        if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= 16) {
            const typename Base::Room r = AddGrowingCopy(w, m_Buf, value);
            this->SetWord(r.word);
            m_Buf = r.buf;
            return r.word != w ? static_cast<int>(w) : -1;
        } else {
            return AddGrowing(value);
        }
    }
    // Appends a default element (construct 1) or an unconstructed slot. -1 when out of memory.
    int Add() {
        const u32 w = this->Word();
        if (w >> DynArrayDetail_Z::COUNT_BITS) [[likely]] {
            const u32 c = w & DynArrayDetail_Z::MAX_COUNT;
            if constexpr (CONSTRUCT != 0) ::new (static_cast<void*>(m_Buf + c)) T();
            this->SetWord(w + 1 - (1u << DynArrayDetail_Z::COUNT_BITS));
            return static_cast<int>(c);
        }
        if (!this->Grow()) return -1;
        return Add();
    }
    // Opens a slot at index (0..count) holding a default element. False when out of memory.
    bool Insert(int index) {
        const u32 c = this->Count();
        if (!this->Grow()) return false;
        const u32 at = static_cast<u32>(index);
        if (at < c) memmove(static_cast<void*>(m_Buf + at + 1), static_cast<const void*>(m_Buf + at), (c - at) * sizeof(T));
        if constexpr (CONSTRUCT != 0) ::new (static_cast<void*>(m_Buf + at)) T();
        this->SetWord(c + 1, this->Spare() - 1);
        return true;
    }
    // Removes element index (0..count-1), keeping the order of the others.
    void Remove(int index) {
        const u32 c = this->Count();
        const u32 at = static_cast<u32>(index);
        if constexpr (DESTROY != 0) m_Buf[at].~T();
        if (at + 1 < c) memmove(static_cast<void*>(m_Buf + at), static_cast<const void*>(m_Buf + at + 1), (c - at - 1) * sizeof(T));
        const u32 spare = this->Spare() + 1;
        if (spare > DynArrayDetail_Z::MAX_SPARE) {
            this->SetWord(c - 1, this->Spare());
            this->Minimize();
        } else {
            this->SetWord(c - 1, spare);
        }
    }
    // Index of the first element equal to value, or -1.
    int Contains(const T& value) const {
        for (u32 i = 0; i < this->Count(); ++i)
            if (m_Buf[i] == value) return static_cast<int>(i);
        return -1;
    }

private:
    // Add to a full array of w elements, for small plain values: the copy taken by value survives
    // the move. Answers the new word and buffer (the same word when out of memory).
    __attribute__((noinline)) static typename Base::Room AddGrowingCopy(u32 w, T* buf, T value) {
        const typename Base::Room r = Base::MakeRoom(w, buf);
        if (!(r.word >> DynArrayDetail_Z::COUNT_BITS)) return {w, buf};
        if constexpr (CONSTRUCT != 0) ::new (static_cast<void*>(r.buf + w)) T(value);
        else r.buf[w] = value;
        return {r.word + 1 - (1u << DynArrayDetail_Z::COUNT_BITS), r.buf};
    }
    // Add without a spare slot: grows first, keeping track of a value that lives in the buffer.
    __attribute__((noinline)) int AddGrowing(const T& value) {
        const T* p = &value;
        const u32 c = this->Count();
        if (m_Buf && p >= m_Buf && p < m_Buf + c) {
            const size_t own = static_cast<size_t>(p - m_Buf);
            if (!this->Grow()) return -1;
            p = m_Buf + own;
        } else if (!this->Grow()) {
            return -1;
        }
        if constexpr (CONSTRUCT != 0) ::new (static_cast<void*>(m_Buf + c)) T(*p);
        else m_Buf[c] = *p;
        this->SetWord(c + 1, this->Spare() - 1);
        return static_cast<int>(c);
    }
};

template <class P, int GROW, int ALIGN>
class DynPtrArray_Z : public DynArrayDetail_Z::DynArrayBase<P, GROW, 0, 0, ALIGN, DynArrayDetail_Z::DynPtrArrayTags> {
    static_assert(std::is_pointer_v<P>, "DynPtrArray_Z holds pointers");
    using Base = DynArrayDetail_Z::DynArrayBase<P, GROW, 0, 0, ALIGN, DynArrayDetail_Z::DynPtrArrayTags>;
    using Base::m_Buf;

public:
    RAW_MOVABLE_Z;

    DynPtrArray_Z() = default;
    DynPtrArray_Z(const DynPtrArray_Z& other) : Base() { *this = other; }
    DynPtrArray_Z& operator=(const DynPtrArray_Z& other) {
        if (this == &other) return *this;
        const u32 n = other.Count();
        if (n != this->Count()) {
            if (!this->Realloc(static_cast<int>(n))) return *this;
            this->SetWord(n, 0);
        }
        if (n) memcpy(static_cast<void*>(m_Buf), static_cast<const void*>(other.m_Buf), n * sizeof(P));
        return *this;
    }

    unsigned int GetSize() const { return this->Count(); }
    P& operator[](unsigned int i) { return m_Buf[i]; }
    P const& operator[](unsigned int i) const { return m_Buf[i]; }

    // Appends a pointer; -1 (as unsigned) when out of memory.
    unsigned int Add(P const& p) {
        const P value = p;
        const u32 c = this->Count();
        if (!this->Grow()) return ~0u;
        m_Buf[c] = value;
        this->SetWord(c + 1, this->Spare() - 1);
        return c;
    }
    bool SetSize(unsigned int n, bool keepReserve) { return Base::SetSize(static_cast<int>(n), keepReserve); }
    bool SetReserve(unsigned int n) { return Base::SetReserve(static_cast<int>(n)); }
    // Nulls every pointer, keeping the count.
    void Null() {
        for (u32 i = 0; i < this->Count(); ++i) m_Buf[i] = nullptr;
    }
};

// A chain of banks of GROW elements each; an element's address never changes until the chain is
// destroyed. Emptying keeps every bank and buffer for refilling.
template <class T, int GROW, int DESTROY, int CONSTRUCT, int ALIGN> class BnkDynArray_Z {
public:
    using Array = DynArray_Z<T, GROW, DESTROY, CONSTRUCT, ALIGN>;
    struct Bank {
        Bank* Next;
        Array Elements;
    };

    BnkDynArray_Z() : m_First(nullptr) {}
    ~BnkDynArray_Z() {
        while (m_First) {
            Bank* b = m_First;
            m_First = b->Next;
            b->~Bank();
            Z_Free(b);
        }
    }
    BnkDynArray_Z(const BnkDynArray_Z&) = delete;
    BnkDynArray_Z& operator=(const BnkDynArray_Z&) = delete;

    // A new element in the first bank with room; null when out of memory.
    T* Add() {
        long index;
        return AddAt(index, 84);
    }
    // The same, with the element's running number over the chain.
    T* AddRef(long& index) { return AddAt(index, 110); }

    void Empty() {
        for (Bank* b = m_First; b; b = b->Next) b->Elements.Empty();
    }
    int GetSize() const {
        int n = 0;
        for (const Bank* b = m_First; b; b = b->Next) n += b->Elements.GetSize();
        return n;
    }
    // Element by running number (no range check).
    T& operator[](int i) {
        Bank* b = m_First;
        while (i >= b->Elements.GetSize()) {
            i -= b->Elements.GetSize();
            b = b->Next;
        }
        return b->Elements[i];
    }
    int GetNbBanks() const {
        int n = 0;
        for (const Bank* b = m_First; b; b = b->Next) ++n;
        return n;
    }
    // Visits every slot the banks hold, in use or kept spare after Empty, bank by bank.
    template <class F> void ForEachSlot(F&& f) {
        for (Bank* b = m_First; b; b = b->Next) {
            T* p = b->Elements.GetArrayPtr();
            const int n = b->Elements.GetSize() + b->Elements.GetSpare();
            for (int i = 0; i < n; ++i) f(p[i]);
        }
    }

private:
    T* AddAt(long& index, int line) {
        index = 0;
        Bank** link = &m_First;
        for (;;) {
            if (!*link) {
                void* mem = Z_Alloc(sizeof(Bank), "Anonymous New", "BnkDynArray_Z", line, alignof(Bank) > 4 ? alignof(Bank) : 4);
                if (!mem) return nullptr;
                *link = ::new (mem) Bank{nullptr, Array()};
            }
            Bank* b = *link;
            const int n = b->Elements.GetSize();
            if (n == 0 || b->Elements.GetSpare() > 0) {
                const int i = b->Elements.Add();
                if (i < 0) return nullptr;
                index += i;
                return &b->Elements[i];
            }
            index += n;
            link = &b->Next;
        }
    }

    Bank* m_First;
};
