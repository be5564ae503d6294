/*
 * Runs a menu whose item list opens at the mouse or at the control's own area, and shuts on a
 * press, on Escape, on focus loss or when hidden. OnInput drives the state: OnPress opens or
 * closes the list, and mouse moves set `selected` through Highlight. Hit testing, hit areas and
 * drawing share the list's position and width and add up the same row heights. An automatic width
 * must be current before they read it, so Open, OnInput, UpdateArea and Render call
 * UpdateAutoWidth first.
 */
#include "Common/Prism/PrismPopupMenu.h"

#include "Common/Math/Matrix.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismBorderDrawer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Prism/PrismSpanBuffer.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Parent.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/StringUtils.h"
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/GfxApi.h"

#include <algorithm>

PRISM_CONTROL_KIND("PopupMenu", cPrismPopupMenu);

namespace
{
constexpr const char* kOpenTrack = "OnOpenTrack";
constexpr const char* kCloseTrack = "OnCloseTrack";
constexpr const char* kOpenSound = "OnOpenSound";
constexpr const char* kCornerFiles[4] = {"gfx/prism/popup/szelbal.tga", "gfx/prism/popup/szeljobb.tga",
                                         "gfx/prism/popup/szelalsojobb.tga", "gfx/prism/popup/szelalsobal.tga"};
// The open list stays this far inside the screen's right and bottom edges with AutoWidth.
constexpr float kAutoWidthMargin = 10.0f;

int ImageWidth(const cImage3d* image) { return image ? image->GetWidth() : 0; }
int ImageHeight(const cImage3d* image) { return image ? image->GetHeight() : 0; }
} // namespace

// Gives back the image reference ReadItems took for this item; text items come here with a null
// image.
cPrismPopupMenuItem::~cPrismPopupMenuItem() { ReleaseGuiImage(image); }

cPrismPopupMenu::cPrismPopupMenu(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId), m_Font(cPrismText::kDefaultFont)
{
    if (const cIAItem* item = section.GetItem("Width"))
        m_Width = float(KeyedDetail::Truncate(item->GetNumber(0)));
    m_OwnAreas = std::make_unique<cPrism2dAreas>(section);
    ReadInfColor(section, "Color", m_Color);
    ReadInfInteger(section, "Align", m_Align);
    ReadInfText(section, "Font", m_Font);
    if (const cIASection* background = section.GetSection("MenuBackground"))
        m_MenuBorder = std::make_unique<cPrismBorderDrawer>(background, this, false);
    ReadItems(section);
    if (const cIAItem* item = section.GetItem("Background"))
        m_Background = GetGuiImage(item->GetString(0));
    ReadInfPair(section, "BackgroundPos", m_BackgroundX, m_BackgroundY);
    FindBackgroundObject(section);
    m_Flags.leftButtonWorks = ReadInfFlag(section, "LeftButtonWorks");
    m_Flags.drawBorder = ReadInfFlag(section, "DrawBorder");
    m_Flags.drawBackground = ReadInfFlag(section, "DrawBackground");
    m_Flags.autoWidth = ReadInfFlag(section, "AutoWidth");
    m_Flags.dropDownList = ReadInfFlag(section, "DropDownListType");
    if (m_Flags.drawBorder)
        LoadCorners();
    ReadInfPair(section, "ShowPosDelta", m_ShowDeltaX, m_ShowDeltaY);
    for (const char* track : {kOpenTrack, kCloseTrack})
    {
        if (const cIAItem* item = section.GetItem(track))
            GetAnimator().AddTrack(*item, screen.GetAnimatedModel());
    }
    GetSounds().AddSound(kOpenSound, &section);
}

cPrismPopupMenu::~cPrismPopupMenu()
{
    // The root would otherwise keep pointing at a destroyed menu. Another control's modal hold is
    // left alone.
    if (cPrism* root = cPrism::Instance(); root && root->GetModalControl() == this)
        root->SetModalControl(nullptr);
    ClearItems();
    ReleaseGuiImage(m_Background);
    for (cImage3d* corner : m_Corners)
        ReleaseGuiImage(corner);
}

