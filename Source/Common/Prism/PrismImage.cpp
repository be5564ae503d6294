/*
 * Draws one of several named pictures, or one handed in by the caller, at a fixed point. The
 * constructor only records names and files with empty image slots; the first OnActivate fills the
 * slots and picks the current picture. SetImage and SetPicture change what Render draws, and the
 * destructor releases just the images loaded here.
 */
#include "Common/Prism/PrismImage.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/Win32/GfxApi.h"

PRISM_CONTROL_KIND("Image", cPrismImage);

namespace
{
constexpr const char* kFileItem = "Filename";
constexpr const char* kPositionItem = "Pos";
} // namespace

cPrismImage::cPrismImage(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    ReadFiles(section);
    m_HasPosition = ReadPosition(section);
    // The position is required: in the editor form the image is not drawn.
    if (!m_HasPosition)
        cDataErrors::Raise(cException("GUI screen " + screen.Name() + ": image control " + GetName() + " has no " +
                                          kPositionItem,
                                      kSimpleExceptionKind));
    if (!m_CurrentName.IsEmpty())
        SetImage(m_CurrentName);
}

cPrismImage::~cPrismImage()
{
    if (m_Loaded)
    {
        for (cImage3d* image : m_Images.rows)
            ReleaseGuiImage(image);
    }
}

void cPrismImage::ReadFiles(const cIASection& section)
{
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem& item = *section.GetItemAt(i);
        if (!InfNamesMatch(item.Name(), kFileItem) || item.GetValueCount() < 1)
            continue;
        const CString name = item.GetValueCount() == 2 ? item.GetString(1) : CString(kDefaultName);
        if (m_CurrentName.IsEmpty())
            m_CurrentName = name;
        // Both lists must grow in step, since OnActivate fills row i of m_Images from m_Files[i].
        m_Images.Add(name, nullptr);
        m_Files.Add({name, item.GetString(0)});
    }
}

bool cPrismImage::ReadPosition(const cIASection& section)
{
    const cIAItem* item = section.GetItem(kPositionItem);
    if (!item || item->GetValueCount() < 2)
        return false;
    m_X = item->GetNumber(0);
    m_Y = item->GetNumber(1);
    GetAreas().PlacePoint(m_X, m_Y);
    return true;
}

void cPrismImage::OnActivate()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    for (int i = 0; i < m_Files.count; ++i)
        m_Images.rows[i] = GetGuiImage(m_Files[i].file);
    // The constructor's SetImage found an empty slot, so the choice is repeated now that the
    // images are loaded. A picture the caller set beforehand is not null and stays.
    if (!m_Current && !m_CurrentName.IsEmpty())
        SetImage(m_CurrentName);
}

void cPrismImage::SetImage(const CString& name)
{
    // The lookup has to come first: it throws for an unlisted name, and neither member may have
    // changed by then.
    m_Current = m_Images.Get(name);
    m_CurrentName = name;
}

void cPrismImage::SetPicture(cImage3d* image)
{
    m_Current = image;
    m_CurrentName = CString();
}

// Stores the coordinates as given, without the PlacePoint step that the section's position goes
// through.
void cPrismImage::SetPosition(float x, float y)
{
    m_X = x;
    m_Y = y;
    m_HasPosition = true;
}

void cPrismImage::Render()
{
    cPrismControl::Render();
    if (m_Current && m_HasPosition)
    {
        // The top byte of the colour is its alpha, so 0x80FFFFFF gives 128. The result goes into a
        // local, so the screen's opacity does not build up in m_Color from frame to frame.
        const Argb color = WithOpacity(m_Color, int(m_Color >> 24), *GetScreen().GetOpacity());
        if (GetAreas().Scales())
            cGfxApi::DrawImage(m_Current, m_X, m_Y, color);
        else
            cGfxApi::DrawImageScaled(m_Current, m_X, m_Y, color);
    }
    FireEvent(kGuiAfterRender);
}
