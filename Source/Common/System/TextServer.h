// cTextServer: game texts by identifier from "inf/GameText.inf", where every
// text stands in every language side by side with a byte limit.
//
// The file holds one section per text, named by the text's identifier; each
// section holds one item per language (its first value the text) and the
// item "maxlen" (the most bytes the text may have in any language):
//
//     MainMenu_Start
//     {
//         English = "Start";
//         German = "Starten";
//         maxlen = 20;
//     }
//
// SetLanguage loads one language; a section without it takes the default
// language's text. A text over its limit stops the load, and so does a
// section with neither language. Identifiers are compared exactly.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

inline constexpr const char* kGameTextFileName = "inf/GameText.inf";

// One text in the language loaded.
struct cGameTextEntry
{
    CString id;      // the section's name
    CString text;
    int maxLen = 0;  // bytes
};

class cTextServer
{
public:
    // The program's server, made on the first call and deleted by the exit
    // clean-up list.
    static cTextServer* Instance();

    // Empty, reading kGameTextFileName; adds the instance's clean-up to the
    // exit clean-up list.
    cTextServer();
    virtual ~cTextServer();
    cTextServer(const cTextServer&) = delete;
    cTextServer& operator=(const cTextServer&) = delete;

    void SetDefaultLanguage(const CString& language) { m_DefaultLanguage = language; }
    // Replaces the texts with those of `language`. Throws cException for an
    // entry with neither language or over its limit (the entries before it
    // stay) and the `.inf` reader's errors for the file.
    void SetLanguage(const CString& language);

    // The text of `id`; throws cException when no entry carries it or the
    // text is over its limit.
    CString GetText(const CString& id) const;
    // The same, but the empty text when no entry carries the identifier.
    CString FindText(const CString& id) const;

    // The file read by SetLanguage.
    void SetFileName(const CString& fileName) { m_FileName = fileName; }
    const CString& GetLanguage() const { return m_Language; }
    int GetEntryCount() const { return m_Entries.GetCount(); }

private:
    static void DeleteInstance();
    const cGameTextEntry* FindEntry(const CString& id) const;
    // Throws when the entry's text is over its limit.
    static void CheckLength(const cGameTextEntry& entry);

    CString m_DefaultLanguage;
    CString m_FileName;
    CString m_Language;
    tArray<cGameTextEntry*> m_Entries; // owned, in file order
};
