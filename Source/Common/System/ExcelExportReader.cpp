/*
 * Turns a tab-separated text export into a flat array of text cells, row after row, with an index
 * from lower-cased column names to column numbers. Load drives one cursor through the file: it
 * skips the note lines, sizes the table from the bytes ahead, then reads the header and the rows,
 * so the steps depend on their order. Numbers and truth values are converted from the text at each
 * query.
 */
#include "Common/System/ExcelExportReader.h"

#include "Common/System/DecimalNumber.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/StringUtils.h"

#include <cstdint>
#include <memory>

namespace
{
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';
constexpr char kQuote = '"';
constexpr const char* kFalseText = "NO";
// The most cells a table may have. Rows and columns are counted from CR and
// TAB bytes, so a small hostile file could otherwise ask for billions.
constexpr int64_t kMaxCells = 16 * 1024 * 1024;
} // namespace

cExcelExportReader::cExcelExportReader(const CString& fileName)
{
    Load(fileName, kExportNoteLines);
}

cExcelExportReader::~cExcelExportReader()
{
    m_Cells.Free();
}

void cExcelExportReader::Load(const CString& fileName, int linesToSkip)
{
    m_FileName = fileName;
    m_ColumnIndex.RemoveAll();
    m_Cells.Free();
    // Free leaves count and capacity at -1; the fresh array puts them back to 0, so a load that
    // fails below leaves an empty table.
    m_Cells = tArray<CString>();
    m_RowCount = m_ColumnCount = 0;

    std::unique_ptr<char[]> block;
    m_Length = LoadFileWithSize(fileName, block, true);
    m_Text = block.get();
    m_Position = 0;
    for (int i = 0; i < linesToSkip; ++i)
    {
        SkipToDelimiter(false);
        if (m_Position < m_Length && m_Text[m_Position] == kCr)
            Advance(2);
    }
    // A file too short for its header and a row has no rows.
    const int rows = CountLines() - linesToSkip - 1;
    // CR bytes count the lines: with 2 lines skipped and 5 CRs, 5 - 2 - 1 leaves 2 rows.
    m_RowCount = rows > 0 ? rows : 0;
    // The cursor stands on the header line here, so 3 tabs in the header make 4 columns.
    m_ColumnCount = CountTabsOnLine() + 1;
    if (static_cast<int64_t>(m_RowCount) * m_ColumnCount > kMaxCells)
    {
        m_RowCount = m_ColumnCount = 0;
        throw cException(fileName + ": too many rows and columns for a table", kSimpleExceptionKind);
    }
    m_Cells.SetCount(m_RowCount * m_ColumnCount);
    ReadHeader();
    ReadRows();
    StripQuotes();
    // The block frees the text when Load returns, so no pointer to it may stay.
    m_Text = nullptr;
    m_Length = m_Position = 0;
}

int cExcelExportReader::CountLines() const
{
    int lines = 0;
    for (int i = 0; i < m_Length; ++i)
        lines += m_Text[i] == kCr;
    return lines;
}

int cExcelExportReader::CountTabsOnLine() const
{
    int tabs = 0;
    for (int i = m_Position; i < m_Length && m_Text[i] != kCr; ++i)
        tabs += m_Text[i] == kTab;
    return tabs;
}

CString cExcelExportReader::ReadCell() const
{
    int end = m_Position;
    while (end < m_Length && m_Text[end] != kTab && m_Text[end] != kCr)
        ++end;
    return CString(m_Text + m_Position, end - m_Position);
}

void cExcelExportReader::SkipToDelimiter(bool atTab)
{
    while (m_Position < m_Length && m_Text[m_Position] != kCr && !(atTab && m_Text[m_Position] == kTab))
        ++m_Position;
}

// The read position never passes the end, also when a CR is the last byte.
void cExcelExportReader::Advance(int bytes)
{
    m_Position = m_Position + bytes < m_Length ? m_Position + bytes : m_Length;
}

void cExcelExportReader::ReadHeader()
{
    for (int column = 0; column < m_ColumnCount; ++column)
    {
        CString name = ToLower(ReadCell());
        name.TrimRight();
        m_ColumnIndex.Add(name, column);
        SkipToDelimiter(true);
        // After the last name this step passes the CR and the check below passes the LF, which
        // leaves the cursor on the first row.
        Advance(1);
        if (m_Position < m_Length && m_Text[m_Position] == kLf)
            Advance(1);
    }
}

void cExcelExportReader::ReadRows()
{
    for (int row = 0; row < m_RowCount; ++row)
    {
        for (int column = 0; column < m_ColumnCount; ++column)
        {
            m_Cells[row * m_ColumnCount + column] = ReadCell();
            SkipToDelimiter(true);
            // The cursor stays on a CR, so a short row fills its remaining cells with empty text:
            // "a", TAB, "b", CR in a table of 4 columns gives a, b and two empty cells.
            if (m_Position < m_Length && m_Text[m_Position] != kCr)
                Advance(1);
        }
        SkipToDelimiter(false);
        if (m_Position < m_Length && m_Text[m_Position] == kCr)
            Advance(2);
    }
}

void cExcelExportReader::StripQuotes()
{
    for (CString& cell : m_Cells)
    {
        const int length = cell.GetLength();
        // A lone quote passes both tests at length 1 and becomes empty, since Mid would be asked
        // for -1 characters; "Wall" with its quotes has length 6 and keeps the 4 inside.
        if (length >= 1 && cell[0] == kQuote && cell[length - 1] == kQuote)
            cell = length >= 2 ? cell.Mid(1, length - 2) : CString();
    }
}

int cExcelExportReader::GetColumnIndex(const CString& name) const
{
    int column = -1;
    return m_ColumnIndex.Lookup(ToLower(name), column) ? column : -1;
}

CString cExcelExportReader::GetString(int row, int column) const
{
    // With 5 columns, row 2 and column 3 give cell 13. Neither number is checked, so both must be
    // in range.
    return m_Cells[row * m_ColumnCount + column];
}

int cExcelExportReader::GetInt(int row, int column) const
{
    return ReadDecimalInteger(GetString(row, column));
}

float cExcelExportReader::GetFloat(int row, int column) const
{
    return static_cast<float>(ReadDecimalDouble(GetString(row, column)));
}

bool cExcelExportReader::GetBool(int row, int column) const
{
    const CString cell = GetString(row, column);
    // Any text but an empty cell or NO in any letter case counts as true, "0" included.
    return !cell.IsEmpty() && ToUpper(cell).Compare(kFalseText) != 0;
}

CString cExcelExportReader::GetString(int row, const CString& name) const
{
    const int column = GetColumnIndex(name);
    // An unknown column reads as empty text, and in the overloads below as 0 or false, so callers
    // cannot tell it from an empty cell.
    return column < 0 ? CString() : GetString(row, column);
}

int cExcelExportReader::GetInt(int row, const CString& name) const
{
    const int column = GetColumnIndex(name);
    return column < 0 ? 0 : GetInt(row, column);
}

float cExcelExportReader::GetFloat(int row, const CString& name) const
{
    const int column = GetColumnIndex(name);
    return column < 0 ? 0.0f : GetFloat(row, column);
}

bool cExcelExportReader::GetBool(int row, const CString& name) const
{
    const int column = GetColumnIndex(name);
    return column >= 0 && GetBool(row, column);
}
