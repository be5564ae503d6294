// The controls a dialog template places: buttons and check boxes, edit
// boxes, list boxes, drop-down lists, static texts and group boxes.
//
// Each control keeps its content (text, items, selection, check state) in
// this object; the platform control shows it and reports what the user does
// to it, which updates the content and sends the dialog a WM_COMMAND record
// (BN_CLICKED, EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE, LBN_SELCHANGE,
// LBN_DBLCLK, CBN_SELCHANGE). Changes the program makes send nothing. Without
// a display a dialog's controls are these objects alone and behave the same.
#pragma once

#include "Platform/Framework/DialogTemplate.h"
#include "Platform/Framework/Wnd.h"

#include <cstdint>
#include <vector>

#include <memory>

class CDialog;
struct cNativeControlAccess;

enum : int
{
    LB_ERR = -1,
    CB_ERR = -1,
};

// Check states.
enum : int
{
    BST_UNCHECKED = 0,
    BST_CHECKED = 1,
};

// A control of a dialog, made from its template entry.
class cDialogControl : public CWnd
{
public:
    // Makes the control in the dialog at `place` (pixels in the dialog's
    // client area): the platform control when the dialog has a platform
    // window, else this object alone.
    BOOL CreateItem(CDialog* dialog, const cDialogItemTemplate& item, const RECT& place);

    DWORD GetStyle() const { return m_Style; }
    // The control's text in the default sans-serif face, that many pixels
    // high (0: the dialog's font).
    void SetFontHeight(int pixels);
    int GetFontHeight() const { return m_FontHeight; }
    // The text's width in the control's font (estimated from the height
    // without a platform control).
    int GetTextWidth(const CString& text) const;
    // The dialog leaves the key (VK_RETURN, VK_ESCAPE) to this control
    // instead of pressing the default or the Cancel button.
    virtual bool WantsKey(UINT /*key*/) const { return false; }

protected:
    // The platform control; null when it cannot be made.
    virtual HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) = 0;
    // Shows the content of this object in the new platform control.
    virtual void ShowContent() {}
    // Sends the dialog the notification `code` of this control.
    void Notify(UINT code);

private:
    friend struct cNativeControlAccess;

    void ShowFont();

    DWORD m_Style = 0;
    int m_FontHeight = 0;
};

class CButton : public cDialogControl
{
public:
    explicit CButton(bool checkBox = false) : m_CheckBox(checkBox) {}

    int GetCheck() const { return m_Check; }
    void SetCheck(int check);
    bool IsCheckBox() const { return m_CheckBox; }

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;

private:
    friend struct cNativeControlAccess;

    int m_Check = BST_UNCHECKED;
    bool m_CheckBox = false;
};

// A text, or the frame of a group box around other controls.
class CStatic : public cDialogControl
{
protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
};

// A single-line or multi-line edit box. The text of a multi-line box
// separates its lines with CR LF, as the Windows API's edit control does.
class CEdit : public cDialogControl
{
public:
    void SetWindowText(const char* text) override;
    CString GetWindowText() const override;
    // Replaces the selection (appends without a platform control).
    void ReplaceSel(const char* text);
    void SetReadOnly(bool readOnly);
    bool IsMultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
    bool WantsKey(UINT key) const override;
    // Selects the characters [start, end); an end of -1 runs to the end of the text.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;

private:
    friend struct cNativeControlAccess;

    CString m_Content;
    // The selection while there is no platform control.
    int m_SelStart = 0;
    int m_SelEnd = 0;
};

// A control holding a list of items: a list box or a drop-down list.
class cItemsControl : public cDialogControl
{
public:
    struct cItem
    {
        CString text;
        std::uintptr_t data = 0;
        bool selected = false;
    };

    // In its sorted place when the control sorts, else at the end.
    int AddString(const char* text);
    // At `index` (-1: the end), sorted or not.
    int InsertString(int index, const char* text);
    // The number of items left, or -1 (LB_ERR, CB_ERR) for a bad index.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_Items.size()); }
    // The first item from `start` + 1 on (wrapping around) whose text equals `text` without regard to case.
    int FindStringExact(int start, const char* text) const;
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;

protected:
    virtual bool IsSorted() const { return false; }
    // Keep the selection on its items while items come and go.
    virtual void OnInserted(int index) = 0;
    virtual void OnDeleted(int index) = 0;
    // Shows the items in the new platform control; the selection follows.
    void ShowItems();

    bool IsIndex(int index) const { return index >= 0 && index < GetCount(); }

    std::vector<cItem> m_Items;
};

// A list box: sorted or in insertion order, single or extended selection.
class CListBox : public cItemsControl
{
public:
    int GetText(int index, CString& text) const;
    CString GetText(int index) const;

    // Extended selection.
    int GetSelCount() const;
    // Up to `max` selected indexes in ascending order; returns how many.
    int GetSelItems(int max, int* indexes) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSel(int index) const;
    // Single selection (also the caret of an extended one).
    int GetCurSel() const;
    int SetCurSel(int index);

    bool IsSorted() const override { return (GetStyle() & LBS_SORT) != 0; }
    bool IsExtended() const { return (GetStyle() & LBS_EXTENDEDSEL) != 0; }

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;
    void OnInserted(int index) override;
    void OnDeleted(int index) override;

private:
    friend struct cNativeControlAccess;

    void SelectItem(int index, bool select);

    // The item last clicked or set: the caret of an extended selection.
    int m_Caret = LB_ERR;
};

// A drop-down list.
class CComboBox : public cItemsControl
{
public:
    int GetCurSel() const { return m_Selection; }
    int SetCurSel(int index);
    void GetLBText(int index, CString& text) const;
    // Opens the list, as a click on the control's arrow does, as soon as
    // the control is on the screen. Without a platform control there is no
    // list to show.
    void ShowDropDown();

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;
    void OnInserted(int index) override;
    void OnDeleted(int index) override;

private:
    friend struct cNativeControlAccess;

    int m_Selection = CB_ERR;
    // The list opens once the platform control is on the screen.
    bool m_DropDownWaiting = false;
};

// A new control object of that kind (not yet made).
std::unique_ptr<cDialogControl> MakeDialogControl(eDialogItem kind);
