// cSoldierPool: the player's soldiers that a campaign carries from mission to
// mission, each with a key, a name and a status. The pool lives inside a
// campaign state and is stored in the same file as its section
// "SoldierPool": one subsection per soldier, named by its key, holding
// "Name" (text) and "Status" (number).
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cIASection;

class cSoldierPool
{
public:
    static constexpr const char* kSectionName = "SoldierPool";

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

    private:
        CString m_Key;
        CString m_Name;
        int m_Status;
    };

    cSoldierPool() = default;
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
    void Clear() { m_Soldiers.DeleteAll(); }
    int GetCount() const { return m_Soldiers.count; }
    cSoldier& GetAt(int index) const { return *m_Soldiers[index]; }

private:
    tArray<cSoldier*> m_Soldiers; // owned, in file order
};
