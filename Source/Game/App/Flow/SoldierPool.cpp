/*
 * Units borrow soldiers by index and hand them back with the generation they were taken under;
 * Clear changes that number, so an old index is ignored after a reload. Loading and saving by file
 * name only wrap the functions that work on a parsed tree, which a caller with its own tree can
 * use directly.
 */
#include "Game/App/Flow/SoldierPool.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/Flow/InfValues.h"

namespace
{
constexpr const char* kSoldierNameItem = "Name";
constexpr const char* kStatusItem = "Status";
} // namespace

uint64_t cSoldierPool::NextGeneration()
{
    static uint64_t s_LastGeneration = 0;
    return ++s_LastGeneration;
}

void cSoldierPool::Clear()
{
    m_Soldiers.DeleteAll();
    m_Generation = NextGeneration();
    m_Cursor = 0;
}

int cSoldierPool::TakeNext(const CString& kind)
{
    if (kind != kEntryKind)
        return -1;
    // With three free soldiers, the second dead, successive calls from cursor 0 return 0, 2 and
    // -1, and the last one puts the cursor back to 0.
    for (int i = m_Cursor; i < m_Soldiers.count; ++i)
    {
        cSoldier& soldier = *m_Soldiers[i];
        if (soldier.GetStatus() != kDied && !soldier.IsHeld())
        {
            soldier.SetHeld(true);
            m_Cursor = i + 1;
            return i;
        }
    }
    m_Cursor = 0;
    return -1;
}

void cSoldierPool::Release(uint64_t generation, int index, int fate)
{
    // The range test alone is not enough: after a reload an old index may be in range yet name
    // another soldier.
    if (generation != m_Generation || index < 0 || index >= m_Soldiers.count)
        return;
    m_Soldiers[index]->SetStatus(fate);
    m_Soldiers[index]->SetHeld(false);
}

void cSoldierPool::Load(const CString& fileName)
{
    const cInfAnalyzer file(fileName, true);
    ReadFrom(*file.GetRoot());
}

void cSoldierPool::Save(const CString& fileName) const
{
    // The existing file is parsed first so that its other sections are written back along with the
    // pool.
    cInfAnalyzer file(fileName, true);
    WriteInto(*file.GetRoot());
    file.SaveBinaryReplacing(fileName);
}

void cSoldierPool::ReadFrom(const cIASection& root)
{
    // Emptied before the section lookup, so earlier holds turn stale even when the section is
    // missing.
    Clear();
    const cIASection* pool = root.GetSection(kSectionName);
    if (!pool)
        return;
    for (int i = 0; i < pool->GetSectionCount(); ++i)
    {
        const cIASection& soldier = *pool->GetSectionAt(i);
        Add(soldier.GetName(), ReadItemText(soldier, kSoldierNameItem), ReadItemInt(soldier, kStatusItem));
    }
}

void cSoldierPool::WriteInto(cIASection& root) const
{
    cIASection* pool = root.GetSection(kSectionName);
    if (!pool)
        pool = root.AddSection(kSectionName);
    for (const cSoldier* soldier : m_Soldiers)
    {
        cIASection* section = pool->AddSection(soldier->GetKey());
        section->AddItem(kSoldierNameItem)->AddString(soldier->GetName());
        section->AddItem(kStatusItem)->AddNumber(static_cast<float>(soldier->GetStatus()));
    }
}
