/*
 * Writes numbers and words into one line of text and reads them back in the same order. The text
 * carries no names or types, so the reads must follow the sequence of the writes. Reading goes
 * through TakeField, which steps to the next field and refuses once a fault is recorded, so a
 * caller may chain its reads and look at the fault once. AtEnd closes the sequence by checking
 * that nothing is left.
 */
#include "Game/Entities/SavedFields.h"

#include "Common/System/LogChannel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
constexpr char kFieldSeparator = ' ';
constexpr const char* kEmptyWord = "-";
} // namespace

void cSavedFieldWriter::Separate()
{
    if (!m_Text.empty())
        m_Text += kFieldSeparator;
}

void cSavedFieldWriter::Add(float value)
{
    char buffer[32];
    // to_chars writes no terminating null, so the text ends at result.ptr. The shortest form of a
    // float fits easily: -1.1754944e-38 takes 14 characters.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    Separate();
    m_Text.append(buffer, result.ptr);
}

void cSavedFieldWriter::Add(int value)
{
    Separate();
    m_Text += std::to_string(value);
}

void cSavedFieldWriter::AddWord(const CString& word)
{
    Separate();
    m_Text += word.IsEmpty() ? kEmptyWord : word.GetString();
}

cSavedFieldReader::cSavedFieldReader(const CString& text) : m_Text(text.GetString(), size_t(text.GetLength())) {}

std::string_view cSavedFieldReader::NextField()
{
    const std::string_view all(m_Text);
    const size_t from = all.find_first_not_of(kFieldSeparator, m_At);
    // Counted before the outcome is known, so a missing field has a number too: a third read from
    // "1 2" reports field 3.
    ++m_Field;
    if (from == std::string_view::npos)
    {
        m_At = all.size();
        return {};
    }
    // For the last field find gives npos, the largest size_t, and the minimum turns it into the
    // text's end.
    const size_t end = std::min(all.find(kFieldSeparator, from), all.size());
    m_At = end;
    return all.substr(from, end - from);
}

bool cSavedFieldReader::TakeField(std::string_view& field)
{
    if (!m_Fault.IsEmpty())
        return false;
    field = NextField();
    return field.empty() ? Fail("missing") : true;
}

bool cSavedFieldReader::Fail(const char* what)
{
    if (m_Fault.IsEmpty())
        m_Fault.Format("field %d is %s", m_Field, what);
    return false;
}

bool cSavedFieldReader::Read(float& value)
{
    std::string_view field;
    if (!TakeField(field))
        return false;
    const std::from_chars_result result = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops quietly at the first character it cannot use and accepts "inf" and "nan",
    // hence the tests for a fully used field and a finite value.
    if (result.ec != std::errc() || result.ptr != field.data() + field.size() || !std::isfinite(value))
        return Fail("not a finite number");
    return true;
}

bool cSavedFieldReader::Read(int& value, int lowest, int highest)
{
    std::string_view field;
    if (!TakeField(field))
        return false;
    const std::from_chars_result result = std::from_chars(field.data(), field.data() + field.size(), value);
    if (result.ec != std::errc() || result.ptr != field.data() + field.size())
        return Fail("not a whole number");
    // The number is already stored in value when the range is tested, so a caller must not use it
    // after false.
    return value >= lowest && value <= highest ? true : Fail("out of range");
}

bool cSavedFieldReader::Read(bool& value)
{
    int number = 0;
    if (!Read(number, 0, 1))
        return false;
    value = number != 0;
    return true;
}

bool cSavedFieldReader::ReadWord(CString& word)
{
    std::string_view field;
    if (!TakeField(field))
        return false;
    // A string_view has no terminating null, so the field is copied into a std::string first.
    word = field == kEmptyWord ? CString() : CString(std::string(field).c_str());
    return true;
}

bool cSavedFieldReader::AtEnd()
{
    if (!m_Fault.IsEmpty())
        return false;
    // NextField has counted the extra field, so after two reads of "1 2 3" the fault names field
    // 3.
    if (NextField().empty())
        return true;
    m_Fault.Format("field %d is one too many", m_Field);
    return false;
}

void WarnSavedFieldNotRead(const CString& unitName, const char* field, const CString& fault)
{
    WarningLog.Printf(cLogCause(CString("Saved ") + field + " not read: " + fault), "Unit %s: saved %s not read: %s",
                      unitName.GetString(), field, fault.GetString());
}
