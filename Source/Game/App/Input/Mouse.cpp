/*
 * Keeps one cursor object that confines the system cursor, loads the drawn cursors and paints the
 * current one. LoadCursors fills the set, SetCursor picks an entry by name, and DrawCursor places
 * it at the GUI position and advances its animation. The edge tests compare the live system cursor
 * with the rectangle that the constructor or SetFullScreen stored. Pictures, screen size and GUI
 * position come from replaceable functions at file scope, with the game's own sources used when
 * these are empty.
 */
#include "Game/App/Input/Mouse.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/Drawing/AnimImage3d.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Game/App/Input/Controls.h"
#include "Platform/Framework/Input.h"

#include <cmath>

namespace
{
constexpr const char* kScalesItem = "Scales";
constexpr const char* kTypeItem = "type";
constexpr const char* kWildcardItem = "wildcard";
constexpr const char* kCenterItem = "center";
// The reference screen the GUI cursor lives in.
constexpr float kReferenceWidth = 800.0f;
constexpr float kReferenceHeight = 600.0f;

cMouse* s_Mouse = nullptr;
cMouse::tImageMaker s_ImageMaker;
cMouse::tScreenSize s_ScreenSize;
cMouse::tGuiPosition s_GuiPosition;

std::pair<int, int> ScreenSize()
{
    if (s_ScreenSize)
        return s_ScreenSize();
    const cGame* game = cGame::Existing();
    // Without a game the size is 0 x 0, which makes SetPosition return before it divides.
    if (!game)
        return {0, 0};
    return {game->GetGraphics().GetBackBufferWidth(), game->GetGraphics().GetBackBufferHeight()};
}

std::pair<float, float> GuiPosition()
{
    return s_GuiPosition ? s_GuiPosition() : std::make_pair(Controls.cursorX, Controls.cursorY);
}

POINT CursorNow()
{
    // Zeroed first, so a failed GetCursorPos yields 0, 0 instead of garbage.
    POINT point = {};
    GetCursorPos(&point);
    return point;
}

// A missing item reads as 0, so a cursor without a center has its hot spot at the picture's top
// left corner.
float Number(const cIAItem* item, int index) { return item ? item->GetNumber(index) : 0.0f; }

// A cursor section without its name or its pictures is the file's error:
// the game would ask for a cursor no name finds, or draw none.
const cIAItem* RequiredCursorItem(const CString& file, const cIASection& section, const char* key)
{
    const cIAItem* item = section.GetItem(key);
    if (!item)
        cDataErrors::Raise(
            cFileException(0, file, "cursor section [" + section.GetName() + "] has no \"" + key + "\" item"));
    // Raise can return instead of throwing, so callers must be ready for null.
    return item;
}

// The game's cursor pictures: the numbered frames of the base name.
class cAnimCursorImage : public cCursorImage
{
public:
    explicit cAnimCursorImage(const CString& baseName) : m_Image(baseName) {}

    int GetFrameCount() const override { return m_Image.GetFrames().count; }
    // The frames of a cursor share one size.
    std::pair<int, int> GetSize() const override
    {
        const tArray<cImage3d*>& frames = m_Image.GetFrames();
        if (frames.count == 0)
            return {0, 0};
        return {frames[0]->GetWidth(), frames[0]->GetHeight()};
    }
    void SetPosition(float x, float y) override { m_Image.SetPosition(x, y); }
    void SetFrame(int frame) override { m_Image.SetFrame(frame); }
    void Draw(bool scaled) override { scaled ? m_Image.Draw() : m_Image.DrawScaled(); }

private:
    cAnimImage3d m_Image;
};

std::unique_ptr<cCursorImage> MakeImage(const CString& baseName)
{
    if (s_ImageMaker)
        return s_ImageMaker(baseName);
    return std::make_unique<cAnimCursorImage>(baseName);
}
} // namespace

cMouse& cMouse::Instance()
{
    if (!s_Mouse)
    {
        s_Mouse = new cMouse;
        // Registered with each object made; a cleanup that runs after an earlier DeleteInstance
        // finds null and deletes nothing.
        AddExitCleanup(&cMouse::DeleteInstance);
    }
    return *s_Mouse;
}

cMouse* cMouse::Existing() { return s_Mouse; }

void cMouse::DeleteInstance()
{
    delete s_Mouse;
    s_Mouse = nullptr;
}

void cMouse::SetImageMaker(tImageMaker maker) { s_ImageMaker = std::move(maker); }

void cMouse::SetScreenSize(tScreenSize size) { s_ScreenSize = std::move(size); }

void cMouse::SetGuiPosition(tGuiPosition position) { s_GuiPosition = std::move(position); }

cMouse::cMouse()
{
    // Read before this object confines the cursor; it also serves as the edge rectangle until
    // SetFullScreen sets another.
    GetClipCursor(&m_InitialClip);
    LogArea("InitialMouseArea", m_InitialClip);
    m_ClipRect = m_InitialClip;
    // ShowCursor changes a display count by one, so calls elsewhere add to this one.
    ShowCursor(FALSE);
}

cMouse::~cMouse()
{
    m_ClipActive = false;
    ProgLog.Printf("Mouse OnDeActivate");
    ReleaseClip();
}

void cMouse::LogArea(const char* what, const RECT& area)
{
    ProgLog.Printf("%s  x1:%d x2:%d y1:%d y2:%d", what, static_cast<int>(area.left), static_cast<int>(area.right),
                   static_cast<int>(area.top), static_cast<int>(area.bottom));
}