// Makes one row for each Text or Image key, in section order. m_Skip gets an entry with every
// item, which keeps its indexes in step with m_Items.
void cPrismPopupMenu::ReadItems(const cIASection& section)
{
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem& item = *section.GetItemAt(i);
        if (InfNamesMatch(item.Name(), "Text"))
            m_Items.Add(new cPrismPopupMenuItem(item.GetString(0), nullptr, this, 0));
        else if (InfNamesMatch(item.Name(), "Image"))
            m_Items.Add(new cPrismPopupMenuItem(CString(), GetGuiImage(item.GetString(0)), this, 0));
        else
            continue;
        m_Skip.Add(false);
    }
}

// The key is optional, but a name that finds no c3dNode is a data error. The pointer is null by
// then, so PlaceBackgroundObject has nothing to move.
void cPrismPopupMenu::FindBackgroundObject(const cIASection& section)
{
    const cIAItem* item = section.GetItem("BackgroundObject");
    if (!item)
        return;
    const CString name = item->GetString(0);
    cModel* model = GetScreen().GetModel();
    c3dRoot* found = model ? model->FindNode(ToUpper(name)) : nullptr;
    m_BackgroundObject = found && found->IsKindOf(c3dNode::GetTag()) ? dynamic_cast<c3dNode*>(found) : nullptr;
    if (!m_BackgroundObject)
        cDataErrors::Raise(cException("GUI screen " + GetScreen().Name() + ": popup menu " + GetName() +
                                          " has no background object " + name + " in the screen's model",
                                      kSimpleExceptionKind));
}

// Projects the object's world position to get its depth, swaps in the menu corner's x and y, and
// unprojects the result back to world space.
void cPrismPopupMenu::PlaceBackgroundObject()
{
    if (!m_BackgroundObject)
        return;
    // Through the camera as it stands now (its view refreshed when stale):
    // the object keeps its depth and is seen at the corner. In doubles: the
    // depth of a point hundreds of units away is a value just below 1.
    const Matrix4& viewProjection = GetScreen().GetCamera().GetViewProjection();
    Matrix4d project;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            project.m[r][c] = viewProjection.m[r][c];
    const auto times = [](const double (&v)[4], const Matrix4d& m, double (&out)[4]) {
        for (int c = 0; c < 4; ++c)
            out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c] + v[3] * m.m[3][c];
    };
    const tVec3<float> at = m_BackgroundObject->GetWorldPosition();
    double seen[4];
    times({at.x, at.y, at.z, 1.0}, project, seen);
    // With w at zero or below, the object is not in front of the camera and has no usable depth,
    // so it stays where it is.
    if (!(seen[3] > 0))
        return;
    Matrix4d unproject = project;
    MatrixInverseD(unproject);
    double world[4];
    // GUI y runs downwards and clip space y upwards, from -1 to 1: the GUI's upper left corner 0,
    // 0 becomes -1, 1 and its middle becomes 0, 0.
    times({double(m_X) * 2 / cPrismBackBuffer::kGuiWidth - 1, 1 - double(m_Y) * 2 / cPrismBackBuffer::kGuiHeight,
           seen[2] / seen[3], 1.0},
          unproject, world);
    if (world[3] == 0)
        return;
    Matrix4 toParent = IdentityMatrix4;
    if (cParent* parent = m_BackgroundObject->GetParent())
    {
        // SetPosition takes a place relative to the parent, so the world point goes through the
        // inverse of the parent's matrix.
        toParent = parent->GetChildSpaceMatrix();
        MatrixInverse(toParent);
    }
    const tVec3<float> target = {float(world[0] / world[3]), float(world[1] / world[3]), float(world[2] / world[3])};
    m_BackgroundObject->SetPosition(TransformPoint(target, toParent));
}

void cPrismPopupMenu::LoadCorners()
{
    for (int i = 0; i < 4; ++i)
        m_Corners[i] = GetGuiImage(kCornerFiles[i]);
}

// The menu owns the new item until ClearItems deletes it. A row added with `skip` cannot be
// highlighted. The width is measured again before its next use, as the new text may be wider.
void cPrismPopupMenu::AddItem(const CString& text, bool skip, int value)
{
    m_Items.Add(new cPrismPopupMenuItem(text, nullptr, this, value));
    m_Skip.Add(skip);
    m_WidthComputed = false;
}

