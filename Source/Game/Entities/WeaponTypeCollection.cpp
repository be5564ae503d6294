/*
 * Fills a weapon table from a file through a callback that takes each weapon row, and hands the
 * rows out by name or by index. The table owns its rows, so a load destroys the old ones before it
 * reads. Construction and each clearing draw a number from one shared counter, by which a holder
 * of an old row notices that its pointer is stale.
 */
#include "Game/Entities/WeaponTypeCollection.h"

#include "Common/System/Exception.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/WeaponType.h"

namespace
{
uint32_t g_NextWeaponTableGeneration = 1;
} // namespace

cWeaponTypeCollection::cWeaponTypeCollection()
    : m_Rows(std::make_unique<tArrayMap<cWeaponType*, CString>>()), m_Generation(g_NextWeaponTableGeneration++)
{
}

cWeaponTypeCollection::~cWeaponTypeCollection() { m_Rows->rows.DeleteAll(); }

void cWeaponTypeCollection::DeleteRows()
{
    // DeleteAll frees the row objects; the fresh map then drops the names that led to them.
    m_Rows->rows.DeleteAll();
    m_Rows = std::make_unique<tArrayMap<cWeaponType*, CString>>();
    m_Generation = g_NextWeaponTableGeneration++;
}

void cWeaponTypeCollection::Load(const CString& fileName)
{
    // The old rows go before the file is opened, so a missing file leaves an empty table that
    // already has its new generation.
    DeleteRows();
    ReadTableFile(fileName, true, m_ReadOnly, [&](cObject* object) { return AcceptRow(object); });
}

bool cWeaponTypeCollection::AcceptRow(cObject* object)
{
    auto* row = ObjectCast<cWeaponType>(object);
    if (!row)
        return false;
    // Every value as the file gives it: a projectile count no shot can start
    // is the weapon's to refuse when it fires (Weapon.h), not the table's to
    // change, which would write the designer's file back altered.
    m_Rows->Add(row->GetName(), row);
    return true;
}

void cWeaponTypeCollection::Save(const CString& fileName) const { WriteTableFile(fileName, *this); }

cWeaponType* cWeaponTypeCollection::Find(const CString& name) const { return m_Rows->Get(name); }

cWeaponType* cWeaponTypeCollection::Lookup(const CString& name) const
{
    // Asks for the index first, because Get would throw on an unknown name.
    const int index = m_Rows->IndexOf(name);
    return index < 0 ? nullptr : m_Rows->rows[index];
}

int cWeaponTypeCollection::GetRowCount() const { return m_Rows->rows.count; }

cNamedObject* cWeaponTypeCollection::GetRow(int index) const
{
    return index >= 0 && index < m_Rows->rows.count ? m_Rows->rows[index] : nullptr;
}

CString cWeaponTypeEnumAttribute::GetText() const
{
    CString text;
    const cWeaponTypeCollection* table = GetEntityHost().GetWeaponTypes();
    for (int i = 0; table && i < table->GetRowCount(); ++i)
    {
        text += table->GetRow(i)->GetName();
        text += '|';
    }
    return text;
}
