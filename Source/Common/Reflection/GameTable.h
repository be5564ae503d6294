// The machinery of the game-logic tables: rows of reflected objects read
// from one .inf file, found by position or by key, shown and edited in the
// editor's table windows through cObjectRowInterface, and written back when
// the file is writable.
//
// A table file is a list of object sections, one per row in row order
// («NAME : CLASSNAME» holding the row's properties). Each row class names its
// key with GetTableKey; a key given twice makes two rows and a key lookup
// finds the first.
//
//     class cTerrainTable : public tGameTable<cTerrainTableEntry, int> { ... };
//     table.Load("Inf\\Gamelogic\\TerrainTable.inf");
//     cTerrainTableEntry* entry = table.Find(3);
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/ArrayMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

class cNamedObject;

// What a row field's getter returns: a number by value, anything else (a
// text) by reference, so that code reading rows on every shot copies nothing.
template <class T>
using tRowFieldValue = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

// A plain value of a row with its getter and setter, for the row's property
// declaration: VANTREL_ROW_FIELD(float, DefenceModifier, 1.0f) gives
// GetDefenceModifier, SetDefenceModifier and the field. Leaves the access at private.
#define VANTREL_ROW_FIELD(Type, Name, Default)                                                                         \
public:                                                                                                                \
    tRowFieldValue<Type> Get##Name() const { return m_##Name; }                                                        \
    void Set##Name(Type value) { m_##Name = value; }                                                                   \
                                                                                                                       \
private:                                                                                                               \
    Type m_##Name = Default

// What the editor's table windows see of a table.
class cObjectRowInterface
{
public:
    virtual int GetRowCount() const = 0;
    // The row at a position; null outside the table.
    virtual cNamedObject* GetRow(int index) const = 0;
    virtual bool& GetReadOnly() = 0;
    // Adds a new row; the row count after adding, 0 when the table cannot grow.
    virtual int AddRow() = 0;
    virtual ~cObjectRowInterface() = default;
};

// The value of an object's int property of that name (a unit's "XP" or
// "Activity"); 0 when its class has no such property.
int ReadIntProperty(const cObject* object, const char* name);

// Whether the file carries the read-only attribute or this process may not write it.
bool IsFileReadOnly(const CString& fileName);

// Reads each root section of a table file as an object and offers it to
// `accept`; an object it refuses (a row of another class) is deleted.
// Numbers beyond the int range give the nearest end of it. `readOnly` takes
// the file's attribute. A missing file reads nothing and answers false;
// when `missingIsError` it also raises cFileNotFoundException (the file's
// name), in the editor form told once instead, and no save puts a file in
// its place (cUnreadFiles). A section of a class this program does not have
// is skipped after the serializer's box, and the other rows are read
// (ReadDataFile). A file that cannot be parsed, holds a node the serializer
// drops for a fault of the file or a section `accept` refuses is a broken
// data file (ReadDataFile): raised in play; in the editor form told once,
// with the rows read kept and the file kept from being written over.
bool ReadTableFile(const CString& fileName, bool missingIsError, bool& readOnly,
                   const std::function<bool(cObject*)>& accept);
// Writes every row of the table, in order, under its own name; an existing
// file is kept as its ".back" copy. A file that holds those bytes already,
// or could not be read in this run (cUnreadFiles), is not written.
void WriteTableFile(const CString& fileName, const cObjectRowInterface& table);
// A number no table has had yet (the first is 1).
uint64_t NextGameTableGeneration();

template <class Row, class Key>
class tGameTable : public cObjectRowInterface
{
public:
    using tRows = tArrayMap<Row*, Key>;

    explicit tGameTable(bool readOnly, bool missingFileIsError = true)
        : readOnly(readOnly), m_MissingFileIsError(missingFileIsError)
    {
    }
    tGameTable(const tGameTable&) = delete;
    tGameTable& operator=(const tGameTable&) = delete;
    ~tGameTable() override { m_Rows->rows.DeleteAll(); }

    // Replaces the rows with those of the file (the old ones are deleted).
    void Load(const CString& fileName)
    {
        m_Rows->rows.DeleteAll();
        m_Rows = std::make_unique<tRows>();
        m_Generation = NextGameTableGeneration();
        ReadTableFile(fileName, m_MissingFileIsError, readOnly, [this](cObject* object) {
            Row* row = ObjectCast<Row>(object);
            if (row)
                m_Rows->Add(row->GetTableKey(), row);
            return row != nullptr;
        });
    }
    void Save(const CString& fileName) const { WriteTableFile(fileName, *this); }

    int GetRowCount() const override { return m_Rows->rows.count; }
    cNamedObject* GetRow(int index) const override { return RowAt(index); }
    bool& GetReadOnly() override { return readOnly; }
    int AddRow() override { return 0; }

    // The row at a position; null outside the table.
    Row* RowAt(int index) const
    {
        return index >= 0 && index < m_Rows->rows.count ? m_Rows->rows[index] : nullptr;
    }
    // The first row of the key; throws cItemNotFoundException when none has it.
    Row* Get(const Key& key) const { return m_Rows->Get(key); }
    // The first row of the key, or null.
    Row* Find(const Key& key) const { return RowAt(m_Rows->IndexOf(key)); }
    const tRows& GetRows() const { return *m_Rows; }
    // Differs between any two tables and between a table before and after a
    // Load or an appended row, so that a holder of a row found in it can
    // tell whether the row still exists and is still the one its key finds.
    // Editing a row's key field does not change what a key finds.
    uint64_t GetGeneration() const { return m_Generation; }

    bool readOnly;

protected:
    // Appends a row under its key; the table owns it from now on.
    int AddRowObject(Row* row)
    {
        m_Generation = NextGameTableGeneration();
        return m_Rows->Add(row->GetTableKey(), row);
    }

private:
    std::unique_ptr<tRows> m_Rows = std::make_unique<tRows>();
    uint64_t m_Generation = NextGameTableGeneration();
    bool m_MissingFileIsError;
};

// A row of a table found by key and kept: it is looked up again only when
// the key or the table's generation differs from the last lookup, so a
// lookup made on every shot costs two comparisons while nothing changed.
template <class Row, class Key>
class tKeptRow
{
public:
    // The table's first row of the key. A key no row has throws the
    // table's cItemNotFoundException at the lookup that meets it and
    // gives null until the key or the table changes: a fault met on every
    // shot is raised once, not on every shot.
    const Row* Get(const tGameTable<Row, Key>& table, const Key& key)
    {
        if (table.GetGeneration() != m_Generation || !(key == m_Key))
        {
            m_Row = nullptr;
            m_Key = key;
            m_Generation = table.GetGeneration();
            m_Row = table.Get(key);
        }
        return m_Row;
    }

private:
    const Row* m_Row = nullptr; // the table's
    Key m_Key{};
    uint64_t m_Generation = 0; // no table has generation 0
};