void cPrismPopupMenu::ClearItems()
{
    for (cPrismPopupMenuItem* item : m_Items)
        delete item;
    m_Items.Clear();
    m_Skip.Clear();
    m_WidthComputed = false;
}

// An index outside the list, such as a `selected` of -1, gives an empty text.
CString cPrismPopupMenu::GetItemText(int index) const
{
    return index >= 0 && index < m_Items.count ? m_Items[index]->text : CString();
}

// The text renderer is shared, so its settings are renewed before measuring or drawing. Callers
// must have checked that g_Text is not null.
void cPrismPopupMenu::PrepareRenderer() const
{
    g_Text->SetFont(m_Font);
    g_Text->alignment = m_Align;
    g_Text->wrapWidth = m_Width;
}

// A row is as tall as the taller of its image and text: 24 and 18 give 24. Without a text renderer
// only the image counts.
float cPrismPopupMenu::GetItemHeight(int index) const
{
    const cPrismPopupMenuItem& item = *m_Items[index];
    int height = ImageHeight(item.image);
    if (!item.text.IsEmpty() && g_Text)
    {
        const float scale = cPrismBackBuffer::kGuiHeight / cPrismBackBuffer::Current().height;
        int textHeight = KeyedDetail::Truncate(g_Text->GetFontHeight(m_Font) * scale);
        if (!TextScales())
            textHeight = KeyedDetail::Truncate(float(textHeight) * scale);
        height = std::max(height, textHeight);
    }
    return float(height);
}

float cPrismPopupMenu::GetItemWidth(int index) const
{
    const cPrismPopupMenuItem& item = *m_Items[index];
    float width = float(ImageWidth(item.image));
    if (!item.text.IsEmpty() && g_Text)
    {
        PrepareRenderer();
        width += GuiTextWidth(item.text, kMeasureLimit, TextScales());
    }
    return width;
}

float cPrismPopupMenu::GetListHeight() const
{
    float height = 0;
    for (int i = 0; i < m_Items.count; ++i)
        height += GetItemHeight(i);
    return height;
}

// Measures once and keeps the result until AddItem or ClearItems resets m_WidthComputed. A widest
// row of 180, if above kAutoWidthMinimum, makes the list 181 wide.
void cPrismPopupMenu::UpdateAutoWidth()
{
    if (!m_Flags.autoWidth || m_WidthComputed)
        return;
    float widest = kAutoWidthMinimum;
    for (int i = 0; i < m_Items.count; ++i)
        widest = std::max(widest, GetItemWidth(i));
    m_Width = widest + 1;
    m_WidthComputed = true;
}

// Hit areas are marked along with the drawing because an open list adds its own rectangle to them
// in UpdateArea.
void cPrismPopupMenu::MarkForRedraw()
{
    GetScreen().SetCheckHitAreas();
    GetScreen().SetForceRebuild();
}

// The opened event fires before the open flag and position change, so its handlers still see the
// old ones. Items they add reset the automatic width, and the next UpdateAutoWidth measures it
// again. The background object is placed last because it reads the new position.
void cPrismPopupMenu::Open(float x, float y)
{
    UpdateAutoWidth();
    FireEvent(kGuiOpened);
    MarkForRedraw();
    GetSounds().PlaySound(kOpenSound);
    GetAnimator().PlayTrack(kOpenTrack);
    m_Open = true;
    m_X = x;
    m_Y = y;
    if (cPrism* root = cPrism::Instance())
    {
        root->SetFocus(this);
        root->SetModalControl(this);
    }
    PlaceBackgroundObject();
}

// The left and top edges belong to the list, the right and bottom ones do not: at x 100 and 50
// wide, 149 is inside and 150 outside. The test does not look at m_Open.
bool cPrismPopupMenu::InsideList(float px, float py) const
{
    return px >= m_X && px < m_X + m_Width && py >= m_Y && py < m_Y + GetListHeight();
}