void cMouse::ReleaseClip()
{
    LogArea("SetNotClippedScreen", m_InitialClip);
    // Null lifts the confinement altogether; the initial rectangle is only logged, not put back.
    ClipCursor(nullptr);
}

void cMouse::LoadCursors(const CString& file)
{
    const cInfAnalyzer inf(file, false);
    const cIASection* root = inf.GetRoot();
    const cIAItem* scales = root->GetItem(kScalesItem);
    // Filled aside and moved in at the end, so an exception halfway leaves the present set and
    // current cursor untouched.
    std::vector<cCursor> cursors;
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        const cIASection* section = root->GetSectionAt(i);
        cCursor cursor;
        const cIAItem* type = RequiredCursorItem(file, *section, kTypeItem);
        const cIAItem* wildcard = RequiredCursorItem(file, *section, kWildcardItem);
        const cIAItem* center = section->GetItem(kCenterItem);
        cursor.name = type ? type->GetString(0) : CString();
        cursor.centerX = Number(center, 0);
        cursor.centerY = Number(center, 1);
        // Without a wildcard the image stays null, which DrawCursor checks before it draws.
        if (wildcard)
            cursor.image = MakeImage(wildcard->GetString(0));
        cursors.push_back(std::move(cursor));
    }
    // Scaling is on by default: only a Scales item whose number is 0 turns it off.
    m_ScaleCursors = !scales || scales->GetNumber(0) != 0.0f;
    m_Cursors = std::move(cursors);
    // The old index could lie beyond the end of a shorter new set.
    m_CurrentCursor = 0;
}

void cMouse::SetCursor(const CString& name)
{
    for (size_t i = 0; i < m_Cursors.size(); ++i)
    {
        if (m_Cursors[i].name == name)
        {
            m_CurrentCursor = static_cast<int>(i);
            return;
        }
    }
}

const cMouse::cCursor* cMouse::GetCurrentCursor() const
{
    // Also covers an empty set: index 0 is not below a count of 0, so the result is null.
    return m_CurrentCursor < GetCursorCount() ? &m_Cursors[m_CurrentCursor] : nullptr;
}

void cMouse::SetFullScreen(int width, int height)
{
    // The far edges are the last pixels: 1024 x 768 gives right 1023 and bottom 767.
    m_ClipRect = {0, 0, width - 1, height - 1};
    LogArea("SetFullScreen", m_ClipRect);
    ClipCursor(&m_ClipRect);
}

void cMouse::SetPosition(int x, int y)
{
    const auto [width, height] = ScreenSize();
    if (width < 1 || height < 1)
        return;
    // The last position stays in screen pixels, while the GUI cursor below is scaled to the
    // reference screen: x 512 on a width of 1024 becomes 400.
    SetLastPosition(x, y);
    Controls.cursorX = static_cast<float>(x) * kReferenceWidth / static_cast<float>(width);
    Controls.cursorY = static_cast<float>(y) * kReferenceHeight / static_cast<float>(height);
    SetCursorPos(x, y);
}

void cMouse::SetLastPosition(int x, int y)
{
    m_LastX = x;
    m_LastY = y;
}

// All four edge tests pass through here, so a suppressed cursor touches no edge.
bool cMouse::EdgesAnswer() const { return !m_CursorSuppressed && m_ClipActive; }

bool cMouse::IsAtLeftEdge() const { return EdgesAnswer() && m_ClipRect.left >= CursorNow().x; }

bool cMouse::IsAtTopEdge() const { return EdgesAnswer() && m_ClipRect.top >= CursorNow().y; }

bool cMouse::IsAtRightEdge() const
{
    // With right at 1023, an x of 1022 or more touches the edge, provided the last recorded x is
    // at most 1033. The live cursor and the recorded position are separate readings, and both must
    // agree.
    return EdgesAnswer() && CursorNow().x >= m_ClipRect.right - 1 && m_LastX <= m_ClipRect.right + kEdgeTolerance;
}

bool cMouse::IsAtBottomEdge() const
{
    return EdgesAnswer() && CursorNow().y >= m_ClipRect.bottom - 1 && m_LastY <= m_ClipRect.bottom + kEdgeTolerance;
}

void cMouse::DrawCursor()
{
    if (m_CursorSuppressed || !m_DrawCursor || m_CurrentCursor >= GetCursorCount())
        return;
    cCursor& cursor = m_Cursors[m_CurrentCursor];
    if (!cursor.image)
        return;
    const auto [x, y] = GuiPosition();
    // Subtracting the center puts the hot spot, not the picture's corner, on the GUI position.
    cursor.image->SetPosition(x - cursor.centerX, y - cursor.centerY);
    // The fraction is cut off, so a frame stays for several draws: with a step of 0.3, the first
    // four draws show frame 0 and the fifth shows frame 1.
    cursor.image->SetFrame(static_cast<int>(cursor.frameTime));
    cursor.frameTime += kFrameStep;
    // Wrapping after the step keeps the next index below the frame count. Four frames take 14
    // draws, since the fourteenth step reaches 4.2 and returns to 0.
    if (cursor.frameTime >= static_cast<float>(cursor.image->GetFrameCount()))
        cursor.frameTime = 0.0f;
    cursor.image->Draw(m_ScaleCursors);
}
