/*
 * Draws a control's tip next to the cursor. Each draw expands the text, measures it in the root's
 * font, chooses a corner for each axis and then draws the border before the text. Positions are in
 * the 800 x 600 space, so pixel sizes are converted before they are compared with its limits.
 */
#include "Common/Prism/PrismToolTip.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismBorderDrawer.h"
#include "Common/Prism/PrismText.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/Text.h"

namespace
{
cPrismCursorPicture NoPicture() { return {}; }

tPrismCursorPictureReader s_CursorPicture = &NoPicture;
} // namespace

void cPrismToolTip::SetCursorPictureReader(tPrismCursorPictureReader reader)
{
    // Null puts the default reader back, so the pointer can be called without a test.
    s_CursorPicture = reader ? reader : &NoPicture;
}

cPrismCursorPicture cPrismToolTip::GetCursorPicture() { return s_CursorPicture(); }

cPrismToolTip::cPrismToolTip(const CString& text, cPrismControl* owner) : m_Text(text), m_Owner(owner)
{
    const cPrism* root = cPrism::Instance();
    m_Border = std::make_unique<cPrismBorderDrawer>(root ? root->GetToolTipSection() : nullptr, owner, false);
}

cPrismToolTip::~cPrismToolTip() = default;

void cPrismToolTip::SetText(const CString& text, bool hideWhilePressed)
{
    if (text == m_Text)
        return;
    m_Text = text;
    m_HideWhilePressed = hideWhilePressed;
    m_FlippedX = false;
    m_FlippedY = false;
}

// With the cursor at 790, offset 20, size 100 and limit 800, the start 810 does not fit and the
// tip goes to 690. If the flipped corner is negative, the tip returns to cursor + offset and
// counts as not flipped, even if it then passes the limit. Just touching the limit already flips.
void cPrismToolTip::Place(float start, float cursor, float offset, float size, float limit, bool& flipped,
                          float& at) const
{
    at = start;
    flipped = at + size >= limit;
    if (flipped)
        at = cursor - size;
    if (at < 0)
    {
        flipped = false;
        at = cursor + offset;
    }
}

void cPrismToolTip::Draw()
{
    const cPrismCursorPicture cursorPicture = GetCursorPicture();
    if (m_Text.IsEmpty() || cursorPicture.hidden || !g_Text)
        return;
    m_FlippedX = false;
    m_FlippedY = false;
    // The expanded text replaces the stored one, so GetText and the comparison in SetText see it
    // from then on.
    m_Text = cLanguageServer::Instance()->ExpandTextIds(m_Text);

    const cPrismBackBuffer screen = cPrismBackBuffer::Current();
    const float toGuiX = cPrismBackBuffer::kGuiWidth / screen.width;
    const float toGuiY = cPrismBackBuffer::kGuiHeight / screen.height;
    const bool scales = cursorPicture.scales;
    float offsetX = cursorPicture.offsetX, offsetY = cursorPicture.offsetY;
    if (!scales)
    {
        offsetX *= toGuiX;
        offsetY *= toGuiY;
    }

    const cPrism* root = cPrism::Instance();
    g_Text->SetFont(root ? root->GetToolTipFont() : CString(cPrism::kDefaultFont));
    g_Text->alignment = root ? root->GetToolTipAlign() : 0;
    g_Text->color = root ? root->GetToolTipColor() : cPrism::kDefaultToolTipColor;
    // Measured only after the font is set, since the size depends on it.
    cTextSize size = g_Text->Measure(m_Text, !scales);
    if (!scales)
    {
        size.width *= toGuiX;
        size.height *= toGuiY;
    }

    const cPrismCursor cursor = cPrism::GetCursor();
    float x = 0, y = 0;
    // Across, the tip starts beside the cursor image; down, level with the
    // cursor point.
    Place(cursor.x + offsetX, cursor.x, offsetX, size.width, cPrismBackBuffer::kGuiWidth, m_FlippedX, x);
    Place(cursor.y, cursor.y, offsetY, size.height, cPrismBackBuffer::kGuiHeight, m_FlippedY, y);

    // The border stands one unit outside the text on every side, hence 2 more in width and height.
    m_Border->SetPosition(x - 1, y - 1);
    m_Border->SetSize(size.width + 2, size.height + 2);
    m_Border->Draw();
    DrawGuiText(m_Text, x, y, scales, 0, cPrismText::kHeightLimit);
}
