// cLanguageServer: every text the player reads, by text identifier, in the
// chosen language.
//
// A languages file (.inf) lists per language the text files to load; a text
// file is a run of bracketed pairs «[identifier][text]». The chosen
// language's texts and the English texts are both held, English serving
// whatever the chosen language lacks. Identifiers are matched without regard
// to ASCII case. Line breaks inside a text become the "#b#" code that the
// formatted text (cText) breaks lines on.
//
//     cLanguageServer::Instance()->SetLanguagesFile("Text/GameTexts.inf");
//     cLanguageServer::Instance()->SetLanguage("English");
//     CString title = cLanguageServer::Instance()->GetText("MENU_START");
#pragma once

#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

class cIASection;

// The language every installation carries and every other one falls back on.
inline constexpr const char* kEnglishLanguage = "English";
// Where the languages list is looked for until the game names its own.
inline constexpr const char* kDefaultLanguagesFile = "Game_Inf/GameText/GameTexts.inf";
// The section of the languages file that holds one subsection per language.
inline constexpr const char* kGameTextsListSection = "GameTextsList";
// Appended to a missing identifier, so the designer sees which one it was.
inline constexpr const char* kTextNotFoundSuffix = " not found in hash map (buta designer elrontottal valamit!";
// Buckets of the two text maps: a few thousand texts per language.
inline constexpr int kLanguageTextBuckets = 5003;

class cLanguageServer
{
public:
    struct cLanguageEntry
    {
        CString text;
    };
    using tTextMap = tHashMap<cLanguageEntry, CString, kLanguageTextBuckets>;

    // The one server, created on first use and deleted by the exit clean-up list.
    static cLanguageServer* Instance();

    virtual void SetLanguagesFile(const CString& name) { m_LanguagesFile = name; }
    virtual const CString& GetLanguagesFile() const { return m_LanguagesFile; }
    virtual ~cLanguageServer() = default;

    // Loads the texts of `language` and the English texts from the files the
    // languages file lists, and points the picture loaders at that
    // language's variants. A language the list does not name loads nothing
    // of its own (English then serves). File errors propagate.
    void SetLanguage(const CString& language);
    // The text of the identifier: the language's, else the English one, else
    // the lower-cased identifier followed by kTextNotFoundSuffix.
    CString GetText(const CString& id) const;
    // The text with every "#i<identifier>#" code replaced by GetText of the
    // identifier; other "#...#" codes are kept as they are.
    CString ExpandTextIds(const CString& text) const;

    const CString& GetLanguage() const { return m_Language; }
    const CString& GetTextFile() const { return m_TextFile; }

    // Splits the bytes of a text file into its pairs and adds them to `map`.
    static void ParseTextFile(const char* data, int size, tTextMap& map);

private:
    cLanguageServer() = default;
    static void DeleteInstance();
    // Loads every file the language's subsection lists into `map`.
    void LoadLanguage(const cIASection* list, const CString& language, tTextMap& map);

    CString m_Language;
    CString m_TextFile; // the text file loaded last
    tTextMap m_Texts;
    tTextMap m_EnglishTexts;
    CString m_LanguagesFile = kDefaultLanguagesFile;
};

// The upper-cased language name ("ENGLISH" until the game sets it); the
// conversations pick their speech by it.
CString GetLanguageName();
void SetLanguageName(const CString& name);

// The language variant of pictures and textures: the suffix "_" + language
// and the folder the variants live in. The picture server and the texture
// loader of the graphics layer read them when they look for a file.
const CString& GetPictureLanguageSuffix();
const CString& GetPictureLanguageFolder();
// Sets both, as choosing a language does ("_" + language and "gfx").
void SetPictureLanguage(const CString& suffix, const CString& folder);
