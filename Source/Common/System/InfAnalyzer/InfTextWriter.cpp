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
// apostrophes; line feeds are left out of quoted texts. Writing, reading and
// writing again gives the same file.
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfFileAccess.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace
{
const char* const kLineEnd = "\r\n";
const char* const kAssign = " = ";
const char* const kValueSeparator = ", ";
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
    const double value = number;
    if (value >= INT32_MIN && value <= INT32_MAX && static_cast<double>(static_cast<int32_t>(value)) == value)
    {
        AppendFixed(out, value, 0);
        return;
    }
    const size_t start = out.size();
    AppendFixed(out, value, kFractionDigits);
    if (out.find('.', start) == std::string::npos)
        return; // nan, inf
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool EndsWord(char ch)
{
    return ch == ',' || ch == '[' || ch == '=' || ch == '{' || ch == '}' || ch == ';' || ch == '\r' ||
           ch == '\n' || ch == '\t' || ch == '#';
}

bool IsWhiteSpace(char ch)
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
        if (static_cast<unsigned char>(ch) <= ' ' || IsDigit(ch) || EndsWord(ch) || ch == ']')
            return true;
    }
    return false;
}

// The reader takes it back unchanged as an unquoted word.
bool ReadsBackBare(const CString& text)
{
    if (text.IsEmpty() || static_cast<signed char>(text[0]) < 'A' || IsWhiteSpace(text[text.GetLength() - 1]))
        return false;
    const char* bytes = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (EndsWord(bytes[i]))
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

void AppendText(std::string& out, const CString& text)
{
    const CString writable = Writable(text);
    const bool quoted = NeedsQuotes(writable) && !(writable.Find('"') >= 0);
    if (quoted)
        out += '"';
    out.append(writable.GetString(), static_cast<size_t>(writable.GetLength()));
    if (quoted)
        out += '"';
}

void AppendTabs(std::string& out, int count)
{
    out.append(static_cast<size_t>(count), '\t');
}

void AppendItem(std::string& out, const cIAItem& item, int tabs)
{
    AppendTabs(out, tabs);
    out.append(item.Name().GetString(), static_cast<size_t>(item.Name().GetLength()));
    out += kAssign;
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