// Adds up row heights from the top until they reach the pointer. Outside the list the highlight is
// cleared; over a row marked to skip, the earlier highlight stays.
void cPrismPopupMenu::Highlight(float px, float py)
{
    if (!InsideList(px, py))
    {
        selected = -1;
        return;
    }
    // The fraction is dropped and a row's lower edge counts as its own: with rows 20 high, an
    // offset of 20.7 becomes 20 and picks row 0, while 21 picks row 1.
    const int d = KeyedDetail::Truncate(py - m_Y);
    float bottom = 0;
    for (int i = 0; i < m_Items.count; ++i)
    {
        bottom += GetItemHeight(i);
        if (bottom >= float(d))
        {
            if (!m_Skip[i])
                selected = i;
            return;
        }
    }
}

// The events fire while m_Open and `selected` still hold their values, so handlers can read which
// item was highlighted. CloseByEscape uses the opposite order.
void cPrismPopupMenu::Close(bool fireClosed)
{
    GetAnimator().PlayTrack(kCloseTrack);
    if (fireClosed)
        FireEvent(kGuiClosed);
    FireEvent(kGuiFocusLost);
    ReleaseModal();
    m_Open = false;
    selected = -1;
    MarkForRedraw();
}

void cPrismPopupMenu::ReleaseModal()
{
    if (cPrism* root = cPrism::Instance(); root && root->GetModalControl() == this)
        root->SetModalControl(nullptr);
}

// Escape shuts the list before it tells anyone, so the close handlers see
// the menu closed with nothing highlighted.
void cPrismPopupMenu::CloseByEscape()
{
    ReleaseModal();
    m_Open = false;
    selected = -1;
    GetAnimator().PlayTrack(kCloseTrack);
    FireEvent(kGuiClosed);
    FireEvent(kGuiFocusLost);
    if (cPrism* root = cPrism::Instance())
        root->SetFocus(nullptr);
}

// A closed menu opens on the right button or, with LeftButtonWorks, on any button. A press that
// does not open it takes the closing path, where only one inside the list fires kGuiButtonPressed
// here.
void cPrismPopupMenu::OnPress(const cPrismUserInput& input)
{
    const float px = float(input.GetX()), py = float(input.GetY());
    if (!m_Open && (input.GetButton() == cPrismUserInput::eRightButton || m_Flags.leftButtonWorks))
    {
        float x = px, y = py;
        // A drop-down list hangs from the control's first area wherever the press fell: an area at
        // 100, 50 with ShowPosDelta 0, 20 opens the list at 100, 70.
        if (m_Flags.dropDownList && GetAreas().GetCount() > 0)
        {
            x = GetAreas().GetArea(0).x;
            y = GetAreas().GetArea(0).y;
        }
        Open(x + m_ShowDeltaX, y + m_ShowDeltaY);
        MarkForRedraw();
        return;
    }
    const bool chosen = InsideList(px, py);
    if (chosen)
    {
        // The chosen item is read during the press event; the modal hold
        // ends before the close events.
        FireEvent(kGuiButtonPressed);
        ReleaseModal();
    }
    Close(true);
    if (!chosen)
    {
        m_X = px;
        m_Y = py;
        PlaceBackgroundObject();
    }
    if (cPrism* root = cPrism::Instance())
        root->SetFocus(nullptr);
}

// The base class gets the input before the menu acts on it. A disabled menu ignores all input,
// including what would close it.
void cPrismPopupMenu::OnInput(const cPrismUserInput& input)
{
    UpdateAutoWidth();
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    switch (input.GetType())
    {
    case cPrismUserInput::eKeyReleased:
        if (input.GetKey() != kEscapeKey)
            break;
        CloseByEscape();
        break;
    case cPrismUserInput::eMouseMoved:
        if (m_Open)
            Highlight(float(input.GetX()), float(input.GetY()));
        break;
    case cPrismUserInput::eMouseLeft: selected = -1; break;
    case cPrismUserInput::eButtonPressed: OnPress(input); break;
    // Close and CloseByEscape leave `selected` at -1, so a focus loss arriving after them does not
    // fire kGuiClosed a second time.
    case cPrismUserInput::eFocusLost: Close(selected != -1); break;
    case cPrismUserInput::eFocusOffered:
        if (cPrism* root = cPrism::Instance())
            root->TakeFocus(this);
        FireEvent(kGuiFocusTaken);
        break;
    default: break;
    }
}

