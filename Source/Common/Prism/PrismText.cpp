/*
 * Draws one text through the shared renderer g_Text, plain, fading in or typed out. Activation
 * resets the progress counters and puts a tick on the visual timer; each tick raises m_Typed, and
 * drawing turns that number into a string with colour codes, so the stored text is never altered.
 * The timer holds a pointer to the control, so deactivation and destruction both take the callback
 * off. Font, alignment, wrap width and colour are set in the renderer before each draw, because
 * other controls use the same one.
 */
#include "Common/Prism/PrismText.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismMouseButtons.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"

PRISM_CONTROL_KIND("Text", cPrismText);

namespace
{
constexpr const char* kGreyCode = "#c192,192,192,255#";
constexpr const char* kWhiteCode = "#c255,255,255,255#";
constexpr const char* kCursorAndHidden = "|#c0,0,0,0#";

// Copies a text while counting its characters, an inline code as one.
class cTypedCopy
{
public:
    // Only a reference to the text is kept, so the text must outlive the copier.
    explicit cTypedCopy(const CString& text) : m_Text(text) {}

    bool AtEnd() const { return m_Next >= m_Text.GetLength(); }
    int Count() const { return m_Count; }
    CString& Out() { return m_Out; }

    // The caller makes sure that a character is left. The opening # raises m_InCode and adds
    // nothing to the count, the closing one clears it and adds one, so a whole code counts as 1.
    // Because the count stands still inside a code, a loop that stops on the count cannot cut a
    // code in two.
    void CopyOne()
    {
        const char c = m_Text[m_Next++];
        if (c == '#')
            m_InCode = !m_InCode;
        m_Out += c;
        if (!m_InCode)
            ++m_Count;
    }
    void CopyWhileBelow(float limit)
    {
        while (!AtEnd() && float(m_Count) < limit)
            CopyOne();
    }
    void CopyRest()
    {
        while (!AtEnd())
            CopyOne();
    }

private:
    const CString& m_Text;
    CString m_Out;
    int m_Next = 0;
    int m_Count = 0;
    bool m_InCode = false;
};

} // namespace

// Alpha 255 at opacity 0.5 gives 127. Only the low 8 bits are kept, so the product has to stay
// within 0 .. 255.
Argb WithOpacity(Argb color, int alpha, float opacity)
{
    const int scaled = KeyedDetail::Truncate(float(alpha) * opacity);
    return (color & 0x00FFFFFFu) | (Argb(scaled & 0xFF) << 24);
}

cPrismText::cPrismText(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    ReadInfColor(section, "Color", m_Color);
    // Copied first, so the plain colour also serves under the pointer unless the section gives
    // another. A later SetColor changes m_Color alone.
    m_MouseOverColor = m_Color;
    ReadInfColor(section, "MouseOverColor", m_MouseOverColor);
    ReadInfInteger(section, "Align", m_Align);
    ReadInfText(section, "Font", m_Font);
    ReadInfInteger(section, "Fade", m_Fade);
    ReadInfNumber(section, "CursorSpeed", m_TypingSpeed);
    if (const cIAItem* item = section.GetItem("Text"))
        SetText(item->GetString(0));
}

cPrismText::~cPrismText() { StopTyping(); }

void cPrismText::SetText(const CString& text)
{
    m_Text = cLanguageServer::Instance()->ExpandTextIds(text);
    m_Typed = 0.0f;
}

void cPrismText::MoveDown(float dy)
{
    cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
    area.y += dy;
}

void cPrismText::Show()
{
    // Tested before the base call can change the visibility: showing a text that is already
    // visible does not restart its typing.
    if (!IsVisible())
        m_Typed = 0.0f;
    cPrismControl::Show();
}

void cPrismText::OnActivate()
{
    cPrismControl::OnActivate();
    if (m_Fade == eFadeIn || m_Fade == eFadeInToo)
        m_FadeAlpha = 0;
    m_Typed = 0.0f;
    // A second activation restarts the text but must not add a second callback, which would double
    // the typing speed.
    if (!m_Typing)
        VisualTimerServer.AddTimer(kTypingSlot, this, &cPrismText::OnTypingTick);
    m_Typing = true;
}

void cPrismText::OnDeActivate()
{
    cPrismControl::OnDeActivate();
    StopTyping();
}

void cPrismText::StopTyping()
{
    if (m_Typing)
        VisualTimerServer.RemoveCallbacks(this);
    m_Typing = false;
}

