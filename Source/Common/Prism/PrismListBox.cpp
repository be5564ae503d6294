/*
 * Draws a scrolling window onto a list of texts and turns a press into a selection. The
 * constructor reads the settings, works out how many lines fit and adds the starting items;
 * ResolveImages then connects the scroll bar. From there the bar sets the first line through
 * OnScrolled, and changes to the items go back to the bar through UpdateScrollBar. Rendering and
 * hit testing share the first line and the line step, so a press lands on the line that is drawn
 * there.
 */
#include "Common/Prism/PrismListBox.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismScrollBar.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/Text.h"
#include "Common/Win32/GfxApi.h"

#include <algorithm>

PRISM_CONTROL_KIND("ListBox", cPrismListBox);

cPrismListBox::cPrismListBox(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId), m_Font(cPrismText::kDefaultFont)
{
    ReadInfColor(section, "Color", m_Color);
    ReadInfColor(section, "SelectedColor", m_SelectedColor);
    ReadInfInteger(section, "Align", m_Align);
    ReadInfText(section, "Font", m_Font);
    ReadInfText(section, "ScrollBar", m_ScrollBarName);
    // Read only when the key is present, so that the member's default of true holds without it.
    if (section.GetItem("AutoHideScrollBar"))
        m_AutoHide = ReadInfFlag(section, "AutoHideScrollBar");
    ReadInfInteger(section, "LineSpaceAfter", m_LineSpacing);
    if (section.GetItem("HasCursor"))
        m_HasCursor = ReadInfFlag(section, "HasCursor");
    ReadInfInteger(section, "Fade", m_Fade);
    GetSounds().AddSound(kClickSound, &section);
    // With a cursor the first item starts selected, even though no item has been added yet; -1
    // matches no item.
    m_Selected = m_HasCursor ? 0 : -1;
    // Has to follow the reading of font and line spacing, which it uses.
    ComputeLines(GetAreas().GetCount() > 0 ? GetAreas().GetArea(0).height : 0.0f);
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem* item = section.GetItemAt(i);
        if (InfNamesMatch(item->Name(), kItemKey))
            Append(item->GetString(0), 0, CString());
    }
}

cPrismListBox::~cPrismListBox() = default;

// On a 1200-line back buffer s is 0.5: with scaling areas, a font height of 32 and a spacing of 4
// make a step of 20. An area 100 high then shows (100 + 4) / 20 = 5.2, so 5 lines.
void cPrismListBox::ComputeLines(float areaHeight)
{
    const float s = cPrismBackBuffer::kGuiHeight / cPrismBackBuffer::Current().height;
    float lineHeight = g_Text ? g_Text->GetFontHeight(m_Font) * s : 0.0f;
    float spacing = float(m_LineSpacing);
    if (!GetAreas().Scales())
    {
        lineHeight *= s;
        spacing *= s;
    }
    m_LineStep = lineHeight + spacing;
    // Whole lines only, the last one's spacing left out: an area lower than
    // a line shows none. A step that does not advance (a font the renderer
    // does not know, no spacing) would put every line on the first: one shows.
    m_VisibleLines =
        m_LineStep > 0.0f ? std::max(0, KeyedDetail::Truncate((areaHeight + spacing) / m_LineStep)) : 1;
}

void cPrismListBox::ResolveImages()
{
    // The tag test inside the lookup is what makes the cast below valid.
    cPrismControl* bar = FindLinkedControl(*this, "ScrollBar", m_ScrollBarName, cPrismScrollBar::GetTag());
    m_ScrollBar = static_cast<cPrismScrollBar*>(bar);
    if (!m_ScrollBar)
        return;
    m_ScrollBar->GetEvents().SetEvent(MakeEvent(kGuiValueChanged, this, &cPrismListBox::OnScrolled),
                                      kGuiEventParameter);
    // Linking sets the steps only; the bar shows as the data says until the items change.
    m_ScrollBar->Fit(m_Items.count, m_VisibleLines, false);
}

// Needs no null test: the handler is connected only once the bar has been found.
void cPrismListBox::OnScrolled() { m_FirstLine = m_ScrollBar->GetLine(); }

void cPrismListBox::UpdateScrollBar()
{
    if (m_ScrollBar)
        m_ScrollBar->Fit(m_Items.count, m_VisibleLines, m_AutoHide);
}

// First line and selection are reset with the items, as old indices would mean nothing in a new
// list. The selection becomes -1 even for a list with a cursor.
void cPrismListBox::Clear()
{
    m_Items.Clear();
    m_FirstLine = 0;
    m_Selected = -1;
    UpdateScrollBar();
}

