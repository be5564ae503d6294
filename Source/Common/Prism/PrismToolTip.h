// cPrismToolTip: the tool-tip text of one control ("ToolTip" key), with the
// border the root's "ToolTip" section describes. Game screens change the
// text at run time. The GUI root asks it to draw once the cursor has
// rested on its control long enough; it keeps its text and settings and
// draws nothing yet.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cPrismBorderDrawer;
class cPrismControl;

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

    const CString& GetText() const { return m_Text; }
    cPrismBorderDrawer& GetBorder() const { return *m_Border; }
    cPrismControl* GetOwner() const { return m_Owner; }

private:
    CString m_Text;
    bool m_HideWhilePressed = true;
    std::unique_ptr<cPrismBorderDrawer> m_Border;
    cPrismControl* m_Owner;
};
