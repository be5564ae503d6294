// cExcelExportWriter: a rectangular table of texts saved as tab-separated
// text for a spreadsheet.
//
// Cells are set by row and column (or column title) as text, flag, float or
// integer; rows grow as cells are set. The saved file opens with two note
// lines for the person editing it, then the titles, then one line per row;
// every title and cell is followed by a TAB, and every line ends CR LF.
// cExcelExportReader reads such a file back.
//
//     cExcelExportWriter writer;
//     writer.AddColumn("Name");
//     writer.AddColumn("Speed");
//     writer.SetString(0, "Name", "Jeep");
//     writer.SetFloat(0, "Speed", 12.5f);
//     writer.Save("export/vehicles.txt");
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

// The two lines before the titles.
inline constexpr const char* kExportNoteLine1 = "Keep the first two lines";
inline constexpr const char* kExportNoteLine2 = "Before titles!";
// Flag cells.
inline constexpr const char* kExportTrue = "YES";
inline constexpr const char* kExportFalse = "NO";

class cExcelExportWriter
{
public:
    cExcelExportWriter() = default;
    virtual ~cExcelExportWriter();
    cExcelExportWriter(const cExcelExportWriter&) = delete;
    cExcelExportWriter& operator=(const cExcelExportWriter&) = delete;

    // Appends a title (a repeated title is a second column); returns its column.
    int AddColumn(const CString& title);
    // The first column of exactly that title (case counts); throws
    // cColumnNotFoundException with the title.
    int GetColumnIndex(const CString& title) const;

    // Exactly n rows, each with exactly one cell per column.
    void SetRowCount(int n);
    // Adds empty rows and cells until (row, column) exists.
    void EnsureCell(int row, int column);

    void SetString(int row, int column, const CString& value);
    void SetBool(int row, int column, bool value);
    void SetFloat(int row, int column, float value);
    void SetInt(int row, int column, int value);
    // By title: a title that is no column throws and stores nothing.
    void SetString(int row, const CString& title, const CString& value);
    void SetBool(int row, const CString& title, bool value);
    void SetFloat(int row, const CString& title, float value);
    void SetInt(int row, const CString& title, int value);

    // Writes the file, truncating an existing one; throws the file layer's exceptions.
    void Save(const CString& fileName) const;

    int GetRowCount() const { return m_Rows.GetCount(); }
    int GetColumnCount() const { return m_Columns.GetCount(); }
    // The cells of a row (as many as it holds).
    const tArray<CString>& GetRow(int row) const { return m_Rows[row]; }

private:
    tArray<CString> m_Columns;
    tArray<tArray<CString>> m_Rows;
};
