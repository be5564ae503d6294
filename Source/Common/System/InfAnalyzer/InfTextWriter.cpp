// The text form writer of cInfAnalyzer.
//
// Layout: the root's items, one per line as «Name = value, value», an empty
// line, then each subsection as «[Name]», «{», its items indented by one tab
// per level, an empty line, its own subsections, «}». Lines end in CR LF.
//
// Every value and name is written so that the reader gives back exactly its
// bytes; a tree that holds one the text form cannot hold is not written at
// all. A text value is quoted when a bare word would be taken apart or read
// as something else (a leading digit, blank or sign, a blank, a digit, a
// bracket, a separator or a control character anywhere) and bare otherwise;
// an item name is bare whenever a bare word reads back as the name. The
// reader has no escapes: a text holding a double quote is written bare when
// a bare word reads back as it, and a text holding a line feed, or a double
// quote where no bare word reads back, cannot be written. Neither can a
// section name holding «]» or starting or ending with a byte 0-32. A number
// is written as files have always had it (a whole number, or seven decimals
// without trailing zeros) when that reads back as the same float, and
// otherwise with the shortest decimals that do; an infinity as a number
// beyond the float range. A value that is not a number (a NaN) has no text
// the reader makes it from: it is written as 0, so that one broken property
// does not keep the whole document from being saved, and the WarningLog
// line (a "WARNING" box) names the file and every item where it happened. An item
// without values gets an empty text, since the reader takes whatever
// follows «=» as the first value. Writing, reading and writing again gives
// the same file.
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfFileAccess.h"
#include "Common/System/InfAnalyzer/InfTokenizer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
const char* const kLineEnd = "\r\n";
const char* const kAssign = " = ";
const char* const kValueSeparator = ", ";
const char* const kEmptyText = "\"\"";
// Fractional digits of a number that is not a whole 32-bit integer, in the
// form files have always had.
constexpr int kFractionDigits = 7;
// Ten to the 39th, beyond the float range: the reader makes it an infinity.
const char* const kBeyondFloatRange = "1000000000000000000000000000000000000000";

// Why a text, a section name or a number cannot be written.
const char* const kHoldsLineFeed = "it holds a line feed, which the text form cannot hold";
const char* const kHoldsQuote =
    "it holds a double quote, which the text form holds only in a word that reads back without quotes";
const char* const kBadSectionName = "a section name cannot hold \"]\" nor start or end with a blank or control byte";
// What a value that is not a number is written as, and the notice that says so.
const char* const kNotANumberText = "0";
const char* const kNotANumberNotice = "%s: values that were not numbers are written as 0: %s";

enum class eInfTextForm
{
    Bare,
    Quoted,
    None, // no form gives the text back
};

bool IsDecimalDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// A value that files have always had in quotes: one a bare word would not
// read back as, or close to one (a leading byte below «A», a blank, a digit
// or a bracket anywhere).
bool QuotedByCustom(const CString& text)
{
    if (text.IsEmpty() || static_cast<signed char>(text[0]) < 'A')
        return true;
    const char* bytes = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char ch = bytes[i];
        if (static_cast<unsigned char>(ch) <= ' ' || IsDecimalDigit(ch) || ch == '[' || ch == ']' || ch == '{' ||
            ch == '}' || ch == ',' || ch == '=' || ch == ';' || ch == '#')
            return true;
    }
    return false;
}

eInfTextForm ChooseTextForm(const CString& text, bool preferQuotes)
{
    const bool quotable = cInfTokenizer::ReadsAsQuotedText(text.GetString(), text.GetLength());
    if (quotable && preferQuotes)
        return eInfTextForm::Quoted;
    if (cInfTokenizer::ReadsAsWord(text.GetString(), text.GetLength()))
        return eInfTextForm::Bare;
    return quotable ? eInfTextForm::Quoted : eInfTextForm::None;
}

// The reader turns the text into exactly this float (the sign of a zero too).
bool ReadsBackAsFloat(const std::string& text, float number)
{
    const float back = cInfTokenizer::NumberValue(text.data(), text.data() + text.size());
    return std::memcmp(&back, &number, sizeof(back)) == 0;
}

// The decimals of `value`: `digits` of them, or the fewest that read back
// as the same value of its type when `digits` is negative.
template <class tNumber>
std::string Decimals(tNumber value, int digits)
{
    char buffer[400];
    const auto result = digits < 0
                            ? std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed)
                            : std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, digits);
    return std::string(buffer, result.ptr);
}

std::string CustomaryNumberText(float number)
{
    const double value = number;
    if (value >= INT32_MIN && value <= INT32_MAX && static_cast<double>(static_cast<int32_t>(value)) == value)
        return Decimals(value, 0);
    const std::string text = Decimals(value, kFractionDigits);
    return TrimTrailingZeros(CString(text.data(), int(text.size()))).GetString();
}

// The text that the reader turns back into exactly this float; false for a
// NaN, which no text reads back as.
bool NumberText(float number, std::string& text)
{
    if (std::isnan(number))
        return false;
    if (std::isinf(number))
    {
        text = std::string(number < 0 ? "-" : "") + kBeyondFloatRange;
        return true;
    }
    text = CustomaryNumberText(number);
    if (!ReadsBackAsFloat(text, number))
        text = Decimals(number, -1);
    // The double's own shortest decimals always do: the reader converts
    // them back to that double exactly, and the double is the float.
    if (!ReadsBackAsFloat(text, number))
        text = Decimals(static_cast<double>(number), -1);
    return ReadsBackAsFloat(text, number);
}

// The text being written and where in the tree the writer is, for the
// report of what it cannot write.
class cInfTextOutput
{
public:
    explicit cInfTextOutput(const CString& fileName) : m_FileName(fileName) {}

