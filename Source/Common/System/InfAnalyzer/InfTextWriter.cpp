// The text form writer of cInfAnalyzer.
//
// Layout: the root's items, one per line as «Name = value, value», an empty
// line, then each subsection as «[Name]», «{», its items indented by one tab
// per level, an empty line, its own subsections, «}». Lines end in CR LF.
//
// A text value is quoted when the reader would otherwise take it apart or
// change it (a leading digit, blank or sign, a blank, a digit, a bracket, a
// separator or a control character anywhere). The reader has no escapes: a
// text holding a double quote is written bare when a bare word reads back
// the same, and otherwise quoted with its double quotes turned into
// apostrophes; line feeds are left out of quoted texts. Names are written
// bare unless a bare word would not read back as the name. An item without
// values gets an empty text, since the reader takes whatever follows «=» as
// the first value; a number that is not finite is written as 0. Writing,
// reading and writing again gives the same file.
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfFileAccess.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
const char* const kLineEnd = "\r\n";
const char* const kAssign = " = ";
const char* const kValueSeparator = ", ";
const char* const kEmptyText = "\"\"";
// Fractional digits of a number that is not a whole 32-bit integer.
constexpr int kFractionDigits = 7;

void AppendFixed(std::string& out, double value, int digits)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, digits);
    out.append(buffer, result.ptr);
}

void AppendNumber(std::string& out, float number)
{
    const double value = std::isfinite(number) ? number : 0.0;
    if (value >= INT32_MIN && value <= INT32_MAX && static_cast<double>(static_cast<int32_t>(value)) == value)
    {
        AppendFixed(out, value, 0);
        return;
    }
    AppendFixed(out, value, kFractionDigits);
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
}

bool IsWrittenDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool EndsWrittenWord(char ch)
{
    return ch == ',' || ch == '[' || ch == '=' || ch == '{' || ch == '}' || ch == ';' || ch == '\r' ||
           ch == '\n' || ch == '\t' || ch == '#';
}

bool IsWrittenSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// A bare word would not read back as this text.
bool NeedsQuotes(const CString& text)
{
    if (text.IsEmpty() || static_cast<signed char>(text[0]) < 'A')
        return true;
    const char* bytes = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char ch = bytes[i];
        if (static_cast<unsigned char>(ch) <= ' ' || IsWrittenDigit(ch) || EndsWrittenWord(ch) || ch == ']')
            return true;
    }
    return false;
}

// The reader takes it back unchanged as an unquoted word.
bool ReadsBackBare(const CString& text)
{
    if (text.IsEmpty() || static_cast<signed char>(text[0]) < 'A' || IsWrittenSpace(text[text.GetLength() - 1]))
        return false;
    const char* bytes = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (EndsWrittenWord(bytes[i]))
            return false;
    }
    return true;
}

// The text as the reader can give it back: no line feeds (they end a word
// and quoted texts turn them into CR), and no double quote inside quotes.
CString Writable(const CString& text)
{
    CString writable(text);
    writable.Remove('\n');
    if (writable.Find('"') >= 0 && !ReadsBackBare(writable))
        writable.Replace('"', '\'');
    return writable;
}

void AppendQuotable(std::string& out, const CString& writable, bool quoted)
{
    if (quoted)
        out += '"';
    out.append(writable.GetString(), static_cast<size_t>(writable.GetLength()));
    if (quoted)
        out += '"';
}

void AppendText(std::string& out, const CString& text)
{
    const CString writable = Writable(text);
    AppendQuotable(out, writable, NeedsQuotes(writable) && writable.Find('"') < 0);
}

// A byte that the reader takes as the start of a word.
bool StartsWord(char ch)
{
    const signed char c = static_cast<signed char>(ch);
    return c > ' ' && !IsWrittenDigit(ch) && !EndsWrittenWord(ch) && ch != '"' && ch != '.' && ch != '-' && ch != ']';
}

void AppendName(std::string& out, const CString& name)
{
    bool bare = !name.IsEmpty() && StartsWord(name[0]) && !IsWrittenSpace(name[name.GetLength() - 1]);
    for (int i = 0; bare && i < name.GetLength(); ++i)
        bare = !EndsWrittenWord(name[i]);
    if (bare)
        AppendQuotable(out, name, false);
    else
    {
        CString writable(name);
        writable.Remove('\n');
        writable.Replace('"', '\'');
        AppendQuotable(out, writable, true);
    }
}

void AppendTabs(std::string& out, int count)
{
    out.append(static_cast<size_t>(count), '\t');
}

void AppendItem(std::string& out, const cIAItem& item, int tabs)
{
    AppendTabs(out, tabs);
    AppendName(out, item.Name());
    out += kAssign;
    if (item.GetValueCount() == 0)
        out += kEmptyText;
    for (int i = 0; i < item.GetValueCount(); ++i)
    {
        if (i > 0)
            out += kValueSeparator;
        const cIAItem::cValue& value = *item.GetValue(i);
        if (value.isNumber)
            AppendNumber(out, value.number);
        else
            AppendText(out, value.text);
    }
    out += kLineEnd;
}

void AppendSection(std::string& out, const cIASection& section, int depth)
{
    if (depth != 0)
    {
        AppendTabs(out, depth - 1);
        out += "[";
        out.append(section.Name().GetString(), static_cast<size_t>(section.Name().GetLength()));
        out += "]";
        out += kLineEnd;
        AppendTabs(out, depth - 1);
        out += "{";
        out += kLineEnd;
    }
    for (int i = 0; i < section.GetItemCount(); ++i)
        AppendItem(out, *section.GetItemAt(i), depth);
    out += kLineEnd;
    for (int i = 0; i < section.GetSectionCount(); ++i)
        AppendSection(out, *section.GetSectionAt(i), depth + 1);
    if (depth != 0)
    {
        AppendTabs(out, depth - 1);
        out += "}";
        out += kLineEnd;
    }
}
} // namespace

CString cInfAnalyzer::WriteText() const
{
    std::string out;
    AppendSection(out, *m_Root, 0);
    return CString(out.data(), static_cast<int>(out.size()));
}

void cInfAnalyzer::SaveAs(const CString& fileName, bool backup) const
{
    const CString text = WriteText();
    InfWriteWholeFile(fileName, text.GetString(), text.GetLength(), backup);
}

void cInfAnalyzer::Save(bool backup) const
{
    SaveAs(m_FileName, backup);
}
