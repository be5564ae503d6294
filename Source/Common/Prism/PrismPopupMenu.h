// cPrismPopupMenu: the control kind "PopupMenu", the GUI's context menu and
// drop-down list. A vertical list of items (texts or pictures) opens at
// the pointer (a right press, or a left one with "LeftButtonWorks") or
// below the control ("DropDownListType"), highlights the item under the
// pointer and reports a press on it (event 5, the selected index naming
// the item). While open it is the root's modal control: a press anywhere
// either chooses an item or closes the list.
//
// A node of the screen's model named by "BackgroundObject" follows the
// list: it is moved, at its depth before the screen camera, to where it is
// seen at the list's corner.
//
// Events: 21 opened, 5 item pressed, 22 closed, 30 closed or focus lost,
// 29 focus taken, and the base events.
#pragma once

#include "Common/Prism/PrismControl.h"

#include <memory>

class c3dNode;
class cPrismPopupMenu;

class cPrismPopupMenuItem
{
public:
    cPrismPopupMenuItem(const CString& text, cImage3d* image, cPrismPopupMenu* menu, int value)
        : text(text), image(image), menu(menu), value(value)
    {
    }
    ~cPrismPopupMenuItem();
    cPrismPopupMenuItem(const cPrismPopupMenuItem&) = delete;
    cPrismPopupMenuItem& operator=(const cPrismPopupMenuItem&) = delete;

    CString text;
    cImage3d* image = nullptr; // one reference
    cPrismPopupMenu* menu = nullptr;
    int value = 0;
};

class cPrismPopupMenu : public cPrismControl
{
public:
    static constexpr float kDefaultWidth = 100.0f;
    static constexpr Argb kFillColor = 0xC0102010; // R 16, G 32, B 16, A 192
    static constexpr Argb kSelectedColor = 0xFFFFFF00;
    static constexpr int kEscapeKey = 27;
    static constexpr float kAutoWidthMinimum = 10.0f;
    static constexpr int kMeasureLimit = 1000;

    cPrismPopupMenu(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismPopupMenu() override;

    void Hide() override;
    void OnInput(const cPrismUserInput& input) override;
    void Render() override;
    void UpdateArea(cPrismSpanBuffer& spans) override;

    void AddItem(const CString& text, bool skip, int value);
    void ClearItems();
    // The empty text for an index outside the list.
    CString GetItemText(int index) const;
    void Open(float x, float y);

    bool IsOpen() const { return m_Open; }
    float GetWidth() const { return m_Width; }
    float GetX() const { return m_X; }
    float GetY() const { return m_Y; }
    int GetItemCount() const { return m_Items.count; }
    float GetListHeight() const;
    float GetItemHeight(int index) const;
    // The node of the screen's model that follows the list, or null.
    c3dNode* GetBackgroundObject() const { return m_BackgroundObject; }

    // The highlighted item; owners read it as the chosen one in event 5.
    int selected = -1;

private:
    struct cFlags
    {
        bool leftButtonWorks = false;
        bool drawBorder = false;
        bool drawBackground = false;
        bool autoWidth = false;
        bool dropDownList = false;
    };

    void ReadItems(const cIASection& section);
    void FindBackgroundObject(const cIASection& section);
    // Moves the background object to be seen at the list's corner.
    void PlaceBackgroundObject();
    void LoadCorners();
    void UpdateAutoWidth();
    float GetItemWidth(int index) const;
    void PrepareRenderer() const;
    bool InsideList(float px, float py) const;
    void Highlight(float px, float py);
    void OnPress(const cPrismUserInput& input);
    // Closing without choosing: the close track, events 22 (when something
    // was highlighted) and 30, the modal control cleared.
    void Close(bool fireClosed);
    void CloseByEscape();
    void ReleaseModal();
    void MarkForRedraw();
    void KeepOnScreen();
    void DrawFrame(float height) const;
    void DrawItems() const;
    // Whether the items' texts are laid out at the screen's scale: a menu
    // without areas of its own scales.
    bool TextScales() const;

    float m_Width = kDefaultWidth;
    bool m_Open = false;
    std::unique_ptr<cPrism2dAreas> m_OwnAreas;
    float m_X = 0, m_Y = 0;
    Argb m_Color = 0xFFFFFFFF;
    int m_Align = 0;
    CString m_Font;
    std::unique_ptr<cPrismBorderDrawer> m_MenuBorder;
    tArray<cPrismPopupMenuItem*> m_Items; // owned
    tArray<bool> m_Skip;
    cImage3d* m_Background = nullptr; // one reference
    float m_BackgroundX = 0, m_BackgroundY = 0;
    cImage3d* m_Corners[4] = {}; // top left, top right, bottom right, bottom left; one reference each
    c3dNode* m_BackgroundObject = nullptr; // the screen model's
    cFlags m_Flags;
    bool m_WidthComputed = false;
    float m_ShowDeltaX = 0, m_ShowDeltaY = 0;
};
