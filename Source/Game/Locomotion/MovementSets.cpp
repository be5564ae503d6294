/*
 * Keeps named lists of movement names, offers the names of the lists to the editor and moves them
 * to and from a data file. LoadMovementSets hands the caller an object it owns; Install then makes
 * that object reachable for cMovementSetEnum, which reads it whenever its text is asked for.
 * Lookups by set name go to the object itself and do not need it installed.
 */
#include "Game/Locomotion/MovementSets.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/DataObjectFile.h"
#include "Game/Locomotion/MovementCollection.h"

namespace
{
constexpr const char* kMovementSetsName = "Movement Sets";

// Borrowed: Install stores the pointer and nothing else, so the owner has to replace it before the
// sets are destroyed.
cMovementSets* g_InstalledMovementSets = nullptr;
} // namespace

IMPLEMENT_CLASS(cMovementSet);
IMPLEMENT_CLASS(cMovementSets);

void cMovementSet::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("Name"));
    c.AddProperty("Movements", &cMovementSet::GetMovements, &cMovementSet::SetMovements)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(&cMovementListDescriptor::Instance(), true));
}

cMovementSets::cMovementSets() { SetName(kMovementSetsName); }

void cMovementSets::DeclareClass(cClass1& c)
{
    c.AddProperty("Sets", &cMovementSets::GetCount, &cMovementSets::GetAt, &cMovementSets::InsertAt,
                  &cMovementSets::RemoveAt, &cMovementSets::SwapAt)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cMovementSet::GetStaticClass()));
}

CString cMovementSets::GetMovements(const CString& setName) const
{
    for (const cMovementSet* set : m_Sets)
        if (set->GetName() == setName)
            return set->GetMovements();
    return CString();
}

cMovementSets* cMovementSets::GetInstalled() { return g_InstalledMovementSets; }

void cMovementSets::Install(cMovementSets* sets) { g_InstalledMovementSets = sets; }

CString cMovementSetEnum::GetText() const
{
    CString text;
    // Sets named Scout and Guard give "Scout;Scout|Guard;Guard|"; with nothing installed the text
    // stays empty.
    if (const cMovementSets* sets = cMovementSets::GetInstalled())
        for (int i = 0; i < sets->GetCount(); ++i)
            text += sets->GetAt(i)->GetName() + ";" + sets->GetAt(i)->GetName() + "|";
    return text;
}

std::unique_ptr<cMovementSets> LoadMovementSets(const CString& fileName)
{
    // The game starts without the sets the designer mistyped the class of.
    std::unique_ptr<cMovementSets> sets = ReadDataObject<cMovementSets>(fileName, eUnknownFirstClass::eNothing);
    // A null result becomes an empty object, so callers need no null check.
    return sets ? std::move(sets) : std::make_unique<cMovementSets>();
}

void SaveMovementSets(cMovementSets& sets, const CString& fileName) { WriteDataObjectFile(sets, fileName); }
