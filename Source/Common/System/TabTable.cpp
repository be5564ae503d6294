// Reading tab-separated tables (see TabTable.h).
#include "Common/System/TabTable.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"

#include <cstring>

namespace
{
constexpr char kTableTab = '\t';
constexpr char kTableCR = '\r';
constexpr char kTableLF = '\n';
constexpr char kTableQuote = '"';

CString Unquoted(const CString& cell)
{
    const int length = cell.GetLength();
    if (length >= 2 && cell[0] == kTableQuote && cell[length - 1] == kTableQuote)
        return cell.Mid(1, length - 2);
    return cell;
}
} // namespace

// Walks the bytes of the file line by line.
class cTabTable::cReader
{
public:
    // A table with CR line ends may hold a LF inside a cell (a spreadsheet
    // writes a line break within a cell so), which is then an ordinary
    // byte; only a file without any CR ends its lines at LF.
    cReader(const char* bytes, int size)
        : m_Bytes(bytes), m_Size(size), m_LineFeedEnds(size <= 0 || std::memchr(bytes, kTableCR, std::size_t(size)) == nullptr)
    {
    }

    bool AtEnd() const { return m_Position >= m_Size; }

    // The cells of the next line; `header` keeps quotes and an empty cell
    // before a TAB at the line's end.
    void ReadLine(tArray<CString>& cells, bool header)
    {
        int start = m_Position;
        while (m_Position < m_Size)
        {
            const char ch = m_Bytes[m_Position];
            if (ch == kTableTab)
            {
                const CString cell(m_Bytes + start, m_Position - start);
                cells.Add(header ? cell : Unquoted(cell));
                start = ++m_Position;
            }
            else if (ch == kTableCR || (ch == kTableLF && m_LineFeedEnds))
            {
                AddLast(cells, start);
                ++m_Position;
                if (ch == kTableCR && m_Position < m_Size && m_Bytes[m_Position] == kTableLF)
                    ++m_Position;
                return;
            }
            else
                ++m_Position;
        }
        AddLast(cells, start);
    }

private:
    void AddLast(tArray<CString>& cells, int start) const
    {
        if (m_Position > start)
            cells.Add(CString(m_Bytes + start, m_Position - start));
    }

    const char* m_Bytes;
    int m_Size;
    bool m_LineFeedEnds;
    int m_Position = 0;
};

CString cTabTable::cRow::GetCell(const CString& columnName) const
{
    return GetCellAt(m_Columns->Get(columnName));
}

CString cTabTable::cRow::GetCellAt(int column) const
{
    return column >= 0 && column < m_Cells.count ? m_Cells[column] : CString();
}

cTabTable::cTabTable(const CString& fileName, bool hasHeader)
{
    cFile file(fileName, kFileMemoryImageMode);
    const int size = file.GetLength();
    CString bytes;
    file.Read(bytes.GetBufferSetLength(size), size);
    file.Close();

    cReader reader(bytes.GetString(), size);
    if (hasHeader)
    {
        tArray<CString> names;
        reader.ReadLine(names, true);
        for (int i = 0; i < names.count; ++i)
            m_Columns.Add(names[i], i);
    }
    while (!reader.AtEnd())
    {
        cRow* row = new cRow(&m_Columns);
        m_Rows.Add(row);
        reader.ReadLine(row->m_Cells, false);
    }
}

cTabTable::~cTabTable()
{
    m_Rows.DeleteAll();
}

void ForEachTableRow(const CString& fileName, const std::function<void(const cTabTable& table, int row)>& visit)
{
    try
    {
        const cTabTable table(fileName, true);
        for (int row = 0; row < table.GetRowCount(); ++row)
            visit(table, row);
    }
    catch (const cException& error)
    {
        cDataErrors::PassOnNamingFile(error, fileName);
    }
}
