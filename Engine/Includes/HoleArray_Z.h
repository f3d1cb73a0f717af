// HoleArray_Z: an array whose slots can be freed and reused without moving the other elements,
// so a slot index identifies its element for as long as it lives. Holes are reused lowest first;
// the slot array only grows when there is no hole. Walk the live elements with FindFirst /
// FindNext in increasing slot order. Get and operator[] do not check that a slot is live.
#pragma once

#include <new>

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"

template <class T, int GROW> class HoleArray_Z {
public:
    RAW_MOVABLE_Z;

    HoleArray_Z() : m_End(0), m_Count(0) {}
    ~HoleArray_Z() { DestroyLive(); }
    HoleArray_Z(const HoleArray_Z&) = delete;
    HoleArray_Z& operator=(const HoleArray_Z&) = delete;

    // Places a copy in the lowest hole or in a new slot; -1 when out of memory.
    s32 Add(const T& value) {
        const s32 hole = m_End > 0 ? m_Used.FindFirstBit(false, 0) : -1;
        if (hole >= 0) {
            ::new (static_cast<void*>(&m_Slots[hole])) T(value);
            return Taken(hole);
        }
        if (!m_Used.SetSize(m_End + 1)) return -1;
        if (m_Slots.Add(value) < 0) {
            m_Used.SetSize(m_End);
            return -1;
        }
        return Appended();
    }
    // The same with a default-constructed element.
    s32 Add() {
        const s32 hole = m_End > 0 ? m_Used.FindFirstBit(false, 0) : -1;
        if (hole >= 0) {
            ::new (static_cast<void*>(&m_Slots[hole])) T();
            return Taken(hole);
        }
        if (!m_Used.SetSize(m_End + 1)) return -1;
        if (m_Slots.Add() < 0) {
            m_Used.SetSize(m_End);
            return -1;
        }
        return Appended();
    }
    // True when a live element was removed; a hole answers false and nothing changes.
    bool Remove(s32 slot) {
        if (slot < 0 || slot >= m_End || !m_Used.GetBit(slot)) return false;
        m_Slots[slot].~T();
        m_Used.ClearBit(slot);
        --m_Count;
        return true;
    }

    // Gives the array exactly n slots: live elements at n or beyond are destroyed, new slots are
    // holes. False when out of memory (nothing changed). New slots are default-constructed by
    // the slot array and later overwritten by Add: T's default must own nothing.
    bool SetEnd(s32 n) {
        if (n < 0) n = 0;
        if (n > m_End && (!m_Used.SetSize(n) || !m_Slots.SetSize(n, false))) {
            m_Used.SetSize(m_End);
            return false;
        }
        for (s32 s = n; s < m_End; ++s) Remove(s);
        if (n < m_End) {
            m_Slots.SetSize(n, false);  // the cut-off slots are holes now: nothing to destroy
            m_Used.SetSize(n);
        }
        for (s32 s = m_End; s < n; ++s) m_Used.ClearBit(s);
        m_End = n;
        return true;
    }

    T& Get(s32 slot) { return m_Slots[slot]; }
    T& operator[](int slot) { return m_Slots[slot]; }
    const T& operator[](int slot) const { return m_Slots[slot]; }
    bool IsLive(s32 slot) const { return slot >= 0 && slot < m_End && m_Used.GetBit(slot); }

    s32 FindFirst() const { return m_End == 0 ? -1 : m_Used.FindFirstBit(true, 0); }
    s32 FindNext(s32 slot) const { return slot + 1 >= m_End ? -1 : m_Used.FindFirstBit(true, slot + 1); }

    s32 GetNbElements() const { return m_Count; }
    s32 GetEnd() const { return m_End; }
    int GetNbSlotsAllocated() const { return m_Slots.GetSize() + m_Slots.GetSpare(); }

    // Cuts off the holes after the last live slot and shrinks the storage; no element moves.
    void Minimize() {
        const s32 last = m_Used.FindLastBit(true, m_Used.GetSize() - 1);
        if (last >= 0) {
            m_End = last + 1;
            m_Slots.SetSize(m_End, false);  // the cut-off slots are holes: nothing to destroy
            m_Used.SetSize(m_End);
            m_Slots.Minimize();
            m_Used.Minimize();
        } else {
            m_Slots.Flush();
            m_Used.Flush();
            m_End = 0;
            m_Count = 0;
        }
    }

private:
    s32 Taken(s32 slot) {
        m_Used.SetBit(slot);
        ++m_Count;
        return slot;
    }
    s32 Appended() {
        m_Used.SetBit(m_End);
        ++m_Count;
        return m_End++;
    }
    void DestroyLive() {
        for (s32 s = FindFirst(); s >= 0; s = FindNext(s)) m_Slots[s].~T();
    }

    // Elements are constructed by the slot array and destroyed here, live slots only.
    DynArray_Z<T, GROW, 0, 1, 4> m_Slots;
    BitArray_Z m_Used;
    s32 m_End;
    s32 m_Count;
};