// An open menu is closed too, but not through Close: m_Open drops before the event fires,
// `selected` is kept and no focus event follows.
void cPrismPopupMenu::Hide()
{
    cPrismControl::Hide();
    if (!m_Open)
        return;
    MarkForRedraw();
    GetAnimator().PlayTrack(kCloseTrack);
    m_Open = false;
    FireEvent(kGuiClosed);
    ReleaseModal();
}

// The list goes in under the same area id as the control's own areas, so both count as this one
// control.
void cPrismPopupMenu::UpdateArea(cPrismSpanBuffer& spans)
{
    UpdateAutoWidth();
    m_OwnAreas->AddToSpanBuffer(GetAreaId(), spans);
    if (m_Open)
        spans.AddRect(m_X, m_Y, m_Width, GetListHeight(), GetAreaId());
}

// Pushes the list back by its overhang: with the right limit at 790, a list at 700 and 150 wide
// overhangs by 60 and moves to 640. The left and top edges are not limited, so an oversized list
// starts at a negative position.
void cPrismPopupMenu::KeepOnScreen()
{
    const float margin = m_Flags.autoWidth ? kAutoWidthMargin : 0.0f;
    const float right = cPrismBackBuffer::kGuiWidth - margin, bottom = cPrismBackBuffer::kGuiHeight - margin;
    const float height = GetListHeight();
    if (m_X + m_Width > right)
        m_X -= m_X + m_Width - right;
    if (m_Y + height > bottom)
        m_Y -= m_Y + height - bottom;
}

// The layers lie around the list, not inside it: for a list at x 200 and 100 wide, the menu border
// spans 198 to 302 and the fill 195 to 305.
void cPrismPopupMenu::DrawFrame(float height) const
{
    if (m_MenuBorder)
    {
        m_MenuBorder->SetPosition(m_X - 2, m_Y - 2);
        m_MenuBorder->SetSize(m_Width + 4, height + 4);
        m_MenuBorder->Draw();
    }
    if (m_Flags.drawBorder || m_Flags.drawBackground)
    {
        cGfxApi::FillScreenRect(m_X - 5, m_Y - 5, m_Width + 10, height + 10, kFillColor);
        // Clockwise from the upper left, matching the order of m_Corners. For the same list the
        // left corners are drawn at 190 and the right ones at 271.
        const float xs[4] = {m_X - 10, m_X + m_Width - 29, m_X + m_Width - 29, m_X - 10};
        const float ys[4] = {m_Y - 10, m_Y - 10, m_Y + height - 14, m_Y + height - 14};
        for (int i = 0; i < 4; ++i)
        {
            if (m_Corners[i])
                cGfxApi::DrawImage(m_Corners[i], xs[i], ys[i], kImageColor);
        }
    }
    if (m_Background)
        cGfxApi::DrawImage(m_Background, m_X + m_BackgroundX, m_Y + m_BackgroundY, kImageColor);
}

// Moves down by GetItemHeight just as Highlight does, so drawn rows and picked rows share their
// boundaries. Rows marked to skip are drawn like the others.
void cPrismPopupMenu::DrawItems() const
{
    if (!g_Text)
        return;
    PrepareRenderer();
    float y = m_Y;
    for (int i = 0; i < m_Items.count; ++i)
    {
        const cPrismPopupMenuItem& item = *m_Items[i];
        if (!item.text.IsEmpty())
        {
            g_Text->color = i == selected ? kSelectedColor : m_Color;
            DrawGuiText(item.text, m_X, y, TextScales(), 0, cPrismText::kHeightLimit);
        }
        if (item.image)
            cGfxApi::DrawImage(item.image, m_X, y, kImageColor);
        y += GetItemHeight(i);
    }
}

// A control without areas has no setting to ask, so its text scales.
bool cPrismPopupMenu::TextScales() const { return GetAreas().GetCount() == 0 || GetAreas().Scales(); }

// A visible menu fires kGuiAfterRender even while its list is closed; an invisible one fires
// nothing.
void cPrismPopupMenu::Render()
{
    if (!IsVisible())
        return;
    cPrismControl::Render();
    UpdateAutoWidth();
    if (m_Open)
    {
        // Comes first because the frame and the items both draw from m_X and m_Y. The frame
        // precedes the items so that they lie on top of it.
        KeepOnScreen();
        DrawFrame(GetListHeight());
        DrawItems();
    }
    FireEvent(kGuiAfterRender);
}
