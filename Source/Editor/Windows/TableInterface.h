// cTableInterface: what the table editor shows, a grid of cells with a
// header row, through thirteen questions; cObjectTableInterface answers
// them for a game-logic table of reflected rows: one column per text,
// Boolean, integer, float or keyframed property of the row class (base
// classes first), one row per table row. Edited text that does not convert
// to the property's type leaves the value as it was; a text the table's
// file could not hold is refused in a box and leaves it too.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>
#include <vector>

class cClass;
class cObject;
class cObjectKeyframer;
class cObjectRowInterface;
class cProperty;

class cTableInterface
{
public:
    virtual bool IsReadOnly() const = 0;
    virtual int GetColumnCount() const = 0;
    // Rows with the header row.
    virtual int GetRowCount() const = 0;
    virtual CString GetCellValue(int column, int row) const = 0;
    virtual void SetCellValue(int column, int row, const CString& value) = 0;
    virtual bool HasValueList(int column, int row) const = 0;
    // The drop-down's items: "#value;text" entries joined by "|".
    virtual CString GetValueList(int column, int row) const = 0;
    virtual bool IsCellEditable(int column, int row) const = 0;
    virtual int GetFixedRowCount() const = 0;
    virtual int GetFixedColumnCount() const = 0;
    virtual bool HasEditorButton(int column, int row) const = 0;
    virtual void OpenCellEditor(int column, int row) = 0;
    virtual void AddNewItem() = 0;
    virtual ~cTableInterface() = default;
};

class cObjectTableInterface : public cTableInterface
{
public:
    cObjectTableInterface();
    ~cObjectTableInterface() override;

    // Points the interface at a table of rows of that class (null: none).
    void SetTable(cClass* rowClass, cObjectRowInterface* table);
    // The row class's shown properties, base classes first.
    void CollectColumns();
    const std::vector<CString>& GetColumnNames() const { return m_ColumnNames; }
    cObjectKeyframer* GetKeyframer() const { return m_Keyframer.get(); }

    bool IsReadOnly() const override;
    int GetColumnCount() const override { return static_cast<int>(m_ColumnNames.size()); }
    int GetRowCount() const override { return m_RowCount; }
    CString GetCellValue(int column, int row) const override;
    void SetCellValue(int column, int row, const CString& value) override;
    bool HasValueList(int column, int row) const override;
    CString GetValueList(int column, int row) const override;
    bool IsCellEditable(int column, int row) const override;
    int GetFixedRowCount() const override { return 1; }
    int GetFixedColumnCount() const override { return 1; }
    bool HasEditorButton(int column, int row) const override;
    void OpenCellEditor(int column, int row) override;
    void AddNewItem() override;

private:
    // The row's object and the column's property of a valid cell; false otherwise.
    bool Cell(int column, int row, cObject*& object, const cProperty*& property) const;

    int m_RowCount = 1;
    cClass* m_RowClass = nullptr;
    cObjectRowInterface* m_Table = nullptr;
    std::vector<CString> m_ColumnNames;
    std::unique_ptr<cObjectKeyframer> m_Keyframer;
};
