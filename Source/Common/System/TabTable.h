// cTabTable: a tab-separated text table read whole into memory.
//
// Mission objectives, the message and speech kits and the interface texts
// are such tables: one row per line, cells separated by TAB, and a first row
// naming the columns. The caller turns each row into its own objects, cell by
// column name, and then drops the table.
//
// Bytes are taken as they are: no trimming, no escapes. A cell ended by a
// TAB that is wrapped in double quotes loses them; the last cell of a line
// keeps its quotes. A line ending in TAB adds no empty last cell. Lines end in
// CR LF or CR, and the end of the file ends the last line. A LF inside a
// line is an ordinary byte of its cell (a line break within a spreadsheet's
// cell), except in a file without any CR, whose lines end in LF.
#pragma once

#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <functional>

class cTabTable
{
public:
    using tColumnMap = tHashMap<int, CString, kDefaultHashBuckets>;

    class cRow
    {
    public:
        explicit cRow(const tColumnMap* columns) : m_Columns(columns) {}

        // The cell of that column, or the empty text when the row is shorter.
        // A name that is not a column throws cItemNotFoundException.
        CString GetCell(const CString& columnName) const;
        // The cell at a column number from 0, or the empty text.
        CString GetCellAt(int column) const;
        int GetCellCount() const { return m_Cells.count; }

    private:
        friend class cTabTable;
        tArray<CString> m_Cells;
        const tColumnMap* m_Columns; // the table's, borrowed
    };

    // Reads the whole file; file errors propagate from the file layer.
    cTabTable(const CString& fileName, bool hasHeader);
    ~cTabTable();

    cTabTable(const cTabTable&) = delete;
    cTabTable& operator=(const cTabTable&) = delete;

    int GetRowCount() const { return m_Rows.count; }
    const cRow* GetRow(int i) const { return m_Rows[i]; }
    // The header's column number of a name (the leftmost when repeated); false when absent.
    bool FindColumn(const CString& name, int& column) const { return m_Columns.Lookup(name, column); }

private:
    class cReader;

    tColumnMap m_Columns;
    tArray<cRow*> m_Rows; // owned
};

// Visits each row of a data table (a tab-separated table with a header row)
// with the table it belongs to. A table that is missing or cannot be read,
// or lacks a column a visit asks for, raises a file error naming the table;
// in the editor form it is told once and the rows visited so far stay.
void ForEachTableRow(const CString& fileName, const std::function<void(const cTabTable& table, int row)>& visit);
