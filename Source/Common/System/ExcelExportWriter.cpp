/*
 * Builds a table of texts in memory and saves it in one go as tab-separated text. The typed
 * setters format their value and end in the SetString that takes a column number, which grows the
 * table through EnsureCell before it stores; the setters by title first look up the column number.
 * Rows may differ in length until SetRowCount evens them out. Save joins notes, titles and cells
 * into one string and leaves the table as it was.
 */
#include "Common/System/ExcelExportWriter.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"

namespace
{
// Grows `array` to `n` entries, each new one emptied: the array keeps old
// values in slots beyond its count.
template <class T>
void GrowEmpty(tArray<T>& array, int n)
{
    const int old = array.GetCount();
    array.SetCount(n);
    for (int i = old; i < n; ++i)
        array[i] = T();
}

// A text holding a line feed is quoted, so a spreadsheet keeps it in one cell.
CString CellText(const CString& value)
{
    if (value.Find('\n') < 0)
        return value;
    CString quoted;
    quoted.Format("\"%s\"", value.GetString());
    return quoted;
}
} // namespace

cExcelExportWriter::~cExcelExportWriter()
{
    m_Rows.Free();
    m_Columns.Free();
}

int cExcelExportWriter::AddColumn(const CString& title)
{
    return m_Columns.Add(title);
}

int cExcelExportWriter::GetColumnIndex(const CString& title) const
{
    for (int i = 0; i < m_Columns.GetCount(); ++i)
        if (m_Columns[i].GetLength() == title.GetLength() && m_Columns[i].Compare(title) == 0)
            return i;
    throw cColumnNotFoundException(title);
}

void cExcelExportWriter::SetRowCount(int n)
{
    const int old = m_Rows.GetCount();
    m_Rows.SetCount(n);
    // Old rows are visited too, as they may differ in length: with 3 columns, a row of 1 cell
    // gains two empty ones and a row of 5 is cut to 3.
    for (int i = 0; i < n; ++i)
    {
        // A reused slot may still hold the cells of a dropped row, which GrowEmpty would keep.
        if (i >= old)
            m_Rows[i] = tArray<CString>();
        GrowEmpty(m_Rows[i], m_Columns.GetCount());
    }
}

void cExcelExportWriter::EnsureCell(int row, int column)
{
    while (row >= m_Rows.GetCount())
        m_Rows.Add(tArray<CString>());
    tArray<CString>& cells = m_Rows[row];
    while (column >= cells.GetCount())
        cells.Add(CString());
}

void cExcelExportWriter::SetString(int row, int column, const CString& value)
{
    EnsureCell(row, column);
    m_Rows[row][column] = CellText(value);
}

void cExcelExportWriter::SetBool(int row, int column, bool value)
{
    SetString(row, column, value ? kExportTrue : kExportFalse);
}

void cExcelExportWriter::SetFloat(int row, int column, float value)
{
    CString text;
    // Six decimals are written, so 12.5 becomes "12.500000".
    text.Format("%f", static_cast<double>(value));
    SetString(row, column, text);
}

void cExcelExportWriter::SetInt(int row, int column, int value)
{
    CString text;
    text.Format("%d", value);
    SetString(row, column, text);
}

void cExcelExportWriter::SetString(int row, const CString& title, const CString& value)
{
    SetString(row, GetColumnIndex(title), value);
}

void cExcelExportWriter::SetBool(int row, const CString& title, bool value)
{
    SetBool(row, GetColumnIndex(title), value);
}

void cExcelExportWriter::SetFloat(int row, const CString& title, float value)
{
    SetFloat(row, GetColumnIndex(title), value);
}

void cExcelExportWriter::SetInt(int row, const CString& title, int value)
{
    SetInt(row, GetColumnIndex(title), value);
}

void cExcelExportWriter::Save(const CString& fileName) const
{
    CString text = CString(kExportNoteLine1) + "\n" + kExportNoteLine2 + "\n";
    for (const CString& title : m_Columns)
        text += title + "\t";
    text += "\n";
    for (const tArray<CString>& row : m_Rows)
    {
        for (const CString& cell : row)
            text += cell + "\t";
        text += "\n";
    }
    // Lines are joined with a bare LF and expanded here in one pass, so a line feed inside a
    // quoted cell becomes CR LF as well.
    text.Replace("\n", "\r\n");
    cFile file;
    // Opened without a backup copy of the file it replaces. The explicit Close matters, because
    // the destructor reports no failure.
    file.Open(fileName, kFileWrite, true, false);
    file.Write(text.GetString(), text.GetLength());
    file.Close();
}
