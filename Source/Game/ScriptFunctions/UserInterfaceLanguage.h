// cUserInterfaceLanguage: the texts the interface script calls show, by
// identifier, in the current language, read from the tab table
// Inf\UserInterface.txt (a column "TEXT" of identifiers and one column per
// language, named in upper case). One table serves the program, made on
// first use and deleted at exit.
//
// A missing file or column is reported once as a script error and leaves
// the table empty: every text is then the empty text.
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

    // Reads the texts of the language unless it is the current one. The
    // first row of an identifier holds; rows without one are skipped.
    void SetLanguage(const CString& language);
    // The identifier's text; the empty text when the table has none.
    CString GetText(const CString& id) const;
    // "None;None|" and "#id;id|" for each identifier, in the map's order.
    CString GetEnumText() const;

private:
    static void DeleteInstance();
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