uint32_t cPrismText::OnTypingTick(int)
{
    // At the default 0.3 per 10 ms tick, about 30 characters appear in a second. The number runs
    // on past the end of the text, which then is drawn whole and without the bar.
    m_Typed += m_TypingSpeed;
    return 0;
}

void cPrismText::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    FireMouseButtonEvents(*this, input);
}

void cPrismText::PrepareRenderer() const
{
    // Sets state that the layout depends on, so it has to run before DrawAt.
    g_Text->SetFont(m_Font);
    g_Text->alignment = m_Align;
    g_Text->wrapWidth = GetAreas().GetCount() > 0 ? GetAreas().GetArea(0).width : 0.0f;
}

void DrawGuiText(const CString& text, float x, float y, bool scales, int firstLine, float maxHeight)
{
    if (scales)
    {
        g_Text->Format(text, x, y, false, false, firstLine, maxHeight);
        return;
    }
    float pixelX = 0, pixelY = 0;
    cPrism::VirtualToBackBuffer(x, y, pixelX, pixelY);
    g_Text->Format(text, pixelX, pixelY, true, false, firstLine, maxHeight);
}

// On a back buffer 1600 pixels wide, a text of 100 pixels that does not scale is 50 units wide.
float GuiTextWidth(const CString& text, int maxChars, bool scales)
{
    if (scales)
        return g_Text->GetReferenceTextWidth(text, maxChars);
    // Laid out in pixels at the fonts' scaled sizes: the pixels back into the 800 x 600 space.
    return g_Text->GetTextWidth(text, maxChars) * cPrismBackBuffer::kGuiWidth / cPrismBackBuffer::Current().width;
}

void cPrismText::DrawAt(const CString& text, int firstLine, float maxHeight) const
{
    const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
    DrawGuiText(text, area.x, area.y, GetAreas().Scales(), firstLine, maxHeight);
}

// Each call advances the fade, so it belongs once in a drawn frame. With alpha 255 the calls
// return 10, 20 .. 250 and then the full alpha. The end of the fade is measured against m_Color,
// even when the colour passed in is the one for the pointer.
int cPrismText::FadedAlpha(Argb color)
{
    if ((m_Fade == eFadeIn || m_Fade == eFadeInToo) && m_FadeAlpha + kFadeStep < ArgbAlpha(m_Color))
    {
        m_FadeAlpha += kFadeStep;
        return m_FadeAlpha;
    }
    return ArgbAlpha(color);
}

Argb cPrismText::CurrentColor() { return IsMouseOver() ? m_MouseOverColor : m_Color; }

void cPrismText::Render()
{
    cPrismControl::Render();
    if (g_Text && GetAreas().GetCount() > 0)
        DrawText();
    // Fired even when there was no renderer or area to draw with.
    FireEvent(kGuiAfterRender);
}

void cPrismText::DrawText()
{
    PrepareRenderer();
    const float opacity = *GetScreen().GetOpacity();
    // Typed text keeps m_Color under the pointer too; texts too short for typing take the other
    // branch and do change colour.
    if (m_Fade == eTeletype && m_Text.GetLength() >= kShortestTyped)
    {
        g_Text->color = WithOpacity(m_Color, ArgbAlpha(m_Color), opacity);
        DrawAt(TeletypeText(m_Text, m_Typed), 0, kHeightLimit);
    }
    else
    {
        const Argb color = CurrentColor();
        g_Text->color = WithOpacity(color, FadedAlpha(color), opacity);
        DrawAt(m_Text, 0, kHeightLimit);
    }
}

// With "abcdefg" and 5 typed, "abc" is copied as it stands, "d" follows the grey code, "e" the
// white one, and "fg" comes after the bar, transparent. The hidden rest stays in the string so
// that the layout covers the whole text from the start. Once more than 2 are typed, the first loop
// copies before it tests for the end, so the text must not be empty; DrawText ensures this with
// kShortestTyped.
CString cPrismText::TeletypeText(const CString& text, float typed)
{
    cTypedCopy copy(text);
    if (typed - 2 > 0)
    {
        do
            copy.CopyOne();
        while (!copy.AtEnd() && float(copy.Count()) < typed - 2);
    }
    copy.Out() += kGreyCode;
    copy.CopyWhileBelow(typed - 1);
    copy.Out() += kWhiteCode;
    copy.CopyWhileBelow(typed);
    if (!copy.AtEnd())
    {
        copy.Out() += kCursorAndHidden;
        copy.CopyRest();
    }
    return copy.Out();
}