    std::string& Text() { return m_Text; }

    void Enter(const cIASection& section) { m_Path.Add(&section); }
    void Leave() { --m_Path.count; }

    // Throws the report that `what` named `name` in the current section
    // cannot be written.
    [[noreturn]] void Refuse(const char* what, const CString& name, const char* reason) const
    {
        throw cFileException(0, m_FileName,
                             CString("Cannot write ") + what + " \"" + name + "\"" + Where() + ": " + reason);
    }

    // The item of the current section held a value that is not a number.
    void NoteNotANumber(const CString& itemName)
    {
        if (!m_NotNumbers.IsEmpty())
            m_NotNumbers += "; ";
        m_NotNumbers += "the item \"" + itemName + "\"" + Where();
    }

    // Tells the person where values that were not numbers were written as 0.
    void ReportNotNumbers() const
    {
        if (!m_NotNumbers.IsEmpty())
            WarningLog.Printf(kNotANumberNotice, m_FileName.GetString(), m_NotNumbers.GetString());
    }

private:
    CString Where() const
    {
        CString place;
        for (int i = 1; i < m_Path.count; ++i)
            place += "[" + m_Path[i]->Name() + "]";
        return place.IsEmpty() ? CString(" at the top level") : " in " + place;
    }

    CString m_FileName;
    std::string m_Text;
    tArray<const cIASection*> m_Path; // borrowed, the root first
    CString m_NotNumbers;             // where NaNs were written as 0
};

// Appends the text in the form chosen; false, appending nothing, when no
// form gives it back.
bool AppendText(std::string& out, const CString& text, bool preferQuotes)
{
    const eInfTextForm form = ChooseTextForm(text, preferQuotes);
    if (form == eInfTextForm::None)
        return false;
    if (form == eInfTextForm::Quoted)
        out += '"';
    out.append(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (form == eInfTextForm::Quoted)
        out += '"';
    return true;
}

void AppendTabs(std::string& out, int count)
{
    out.append(static_cast<size_t>(count), '\t');
}

// Why the value of the item cannot be written, or null once it is.
const char* AppendValue(cInfTextOutput& output, const cIAItem& item, const cIAItem::cValue& value)
{
    std::string& out = output.Text();
    if (!value.isNumber)
        return AppendText(out, value.text, QuotedByCustom(value.text)) ? nullptr : cInfAnalyzer::GetTextRefusal(value.text);
    std::string text;
    if (!NumberText(value.number, text))
    {
        output.NoteNotANumber(item.Name());
        text = kNotANumberText;
    }
    out += text;
    return nullptr;
}

void AppendItem(cInfTextOutput& output, const cIAItem& item, int tabs)
{
    std::string& out = output.Text();
    AppendTabs(out, tabs);
    if (!AppendText(out, item.Name(), false))
        output.Refuse("the name of the item", item.Name(), cInfAnalyzer::GetTextRefusal(item.Name()));
    out += kAssign;
    if (item.GetValueCount() == 0)
        out += kEmptyText;
    for (int i = 0; i < item.GetValueCount(); ++i)
    {
        if (i > 0)
            out += kValueSeparator;
        if (const char* refusal = AppendValue(output, item, *item.GetValue(i)))
            output.Refuse("a value of the item", item.Name(), refusal);
    }
    out += kLineEnd;
}

void AppendSectionHead(cInfTextOutput& output, const cIASection& section, int tabs)
{
    const CString& name = section.Name();
    if (!cInfTokenizer::ReadsAsSectionName(name.GetString(), name.GetLength()))
        output.Refuse("the section", name, kBadSectionName);
    std::string& out = output.Text();
    AppendTabs(out, tabs);
    out += "[";
    out.append(name.GetString(), static_cast<size_t>(name.GetLength()));
    out += "]";
    out += kLineEnd;
    AppendTabs(out, tabs);
    out += "{";
    out += kLineEnd;
}

void AppendSection(cInfTextOutput& output, const cIASection& section, int depth)
{
    if (depth != 0)
        AppendSectionHead(output, section, depth - 1);
    output.Enter(section);
    for (int i = 0; i < section.GetItemCount(); ++i)
        AppendItem(output, *section.GetItemAt(i), depth);
    output.Text() += kLineEnd;
    for (int i = 0; i < section.GetSectionCount(); ++i)
        AppendSection(output, *section.GetSectionAt(i), depth + 1);
    output.Leave();
    if (depth != 0)
    {
        AppendTabs(output.Text(), depth - 1);
        output.Text() += "}";
        output.Text() += kLineEnd;
    }
}

CString WriteInfText(const cIASection& root, const CString& fileName)
{
    cInfTextOutput output(fileName);
    AppendSection(output, root, 0);
    output.ReportNotNumbers();
    const std::string& text = output.Text();
    return CString(text.data(), static_cast<int>(text.size()));
}
} // namespace

const char* cInfAnalyzer::GetTextRefusal(const CString& text)
{
    if (ChooseTextForm(text, false) != eInfTextForm::None)
        return nullptr;
    return text.Find('\n') >= 0 ? kHoldsLineFeed : kHoldsQuote;
}

CString cInfAnalyzer::WriteText() const
{
    return WriteInfText(*m_Root, m_FileName);
}

void cInfAnalyzer::SaveAs(const CString& fileName, bool backup) const
{
    const CString text = WriteInfText(*m_Root, fileName);
    InfWriteWholeFile(fileName, text.GetString(), text.GetLength(), backup);
}

void cInfAnalyzer::Save(bool backup) const
{
    SaveAs(m_FileName, backup);
}
