#include "Game/ScriptFunctions/UserInterfaceLanguage.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/TabTable.h"

namespace
{
cUserInterfaceLanguage* s_UserInterfaceLanguage = nullptr;
constexpr const char* kUserInterfaceIdColumn = "TEXT";
} // namespace

cUserInterfaceLanguage::cUserInterfaceLanguage() { SetLanguage("ENGLISH"); }

cUserInterfaceLanguage& cUserInterfaceLanguage::Instance()
{
    if (!s_UserInterfaceLanguage)
    {
        s_UserInterfaceLanguage = new cUserInterfaceLanguage;
        AddExitCleanup(&cUserInterfaceLanguage::DeleteInstance);
    }
    return *s_UserInterfaceLanguage;
}

void cUserInterfaceLanguage::DeleteInstance()
{
    delete s_UserInterfaceLanguage;
    s_UserInterfaceLanguage = nullptr;
}

void cUserInterfaceLanguage::SetLanguage(const CString& language)
{
    if (language == m_Language)
        return;
    m_Texts.RemoveAll();
    m_Language = language;
    try
    {
        Read();
    }
    catch (const cException& error)
    {
        // Without the file or one of its columns every text screen would
        // fade in blank: the reader's error goes to the table's first user
        // (a script's run, or the editor's list of the texts). In the editor
        // form it is told once and the table stays empty.
        cDataErrors::PassOn(error);
    }
}

void cUserInterfaceLanguage::Read()
{
    const cTabTable table(kFileName, true);
    int column = 0;
    for (const CString& name : {CString(kUserInterfaceIdColumn), m_Language})
    {
        // The table's own lookup error, naming the file that lacks the column.
        if (!table.FindColumn(name, column))
            throw cFileException(0, kFileName, cItemNotFoundException(name).GetMessage());
    }
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        const cTabTable::cRow* row = table.GetRow(i);
        const CString id = row->GetCell(kUserInterfaceIdColumn);
        CString known;
        if (!id.IsEmpty() && !m_Texts.Lookup(id, known))
            m_Texts.Add(id, row->GetCell(m_Language));
    }
}

CString cUserInterfaceLanguage::GetText(const CString& id) const
{
    CString text;
    m_Texts.Lookup(id, text);
    return text;
}

CString cUserInterfaceLanguage::GetEnumText() const
{
    CString text = "None;None|";
    tHashMap<CString, CString, kDefaultHashBuckets>::iterator it(m_Texts);
    while (it.Next())
    {
        CString entry;
        entry.Format("#%s;%s|", it.GetKey().GetString(), it.GetKey().GetString());
        text += entry;
    }
    return text;
}

CString cUserInterfaceLanguageEnum::GetText() const { return cUserInterfaceLanguage::Instance().GetEnumText(); }
