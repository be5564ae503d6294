/*
 * Runs a push button and a text control as one: each call goes to the button first and then to the
 * label, so the text is drawn over the button's picture. The label is shifted once, in the
 * constructor, and is not centred again later.
 */
#include "Common/Prism/PrismTextButton.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismText.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/Text.h"

PRISM_CONTROL_KIND("TextButton", cPrismTextButton);

namespace
{
// How far the label moves down to sit in the middle of the button's first area.
int LabelOffset(const cPrism2dAreas& areas, const cPrismText& label)
{
    // On a back buffer 1200 pixels high, a font height of 32 pixels becomes 16 units; in a button
    // 40 high the label moves down 12. A font taller than the button gives a negative offset.
    if (!g_Text || areas.GetCount() == 0)
        return 0;
    const float scale = cPrismBackBuffer::kGuiHeight / cPrismBackBuffer::Current().height;
    const int fontHeight = KeyedDetail::Truncate(g_Text->GetFontHeight(label.GetFontName()) * scale);
    return (KeyedDetail::Truncate(areas.GetArea(0).height) - fontHeight) / 2;
}
} // namespace

cPrismTextButton::cPrismTextButton(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismButton(section, screen, areaId), m_Label(std::make_unique<cPrismText>(section, screen, areaId))
{
    // MoveDown needs the label's first area.
    if (m_Label->GetAreas().GetCount() > 0)
        m_Label->MoveDown(float(LabelOffset(GetAreas(), *m_Label)));
}

cPrismTextButton::~cPrismTextButton() = default;

void cPrismTextButton::OnActivate()
{
    cPrismButton::OnActivate();
    m_Label->OnActivate();
}

void cPrismTextButton::OnDeActivate()
{
    cPrismButton::OnDeActivate();
    m_Label->OnDeActivate();
}

void cPrismTextButton::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismButton::OnInput(input);
    m_Label->OnInput(input);
}

void cPrismTextButton::Render()
{
    cPrismButton::Render();
    m_Label->Render();
}
