/*
 * Moves the soldiers between memory and their section of an inf file. Load and Save handle the
 * file and leave the content to ReadFrom and WriteInto, which work on any parsed tree.
 */
#include "Game/App/SoldierPool.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/InfValues.h"

namespace
{
constexpr const char* kSoldierNameItem = "Name";
constexpr const char* kStatusItem = "Status";
} // namespace

void cSoldierPool::Load(const CString& fileName)
{
    // The file is parsed before ReadFrom clears the pool, so an unreadable file leaves the present
    // soldiers in place.
    const cInfAnalyzer file(fileName, true);
    ReadFrom(*file.GetRoot());
}

void cSoldierPool::Save(const CString& fileName) const
{
    // The existing file is read first, so its other sections are written back along with the pool.
    cInfAnalyzer file(fileName, true);
    WriteInto(*file.GetRoot());
    file.SaveBinaryReplacing(fileName);
}

void cSoldierPool::ReadFrom(const cIASection& root)
{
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
        // Numbers are stored as float, which holds whole values exactly up to 16777216.
        section->AddItem(kStatusItem)->AddNumber(static_cast<float>(soldier->GetStatus()));
    }
}
