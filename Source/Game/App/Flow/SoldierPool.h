// cSoldierPool: the player's soldiers that a campaign carries from mission to
// mission, each with a key, a name and a status. The pool lives inside a
// campaign state and is stored in the same file as its section
// "SoldierPool": one subsection per soldier, named by its key, holding
// "Name" (text) and "Status" (number).
//
// In a mission the pool is the roster units take their names from: every
// soldier is an entry of the kind "Rifleman", available while it has not
// died (Status 2) and no unit holds it. Holds are a run-time mark, never
// saved. Each emptying of the pool starts a new generation, so a unit still
// holding an entry of the pool as it was cannot reach a soldier loaded since.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cIASection;

class cSoldierPool
{
public:
    static constexpr const char* kSectionName = "SoldierPool";
    static constexpr const char* kEntryKind = "Rifleman";
    static constexpr int kSurvived = 1;
    static constexpr int kDied = 2;

    class cSoldier
    {
    public:
        cSoldier(const CString& key, const CString& name, int status) : m_Key(key), m_Name(name), m_Status(status) {}
        virtual ~cSoldier() = default;

        const CString& GetKey() const { return m_Key; }
        const CString& GetName() const { return m_Name; }
        int GetStatus() const { return m_Status; }
        virtual void SetName(const CString& name) { m_Name = name; }
        virtual CString& GetNameRef() { return m_Name; }
        virtual void SetStatus(int status) { m_Status = status; }
        virtual int& GetStatusRef() { return m_Status; }
        bool IsHeld() const { return m_Held; }
        void SetHeld(bool held) { m_Held = held; }

    private:
        CString m_Key;
        CString m_Name;
        int m_Status;
        bool m_Held = false;
    };

    cSoldierPool() : m_Generation(NextGeneration()) {}
    ~cSoldierPool() { Clear(); }
    cSoldierPool(const cSoldierPool&) = delete;
    cSoldierPool& operator=(const cSoldierPool&) = delete;

    // Replaces the soldiers with those of the file's section; a file without
    // the section empties the pool. An unreadable file throws the reader's error.
    void Load(const CString& fileName);
    // Adds the soldiers to the file's section (made when missing) and writes
    // the file back in the binary form, replacing it in one step.
    void Save(const CString& fileName) const;

    // The same on a parsed tree's root.
    void ReadFrom(const cIASection& root);
    void WriteInto(cIASection& root) const;

    void Add(const CString& key, const CString& name, int status) { m_Soldiers.Add(new cSoldier(key, name, status)); }
    void Clear();
    int GetCount() const { return m_Soldiers.count; }
    cSoldier& GetAt(int index) const { return *m_Soldiers[index]; }

    // The roster search: from the cursor, the first available entry of the
    // kind is held and its index returned, and the cursor moves after it;
    // reaching the end puts the cursor back at the start and finds nothing
    // (-1), so the next search starts over.
    int TakeNext(const CString& kind);
    // The entry taken under that generation gets the fate as its Status and
    // is let go; a hold of an earlier generation or out of range does nothing.
    void Release(uint64_t generation, int index, int fate);
    uint64_t GetGeneration() const { return m_Generation; }
    int GetCursor() const { return m_Cursor; }

private:
    // Unique across all pools of the run, so a deleted pool's holds never
    // match a new pool either.
    static uint64_t NextGeneration();

    tArray<cSoldier*> m_Soldiers; // owned, in file order
    uint64_t m_Generation;
    int m_Cursor = 0;
};