// Codes are expanded once, here, so GetItemText returns the expanded text. The scroll bar is not
// told; whoever adds items after linking must call UpdateScrollBar.
int cPrismListBox::Append(const CString& text, int value, const CString& data)
{
    const cLanguageServer* language = cLanguageServer::Instance();
    return m_Items.Add({language ? language->ExpandTextIds(text) : text, value, data});
}

int cPrismListBox::AddItem(const CString& text, int value)
{
    const int index = Append(text, value, CString());
    UpdateScrollBar();
    return index;
}

int cPrismListBox::AddItemWithData(const CString& text, const CString& data)
{
    const int index = Append(text, 0, data);
    UpdateScrollBar();
    return index;
}

CString cPrismListBox::GetItemText(int index) const
{
    // The range test also covers a selection of -1, which GetSelectedText passes on unchecked.
    return index >= 0 && index < m_Items.count ? m_Items[index].text : CString();
}

CString cPrismListBox::GetItemData(int index) const
{
    return index >= 0 && index < m_Items.count ? m_Items[index].data : CString();
}

int cPrismListBox::GetItemValue(int index) const
{
    return index >= 0 && index < m_Items.count ? m_Items[index].value : 0;
}

void cPrismListBox::OnActivate()
{
    cPrismControl::OnActivate();
    // Each activation starts the fade again from transparent.
    if (m_Fade == cPrismText::eFadeIn || m_Fade == cPrismText::eFadeInToo)
        m_FadeAlpha = 0;
}

void cPrismListBox::Show()
{
    cPrismControl::Show();
    // Only a bar under automatic hiding follows the list; another one is left as it is.
    if (m_ScrollBar && m_AutoHide)
        m_ScrollBar->Show();
}

void cPrismListBox::Hide()
{
    cPrismControl::Hide();
    if (m_ScrollBar && m_AutoHide)
        m_ScrollBar->Hide();
}

void cPrismListBox::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    if (input.GetType() != cPrismUserInput::eButtonPressed)
        return;
    if (m_HasCursor && GetAreas().GetCount() > 0)
    {
        GetSounds().PlaySound(kClickSound);
        const float offset = float(input.GetY()) - GetAreas().GetArea(0).y;
        // The whole sum is truncated, so a point above the area counts back
        // from the first shown line.
        int line = m_LineStep > 0.0f ? KeyedDetail::Truncate(offset / m_LineStep + float(m_FirstLine)) : m_FirstLine;
        if (m_Items.count == 0 || line < 0 || line >= m_Items.count)
            line = m_Items.count - 1;
        if (line != m_Selected)
        {
            m_Selected = line;
            FireEvent(kGuiValueChanged);
        }
    }
    // Fires for every press, changed selection or not, and after the selection is stored, so a
    // handler reads the new one.
    FireEvent(kGuiButtonPressed);
}

// Each call advances the fade by one step, so Render calls it once a frame, ahead of the loop. For
// an opaque colour the alphas run 10, 20 up to 250, and the next call returns the colour itself.
Argb cPrismListBox::LineColor()
{
    const bool fading = m_Fade == cPrismText::eFadeIn || m_Fade == cPrismText::eFadeInToo;
    if (!fading || m_FadeAlpha + kFadeStep >= ArgbAlpha(m_Color))
        return m_Color;
    m_FadeAlpha += kFadeStep;
    return WithOpacity(m_Color, m_FadeAlpha, 1.0f);
}

void cPrismListBox::Render()
{
    if (GetAreas().GetCount() == 0)
    {
        cPrismControl::Render();
        FireEvent(kGuiAfterRender);
        return;
    }
    const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
    // Set before the base class draws and restored after the last event, so both the control's own
    // drawing and the handlers' are clipped to the area.
    ClipViewportTo(area.x, area.y, area.width, area.height, 0.0f);
    cPrismControl::Render();
    if (g_Text)
    {
        g_Text->SetFont(m_Font);
        g_Text->alignment = m_Align;
        g_Text->wrapWidth = area.width;
        const Argb lineColor = LineColor();
        const int shown = std::min(m_VisibleLines, m_Items.count - m_FirstLine);
        for (int i = 0; i < shown; ++i)
        {
            const int item = m_FirstLine + i;
            g_Text->color = item == m_Selected ? m_SelectedColor : lineColor;
            DrawGuiText(m_Items[item].text, area.x, area.y + float(i) * m_LineStep, GetAreas().Scales(), 0,
                        cPrismText::kHeightLimit);
        }
    }
    FireEvent(kGuiAfterRender);
    cGfxApi::RestoreViewport();
}
