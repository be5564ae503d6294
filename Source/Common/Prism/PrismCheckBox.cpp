/*
 * Draws a check mark with a text label and, for the check box, flips it on a mouse press. The
 * constructor loads both images, the text and its font, then adds a second hit area that
 * UpdateTextArea sizes to cover image and label. Render picks the image from the checked flag and
 * sets the text to its right. Text is measured and drawn through the shared g_Text, whose settings
 * are made just before each use.
 */
#include "Common/Prism/PrismCheckBox.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismMouseButtons.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/GfxApi.h"

PRISM_CONTROL_KIND("CheckBox", cPrismCheckBox);

cPrismCheckMark::cPrismCheckMark(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId), m_Font(cPrismText::kDefaultFont)
{
    // In the editor form the mark goes on without a label.
    if (const cIAItem* text = section.GetItem("Text"))
        m_Text = text->GetString(0);
    else
        cDataErrors::Raise(cItemNotFoundException::WithMessage("GUI control " + GetName() +
                                                               " has no label: the key \"Text\" is missing"));
    m_Checked = ReadInfFlag(section, "Checked");
    CString image;
    ReadInfText(section, "CheckedImage", image);
    m_CheckedImage = GetGuiImage(image);
    // Emptied first so that a missing "UnCheckedImage" key cannot leave the checked image's name
    // in place.
    image.Empty();
    ReadInfText(section, "UnCheckedImage", image);
    m_UnCheckedImage = GetGuiImage(image);
    ReadInfColor(section, "Color", m_Color);
    ReadInfInteger(section, "Align", m_Align);
    ReadInfText(section, "Font", m_Font);
    for (const char* track : {kCheckTrack, kUnCheckTrack})
    {
        if (const cIAItem* item = section.GetItem(track))
            GetAnimator().AddTrack(*item, screen.GetAnimatedModel());
    }
    GetSounds().AddSound(kCheckSound, &section);
    if (GetAreas().GetCount() > 0)
    {
        // Starts as a copy of the first area, so it keeps that position; only width and height are
        // replaced. A section without areas gets no label area and m_LabelArea stays -1.
        m_LabelArea = GetAreas().AddArea(GetAreas().GetArea(0));
        UpdateTextArea();
    }
}

cPrismCheckMark::~cPrismCheckMark()
{
    ReleaseGuiImage(m_CheckedImage);
    ReleaseGuiImage(m_UnCheckedImage);
}

void cPrismCheckMark::UpdateTextArea()
{
    if (m_LabelArea < 0)
        return;
    // A checked image 16 wide with text 60 wide gives 16 + 8 + 60 = 84. The height is the larger
    // of image and font, and without a checked image the gap is left out too.
    float width = 0.0f, height = 0.0f;
    if (m_CheckedImage)
    {
        width = float(m_CheckedImage->GetWidth()) + kImageGap;
        height = float(m_CheckedImage->GetHeight());
    }
    if (g_Text)
    {
        // Converts the font height from back-buffer pixels to GUI units: on a back buffer twice
        // kGuiHeight tall, a height of 30 counts as 15.
        const float fontHeight =
            g_Text->GetFontHeight(m_Font) * cPrismBackBuffer::kGuiHeight / cPrismBackBuffer::Current().height;
        if (fontHeight > height)
            height = fontHeight;
        g_Text->SetFont(m_Font);
        width += GuiTextWidth(m_Text, kMeasuredBytes, GetAreas().Scales());
    }
    cPrism2dAreas::cRect& label = GetAreas().GetArea(m_LabelArea);
    label.width = width;
    label.height = height;
}

void cPrismCheckMark::Render()
{
    cPrismControl::Render();
    if (GetAreas().GetCount() > 0)
    {
        const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
        float x = area.x;
        // Without an image for the current state, x stays at the area's left edge and the text
        // starts there.
        if (cImage3d* image = m_Checked ? m_CheckedImage : m_UnCheckedImage)
        {
            cGfxApi::DrawImage(image, x, area.y, kImageColor);
            x += float(image->GetWidth()) + kImageGap;
        }
        if (g_Text && !m_Text.IsEmpty())
        {
            g_Text->SetFont(m_Font);
            g_Text->alignment = m_Align;
            g_Text->wrapWidth = area.width;
            g_Text->color = m_Color;
            DrawGuiText(m_Text, x, area.y, GetAreas().Scales(), 0, kHeightLimit);
        }
    }
    FireEvent(kGuiAfterRender);
}

cPrismCheckBox::~cPrismCheckBox() = default;

void cPrismCheckBox::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    if (input.GetType() != cPrismUserInput::eButtonPressed)
        return;
    // The track is chosen from the state being left, so this must come before the flip. The events
    // come after it, so their handlers read the new state.
    GetAnimator().PlayTrack(IsChecked() ? kUnCheckTrack : kCheckTrack);
    GetSounds().PlaySound(kCheckSound);
    SetCheckedFlag(!IsChecked());
    FireMouseButtonEvents(*this, input);
}
