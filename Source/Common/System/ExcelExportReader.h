// cExcelExportReader: reads back a table saved by cExcelExportWriter (or
// edited in a spreadsheet) and answers its cells by row and column.
//
// The file's first lines are notes (two by default) and are skipped; the
// next line holds the column names, found afterwards without regard to case
// or trailing blanks; every further line ending in CR is a row. The numbers
// of rows and columns are fixed before the cells are read: a TAB at the end
// of the header adds a column named by the empty text, a short line leaves
// its last cells empty, surplus cells are dropped, and a last line without CR
// is not read. Double quotes around a cell are removed; quoted line ends are
// not kept together. A name that is no column gives an empty value.
//
//     cExcelExportReader table("export/vehicles.txt");
//     for (int row = 0; row < table.GetRowCount(); ++row)
//         Apply(table.GetString(row, "name"), table.GetFloat(row, "speed"));
#pragma once

#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

// The note lines that precede the header.
inline constexpr int kExportNoteLines = 2;

class cExcelExportReader
{
public:
    // Loads the file, skipping the two note lines; throws the file layer's
    // exceptions for a file that cannot be read or is empty, and cException
    // for one that would make an unreasonably large table.
    explicit cExcelExportReader(const CString& fileName);
    virtual ~cExcelExportReader();
    cExcelExportReader(const cExcelExportReader&) = delete;
    cExcelExportReader& operator=(const cExcelExportReader&) = delete;

    // Replaces everything with the file's table after `linesToSkip` lines.
    void Load(const CString& fileName, int linesToSkip);

    // The column of that name (lower-cased for the look-up); -1 if none.
    int GetColumnIndex(const CString& name) const;

    // Rows count from 0 after the header; rows and columns must lie within
    // the counts below.
    CString GetString(int row, int column) const;
    int GetInt(int row, int column) const;
    float GetFloat(int row, int column) const;
    // False for an empty cell and for "no" in any case; true otherwise.
    bool GetBool(int row, int column) const;
    // By name: a name that is no column gives "", 0, 0.0 or false.
    CString GetString(int row, const CString& name) const;
    int GetInt(int row, const CString& name) const;
    float GetFloat(int row, const CString& name) const;
    bool GetBool(int row, const CString& name) const;

    int GetRowCount() const { return m_RowCount; }
    int GetColumnCount() const { return m_ColumnCount; }
    const CString& GetFileName() const { return m_FileName; }

private:
    int CountLines() const;
    int CountTabsOnLine() const;
    // Bytes from the read position up to the next TAB, CR or the end.
    CString ReadCell() const;
    // Moves to the next CR (or TAB too, when `atTab` is set), or the end.
    void SkipToDelimiter(bool atTab);
    void Advance(int bytes);
    void ReadHeader();
    void ReadRows();
    void StripQuotes();

    CString m_FileName;
    const char* m_Text = nullptr; // the file while it loads
    int m_Length = 0;
    int m_Position = 0;
    tArray<CString> m_Cells; // row-major: row * column count + column
    int m_ColumnCount = 0;
    int m_RowCount = 0;
    tHashMap<int, CString, 251> m_ColumnIndex; // lower-cased name to column
};
