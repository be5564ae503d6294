// cMultiEditListCtrl: a report list whose cells are edited in place. A
// double click on a cell starts an editor over it: a drop-down list of the
// list's options in the option column, opened at once at the first option
// whatever the cell holds, a single-line edit with the cell's text
// elsewhere. The editor ends when it loses the focus (Enter and Escape give
// the focus back to the list; Escape cancels): the cell then takes the
// edited text, or the option shown, unless the edit was cancelled.
#pragma once

#include "Platform/Framework/DialogControls.h"
#include "Platform/Framework/ListCtrl.h"

#include <memory>

class CDialog;

// What both in-place editors keep: the cell and whether the edit was cancelled.
struct cInPlaceCell
{
    int row = -1;
    int column = -1;
    bool cancelled = false;
};

class CInPlaceEdit : public CEdit
{
public:
    CInPlaceEdit(int row, int column, const CString& initialText) : m_Cell{row, column}, m_InitialText(initialText) {}

    cInPlaceCell& GetCell() { return m_Cell; }
    const CString& GetInitialText() const { return m_InitialText; }
    bool WantsKey(UINT key) const override;

private:
    cInPlaceCell m_Cell;
    CString m_InitialText;
};

class cInPlaceCombo : public CComboBox
{
public:
    cInPlaceCombo(int row, int column, const CString& options) : m_Cell{row, column}, m_Options(options) {}

    cInPlaceCell& GetCell() { return m_Cell; }
    const CString& GetOptions() const { return m_Options; }
    // The items are the non-empty '|'-separated options.
    void AddOptions();
    bool WantsKey(UINT key) const override;

private:
    cInPlaceCell m_Cell;
    CString m_Options;
};

class cMultiEditListCtrl : public CListCtrl
{
public:
    static constexpr int kEditorId = 15000;
    // The column edited with the option list.
    static constexpr int kComboColumn = 1;
    // The combo's rectangle is this many cells tall, for its dropped list.
    static constexpr int kComboRows = 10;
    // Columns this narrow or narrower are not edited.
    static constexpr int kNarrowestEditable = 4;
    // The edit's margin past its text when it widens.
    static constexpr int kWidenMargin = 5;
    // The combo's font is this much smaller than the list's.
    static constexpr int kComboFontReduction = 4;

    ~cMultiEditListCtrl() override;

    void SetOptions(const CString& options) { m_Options = options; }
    const CString& GetOptions() const { return m_Options; }
    void SetLabelEditing(bool on) { m_LabelEditing = on; }

    // Selects the cell's row and starts editing the cell under the point.
    void OnLButtonDblClk(UINT flags, POINT point) override;
    // Starts the editor of the cell; false for a column that cannot be edited.
    bool EditSubLabel(int row, int column);
    // The running editor (null: none) and its rectangle.
    cDialogControl* GetEditor() const { return m_Editor.get(); }
    CInPlaceEdit* GetEdit() const;
    cInPlaceCombo* GetCombo() const;
    RECT GetEditorRect() const { return m_EditorRect; }
    // The edit's text changed: it widens to the text when it no longer fits.
    void OnEditChanged();
    // Ends the running edit; a cancelled one leaves the cell.
    void EndEdit(bool cancel);

protected:
    void OnHScroll(UINT code, UINT position) override;
    void OnVScroll(UINT code, UINT position) override;

private:
    CDialog* Dialog() const;

    CString m_Options;
    bool m_LabelEditing = true;
    std::unique_ptr<cDialogControl> m_Editor;
    // An ended editor waits here: it may still be inside its own event.
    std::unique_ptr<cDialogControl> m_Ended;
    RECT m_EditorRect{};
};
