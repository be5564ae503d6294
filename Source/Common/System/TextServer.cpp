/*
 * Loads the game texts of one language into a list of owned entries and answers lookups by
 * scanning that list. SetLanguage turns each section into an entry and adds it only after its
 * length check, so lookups find nothing until a load has run. Both lookups check the length again
 * before handing the text out. Bad entries and failed GetText calls end in Fail, which throws.
 */
#include "Common/System/TextServer.h"

#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include <climits>
#include <cmath>
#include <memory>

namespace
{
constexpr const char* kMaxLenItem = "maxlen";
constexpr const char* kInvalidEntryText = "Invalid GameText entry: ";
constexpr const char* kTooLongFormat = "Gametext %s is longer than %d chars!";
constexpr const char* kNotFoundFormat = "Gametext not found: %s";

cTextServer* s_TextServer = nullptr;

[[noreturn]] void Fail(const CString& message)
{
    throw cException(message, kSimpleExceptionKind);
}

// The first value of an item as text; a number counts as the empty text.
CString FirstText(const cIAItem& item)
{
    return item.IsNumber(0) ? CString() : item.GetString(0);
}

// The limit: the first value truncated toward zero. A text value, and a
// missing item or value, count as 0, so any text but the empty one is over it.
int MaxLength(const cIASection& section)
{
    const cIAItem* item = section.GetItem(kMaxLenItem);
    if (!item || !item->IsNumber(0))
        return 0;
    const double limit = std::trunc(static_cast<double>(item->GetNumber(0)));
    // Negated so that NaN also ends here; converting an out-of-range double to int would be
    // undefined. 20.9 gives 20, 3e9 gives INT_MAX.
    if (!(limit > INT_MIN))
        return INT_MIN;
    return limit < INT_MAX ? static_cast<int>(limit) : INT_MAX;
}
} // namespace

cTextServer* cTextServer::Instance()
{
    if (!s_TextServer)
        s_TextServer = new cTextServer;
    return s_TextServer;
}

void cTextServer::DeleteInstance()
{
    delete s_TextServer;
    s_TextServer = nullptr;
}

cTextServer::cTextServer() : m_FileName(kGameTextFileName)
{
    AddExitCleanup(&cTextServer::DeleteInstance);
}

cTextServer::~cTextServer()
{
    m_Entries.DeleteAll();
    m_Entries.Free();
    // A server made outside Instance must leave the shared pointer alone when it goes.
    if (s_TextServer == this)
        s_TextServer = nullptr;
}

void cTextServer::SetLanguage(const CString& language)
{
    m_Language = language;
    // The old texts go before the file is read: if the reader throws, the new language is set but
    // no texts are loaded.
    m_Entries.DeleteAll();
    const cInfAnalyzer inf(m_FileName, true);
    const cIASection* root = inf.GetRoot();
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        const cIASection* section = root->GetSectionAt(i);
        // Held by the unique_ptr until the list takes it over, so a throw from the checks below
        // frees it.
        auto entry = std::make_unique<cGameTextEntry>();
        entry->id = section->GetName();
        const cIAItem* item = section->GetItem(m_Language);
        // Only a missing item falls back; one holding an empty text is kept as it is.
        if (!item && !m_DefaultLanguage.IsEmpty())
            item = section->GetItem(m_DefaultLanguage);
        if (!item)
            Fail(kInvalidEntryText + entry->id);
        entry->text = FirstText(*item);
        entry->maxLen = MaxLength(*section);
        CheckLength(*entry);
        m_Entries.Add(entry.release());
    }
}

void cTextServer::CheckLength(const cGameTextEntry& entry)
{
    // A text exactly at the limit passes: with 20, 20 bytes fit and 21 throw.
    if (entry.maxLen < entry.text.GetLength())
    {
        CString message;
        message.Format(kTooLongFormat, entry.id.GetString(), entry.maxLen);
        Fail(message);
    }
}

const cGameTextEntry* cTextServer::FindEntry(const CString& id) const
{
    // With duplicate identifiers the first in file order wins.
    for (const cGameTextEntry* entry : m_Entries)
        if (entry->id == id) // byte for byte: case matters
            return entry;
    return nullptr;
}

CString cTextServer::GetText(const CString& id) const
{
    const cGameTextEntry* entry = FindEntry(id);
    if (!entry)
    {
        CString message;
        message.Format(kNotFoundFormat, id.GetString());
        Fail(message);
    }
    CheckLength(*entry);
    return entry->text;
}

CString cTextServer::FindText(const CString& id) const
{
    const cGameTextEntry* entry = FindEntry(id);
    if (!entry)
        return CString();
    CheckLength(*entry);
    return entry->text;
}
