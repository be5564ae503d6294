#include "Common/Prism/PrismToolTip.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismBorderDrawer.h"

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
}

void cPrismToolTip::Draw() {}
