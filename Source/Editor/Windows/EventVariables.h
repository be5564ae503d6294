// cEventVariables: "Edit Variables", the modal editor of an event
// collection's predefined variables and timers: one row per entry (name,
// type, comment), edited in place; New appends a VARIABLE row, Delete
// removes the selected row, Close writes the rows back in row order. Any
// other way of closing keeps the entries.
#pragma once

#include "Platform/Framework/Dialog.h"

#include <vector>

class cESGlobalEvents;
class cMultiEditListCtrl;

class cEventVariables : public CDialog
{
public:
    static constexpr UINT kTemplateId = 239;
    static constexpr int kListId = 1112;
    static constexpr int kNewId = 1113;
    static constexpr int kDeleteId = 1114;
    static constexpr int kCloseId = 1115;
    static constexpr int kFontHeight = 16;
    static constexpr int kTypeColumnWidth = 80;

    cEventVariables(cESGlobalEvents& events, CWnd* parent = nullptr);

    // The type names in enumeration order, and the combo's option text.
    const std::vector<CString>& GetTypeNames() const { return m_TypeNames; }
    cMultiEditListCtrl* GetList() const { return m_List; }

    void AddRow();
    void DeleteRow();
    // Writes the rows back into the collection and ends the dialog.
    void CloseAndStore();
    // The type value of a type name: its index, 0 when no name equals it.
    int TypeOf(const CString& name) const;

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    std::unique_ptr<cDialogControl> MakeControl(const cDialogItemTemplate& item) override;

private:
    void ReadTypeNames();

    cESGlobalEvents& m_Events;
    cMultiEditListCtrl* m_List = nullptr;
    std::vector<CString> m_TypeNames;
};

// The names of a valued enumeration text ("#0;0 - \"VARIABLE\"|..."): each
// entry's text from its first double quote on, without the quotes.
std::vector<CString> EnumerationNames(const CString& text);
