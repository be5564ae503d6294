// cPrismToolTip: the tool-tip text of one control ("ToolTip" key), with the
// border the root's "ToolTip" section describes. Game screens change the
// text at run time. The GUI root asks it to draw once the cursor has
// rested on its control long enough: beside the cursor picture, in the
// root's tool-tip font, alignment and colour, flipped to the other side of
// the cursor where it would leave the 800 x 600 screen.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cPrismBorderDrawer;
class cPrismControl;

// What the tool tip needs of the current cursor picture: whether the cursor
// is hidden, the distance from its hot spot to the picture's lower right
// corner, and whether cursors scale with the screen.
struct cPrismCursorPicture
{
    bool hidden = false;
    float offsetX = 0, offsetY = 0;
    bool scales = true;
};
using tPrismCursorPictureReader = cPrismCursorPicture (*)();

class cPrismToolTip
{
public:
    cPrismToolTip(const CString& text, cPrismControl* owner);
    virtual ~cPrismToolTip();
    cPrismToolTip(const cPrismToolTip&) = delete;
    cPrismToolTip& operator=(const cPrismToolTip&) = delete;

    // While set, the tool tip is not shown while a mouse button is held.
    virtual void SetHideWhilePressed(bool hide) { m_HideWhilePressed = hide; }
    virtual bool& GetHideWhilePressedRef() { return m_HideWhilePressed; }

    // A different text replaces the text and the flag; the same text changes nothing.
    void SetText(const CString& text, bool hideWhilePressed);
    void Draw();

    // Where the game's mouse tells about its cursor picture (null: no
    // picture, offset 0, scaling cursors).
    static void SetCursorPictureReader(tPrismCursorPictureReader reader);
    static cPrismCursorPicture GetCursorPicture();

    const CString& GetText() const { return m_Text; }
    cPrismBorderDrawer& GetBorder() const { return *m_Border; }
    cPrismControl* GetOwner() const { return m_Owner; }
    bool IsFlippedHorizontally() const { return m_FlippedX; }
    bool IsFlippedVertically() const { return m_FlippedY; }

private:
    // The corner the text starts at along one axis: `start`, or flipped to
    // the cursor's other side when it would pass `limit`, or beside the
    // cursor image (cursor + offset) when the flip leaves the screen.
    void Place(float start, float cursor, float offset, float size, float limit, bool& flipped, float& at) const;

    CString m_Text;
    bool m_HideWhilePressed = true;
    std::unique_ptr<cPrismBorderDrawer> m_Border;
    cPrismControl* m_Owner;
    bool m_FlippedX = false;
    bool m_FlippedY = false;
};
