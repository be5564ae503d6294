/*
 * Loads the texts of a chosen language and of English into two maps and answers look-ups from
 * them. SetLanguage drives the loading: LoadLanguage finds the language's subsection, and
 * ParseTextFile cuts each file listed there into pairs with ReadField. Identifiers are lower-cased
 * both when stored and when looked up, and the two sides must stay alike. Another languages file
 * has to be named before SetLanguage, which reads it at once.
 */
#include "Common/System/LanguageServer.h"

#include "Common/System/ExitCleanup.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"

namespace
{
// The code a line break inside a text field turns into.
constexpr const char* kLineBreakCode = "#b#";
// Must equal the length of kLineBreakCode: ReadField cuts this many characters off a field's end.
constexpr int kLineBreakCodeLength = 3;
// Picture variants of a language live in this folder.
constexpr const char* kPictureLanguageFolder = "gfx";

cLanguageServer* g_Instance = nullptr;

// Built on first use, so static initialisers elsewhere can call it. cLanguageServer::SetLanguage
// does not change this name.
CString& LanguageName()
{
    static CString name("ENGLISH");
    return name;
}

CString& PictureSuffix()
{
    static CString suffix;
    return suffix;
}

CString& PictureFolder()
{
    static CString folder;
    return folder;
}

bool IsBracket(char c) { return c == '[' || c == ']'; }

// One field of a text file from `pos`, which is left after the field and the
// brackets and line end that close it.
CString ReadField(const char* data, int size, int& pos)
{
    while (pos < size && data[pos] == '[')
        ++pos;
    CString field;
    bool inComment = false;
    for (; pos < size && !IsBracket(data[pos]); ++pos)
    {
        const char c = data[pos];
        // A CR LF pair gives one break code, from its CR; a lone LF gives none. A «#» drops the
        // rest of the field up to the next bracket, line ends included.
        if (inComment || c == '\n')
            continue;
        if (c == '#')
            inComment = true;
        else if (c == '\r')
            field += kLineBreakCode;
        else
            field += c;
    }
    // One trailing break is removed: «Hello» and a CR LF before the bracket give «Hello».
    const int length = field.GetLength();
    if (length >= kLineBreakCodeLength && field.Right(kLineBreakCodeLength) == kLineBreakCode)
        field = field.Left(length - kLineBreakCodeLength);
    // Takes the next field's opening bracket along with the closing one: in «[id][text]» the first
    // call leaves `pos` at the «t» of the text.
    while (pos < size && IsBracket(data[pos]))
        ++pos;
    if (pos < size && data[pos] == '\r')
        ++pos;
    if (pos < size && data[pos] == '\n')
        ++pos;
    return field;
}
} // namespace

cLanguageServer* cLanguageServer::Instance()
{
    if (!g_Instance)
    {
        g_Instance = new cLanguageServer;
        AddExitCleanup(&cLanguageServer::DeleteInstance);
    }
    return g_Instance;
}

void cLanguageServer::DeleteInstance()
{
    delete g_Instance;
    g_Instance = nullptr;
}

void cLanguageServer::ParseTextFile(const char* data, int size, tTextMap& map)
{
    int pos = 0;
    while (pos < size && data[pos] != '[')
        ++pos;
    // Ends because ReadField takes at least one byte while any remain. An identifier that ends the
    // file gets an empty text.
    while (pos < size)
    {
        const CString id = ReadField(data, size, pos);
        const CString text = ReadField(data, size, pos);
        map.Add(ToLower(id), cLanguageEntry{text});
    }
}

void cLanguageServer::LoadLanguage(const cIASection* list, const CString& language, tTextMap& map)
{
    const cIASection* section = nullptr;
    for (int i = 0; list && i < list->GetSectionCount() && !section; ++i)
    {
        if (list->GetSectionAt(i)->Name() == language)
            section = list->GetSectionAt(i);
    }
    for (int i = 0; section && i < section->GetItemCount(); ++i)
    {
        m_TextFile = section->GetItemAt(i)->GetString(0);
        int size = 0;
        const std::unique_ptr<char[]> data = LoadFile(m_TextFile, size, true, ePathOrigin::eOutside);
        ParseTextFile(data.get(), size, map);
    }
}

void cLanguageServer::SetLanguage(const CString& language)
{
    m_Language = language;
    SetPictureLanguage("_" + language, kPictureLanguageFolder);
    m_Texts.RemoveAll();
    // A file error thrown from here on leaves the new language name and picture suffix set.
    const cInfAnalyzer languages(m_LanguagesFile, true);
    const cIASection* list = languages.GetRoot()->GetSection(kGameTextsListSection);
    LoadLanguage(list, language, m_Texts);
    m_EnglishTexts.RemoveAll();
    LoadLanguage(list, kEnglishLanguage, m_EnglishTexts);
}

CString cLanguageServer::GetText(const CString& id) const
{
    const CString key = ToLower(id);
    cLanguageEntry entry;
    // An empty text still counts as found, so English is not asked then.
    if (m_Texts.Lookup(key, entry) || m_EnglishTexts.Lookup(key, entry))
        return entry.text;
    return key + kTextNotFoundSuffix;
}

CString cLanguageServer::ExpandTextIds(const CString& text) const
{
    CString out;
    const int length = text.GetLength();
    for (int p = 0; p < length; ++p)
    {
        int close = -1;
        const CString code = text[p] == '#' ? ReadHashField(p, text, close) : CString();
        if (close < 0)
        {
            // A plain byte, or a "#" that no "#" closes: kept as it is.
            out += text[p];
            continue;
        }
        // In «Hi #iNAME#!» p is 3 and close is 9: GetText gets «NAME» and the loop goes on at «!».
        // The inserted text is not scanned again, so codes inside it stay.
        if (code.GetLength() > 0 && code[0] == 'i')
            out += GetText(code.Mid(1));
        else
            out += text.Mid(p, close - p + 1);
        p = close;
    }
    return out;
}

CString GetLanguageName() { return LanguageName(); }

void SetLanguageName(const CString& name) { LanguageName() = name; }

const CString& GetPictureLanguageSuffix() { return PictureSuffix(); }

const CString& GetPictureLanguageFolder() { return PictureFolder(); }

void SetPictureLanguage(const CString& suffix, const CString& folder)
{
    PictureSuffix() = suffix;
    PictureFolder() = folder;
}
