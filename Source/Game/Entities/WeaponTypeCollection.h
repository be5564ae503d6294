// cWeaponTypeCollection: the game's weapon table, every cWeaponType in file
// order found by name, loaded once at start-up from
// Inf\Gamelogic\WeaponTypes.inf and written back by the editor's table save
// unless the file is read-only. The editor's table windows list and edit the
// rows in place through cObjectRowInterface.
//
// A load replaces every row. Weapons keep the row they found (Weapon.h), so
// each load takes a new generation number; a weapon whose row comes from an
// older generation looks it up again.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/GameTable.h"
#include "Common/System/ArrayMap.h"

#include <cstdint>
#include <memory>

class cWeaponType;

class cWeaponTypeCollection : public cObjectRowInterface
{
public:
    static constexpr const char* kFileName = "Inf\\Gamelogic\\WeaponTypes.inf";

    cWeaponTypeCollection();
    ~cWeaponTypeCollection() override;
    cWeaponTypeCollection(const cWeaponTypeCollection&) = delete;
    cWeaponTypeCollection& operator=(const cWeaponTypeCollection&) = delete;

    // Replaces the rows with those of the file; the read-only flag follows
    // whether the file may be written. A missing file throws
    // cFileNotFoundException naming it. A row name given twice gives two
    // rows, of which Find answers the first. Every row is kept, whatever its
    // name: the section label is only a label, the row's "Name" item gives
    // the name back. Every value is kept as the file gives it.
    void Load(const CString& fileName);
    // Writes every row in order; a file that already holds those bytes is
    // left untouched.
    void Save(const CString& fileName) const;
    // The row of that name; throws cItemNotFoundException when none has it.
    cWeaponType* Find(const CString& name) const;
    // The row of that name, or null.
    cWeaponType* Lookup(const CString& name) const;
    // Taken anew by every load (and by construction), unique over all collections.
    uint32_t GetGeneration() const { return m_Generation; }

    int GetRowCount() const override;
    cNamedObject* GetRow(int index) const override;
    bool& GetReadOnly() override { return m_ReadOnly; }
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    // Rows are added only by a load.
    int AddRow() override { return 0; }

private:
    void DeleteRows();
    // Takes a row read from the file; false refuses an object that is no
    // weapon type.
    bool AcceptRow(cObject* object);

    std::unique_ptr<tArrayMap<cWeaponType*, CString>> m_Rows; // owned rows
    bool m_ReadOnly = true;
    uint32_t m_Generation;
};

// The names of the rows of the game's weapon table, each followed by "|"
// ("A|B|"); the empty text without a table or rows.
class cWeaponTypeEnumAttribute : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
