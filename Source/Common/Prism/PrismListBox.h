// cPrismListBox: the control kind "ListBox", single-line items one per
// line inside the control's first area, the selected one in a colour of its
// own. A press selects the item under the pointer; a vertical scroll bar of
// the same screen ("ScrollBar") scrolls the list by whole lines and, with
// "AutoHideScrollBar", is hidden while every item fits. Only the visible
// lines are laid out, and the device viewport clips them to the area.
#pragma once

#include "Common/Prism/PrismControl.h"

class cPrismScrollBar;

class cPrismListBox : public cPrismControl
{
public:
    static constexpr Argb kDefaultSelectedColor = 0xFF00FFFF;
    static constexpr const char* kClickSound = "OnClickSound";
    static constexpr const char* kItemKey = "Text";
    static constexpr int kFadeStep = 10;

    cPrismListBox(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismListBox() override;

    void ResolveImages() override;
    void OnActivate() override;
    void Hide() override;
    void Show() override;
    void OnInput(const cPrismUserInput& input) override;
    void Render() override;

    void Clear();
    // The text's game-text codes expanded; returns the new item's index.
    int AddItem(const CString& text, int value);
    int AddItemWithData(const CString& text, const CString& data);
    // The empty text for an index out of range.
    CString GetItemText(int index) const;
    CString GetItemData(int index) const;
    int GetItemValue(int index) const;
    CString GetSelectedText() const { return GetItemText(m_Selected); }
    CString GetSelectedData() const { return GetItemData(m_Selected); }
    int GetItemCount() const { return m_Items.count; }
    // The font its lines are drawn in.
    const CString& GetFont() const { return m_Font; }
    int GetSelected() const { return m_Selected; }
    // Any index; one outside the items selects nothing that can be read.
    void SetSelected(int index) { m_Selected = index; }
    int GetFirstLine() const { return m_FirstLine; }
    int GetVisibleLines() const { return m_VisibleLines; }
    float GetLineStep() const { return m_LineStep; }
    cPrismScrollBar* GetScrollBar() const { return m_ScrollBar; }
    // Steps for the items that do not fit, and the bar shown or hidden.
    void UpdateScrollBar();

private:
    struct cItem
    {
        CString text;
        int value;
        CString data;
    };

    void ComputeLines(float areaHeight);
    void OnScrolled();
    Argb LineColor();
    int Append(const CString& text, int value, const CString& data);

    int m_FadeAlpha = 0;
    Argb m_Color = 0xFFFFFFFF;
    Argb m_SelectedColor = kDefaultSelectedColor;
    int m_Align = 0;
    CString m_Font;
    CString m_ScrollBarName;
    cPrismScrollBar* m_ScrollBar = nullptr;
    int m_FirstLine = 0;
    bool m_AutoHide = true;
    int m_LineSpacing = 0;
    float m_LineStep = 0.0f;
    int m_VisibleLines = 1;
    int m_Selected = -1;
    bool m_HasCursor = true;
    tArray<cItem> m_Items;
    int m_Fade = 0;
};
