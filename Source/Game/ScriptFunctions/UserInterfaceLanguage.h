// cUserInterfaceLanguage: the texts the interface script calls show, by
// identifier, in the current language, read from the tab table
// Inf\UserInterface.txt (a column "TEXT" of identifiers and one column per
// language, named in upper case). One table serves the program, made on
// first use and deleted at exit.
//
// A missing file or column raises the reader's error (a cFileException
// naming the file) to whoever first asks for the table; in the editor form
// it is told once and the table stays empty: every text is then the empty
// text.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

class cUserInterfaceLanguage
{
public:
    static constexpr const char* kFileName = "Inf\\UserInterface.txt";

    // Reads the table in English.
    cUserInterfaceLanguage();
    virtual ~cUserInterfaceLanguage() = default;
    cUserInterfaceLanguage(const cUserInterfaceLanguage&) = delete;
    cUserInterfaceLanguage& operator=(const cUserInterfaceLanguage&) = delete;

    static cUserInterfaceLanguage& Instance();
    // Deletes the table (at the program's exit, or as a new run of the
    // program starts in the same process): the next Instance reads the file.
    static void DeleteInstance();

    // Reads the texts of the language unless it is the current one. The
    // first row of an identifier holds; rows without one are skipped. A file
    // without the column "TEXT" or the language's raises (told once in the
    // editor form, leaving no texts).
    void SetLanguage(const CString& language);
    // The identifier's text; the empty text when the table has none.
    CString GetText(const CString& id) const;
    // "None;None|" and "#id;id|" for each identifier, in the map's order.
    CString GetEnumText() const;

private:
    void Read();

    tHashMap<CString, CString, kDefaultHashBuckets> m_Texts;
    CString m_Language;
};

// The identifiers the editor offers for "UserInterface.TextScreenOn"'s Message.
class cUserInterfaceLanguageEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
