// What the in-game screen tells of the place under the cursor and draws
// over the view besides icons and orders: the mission clock, the view's tool
// tip on the unit or the ground under the cursor, the outline of the patch
// of ground of the cursor's terrain type, the world's pop-up messages, the box
// of a box selection with its size, the rising chat lines and the notice
// while the network stalls.
#include "Game/Screens/InGameScreen.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismText.h"
#include "Common/Prism/PrismToolTip.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/MessagePopups.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/OptionSettings.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr const char* kInfoFont = "sima";
constexpr const char* kTimeText = "TimeText";
// Two outline vertices this close (in x and y) are joined.
constexpr float kOutlineJoinDistance = 1.5f;
constexpr float kOutlineLift = 0.5f;
constexpr float kOutlineWidth = 0.05f;
constexpr float kOutlineOpacity = 192.0f;
constexpr uint32_t kBoxFillColour = 0x20408040;
constexpr uint32_t kBoxEdgeColour = 0x80408040;
constexpr float kInfoTextMaxHeight = 10000.0f;
constexpr uint32_t kChatColour = 0xFFFFFFFF;
// Lines rise 0.0425 pixels a millisecond and keep 25 pixels apart.
constexpr float kChatRisePerMs = 0.0001f * 425.0f;
constexpr float kChatSpacing = 25.0f;
constexpr float kChatTop = 5.0f;
constexpr uint32_t kWaitingColour = 0xFF00FF00;
constexpr uint32_t kWaitingDelayMs = 2000;

// The high bit tells whether the key is down at this moment; the mask leaves out the other bits of
// the result.
bool IsCtrlHeld() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// The defence bonus in percent of a damage divisor: 1 is none, 2 halves the damage.
float DefenceBonus(float divisor)
{
    return divisor > 0.0f && std::isfinite(divisor) ? 100.0f - 100.0f / divisor : 0.0f;
}

// Negative values bring their own minus sign. The flag decides about zero alone: "+0%" with it,
// "0%" without.
CString FormatBonus(float bonus, bool plusAtZero)
{
    CString text;
    text.Format(bonus > 0.0f || (plusAtZero && bonus == 0.0f) ? "+%.0f%%" : "%.0f%%", bonus);
    return text;
}

// Sets up the shared text object, which keeps these settings until they are changed again. It does
// not test g_Text for null, so callers must do so first.
void PrepareInfoText(uint32_t colour)
{
    g_Text->SetFont(kInfoFont);
    g_Text->alignment = eAlignNone;
    g_Text->color = colour;
}
} // namespace

void cInGameScreen::BeforeRender()
{
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    UpdateTimeText(*world);
    // The outline is brought up to date just when the tool tip describes open ground and the
    // outline is wanted. For a unit or an unexplored place it has already been cleared.
    if (UpdateViewToolTip())
        UpdateTerrainOutline();
    if (auto* popups = dynamic_cast<cMessagePopups*>(world->GetMessagePopups()))
        popups->Step();
    // Both drawings below work from the same moment, so their timers agree within a frame.
    const uint32_t now = GetTickCount();
    DrawChatMessages(now);
    DrawWaitingNotice(now);
}

void cInGameScreen::UpdateTimeText(const cWorld& world)
{
    auto* text = FindControlAs<cPrismText>(kTimeText);
    if (!text)
        return;
    const int t = std::max(world.GetGameTime(), 0);
    CString clock;
    // Game time runs in hundredths of a second, 6000 to the minute: 12345 shows as 02:03. Minutes
    // do not roll over into hours, so 360000 shows as 60:00.
    clock.Format("%02d:%02d", t / 6000, t / 100 % 60);
    text->SetText(clock);
}

// Fills the tool tip of the background control and tells the caller whether to go on with the
// terrain outline.
bool cInGameScreen::UpdateViewToolTip()
{
    cPrismControl* view = FindControl(kBackground);
    const cGame* game = cGame::Existing();
    const cTerrainTable* table = game ? game->GetTerrainTable() : nullptr;
    if (!view || !table || !m_Viewport)
        return false;
    auto* unit = ObjectCast<cUnit>(m_Viewport->PickedEntityRef());
    // Holding Ctrl looks past the unit, so the ground beneath it is described instead.
    if (unit && !IsCtrlHeld())
    {
        view->GetToolTip().SetText(UnitToolTip(*unit, game->GetLocalSide(), *table), false);
        ClearTerrainOutline();
        return false;
    }
    const tVec3<float> at = m_Viewport->PickedPointRef();
    int explored = 0;
    // The place counts as unknown when the map could be read and holds less than 1. If the read
    // fails, the ground is described as if explored.
    if (ReadWorldMap("StaticFOWMap", at, explored) && explored < 1)
    {
        view->GetToolTip().SetText("#iUNKNOWN_AREA#", false);
        ClearTerrainOutline();
        return false;
    }
    view->GetToolTip().SetText(GroundToolTip(*table, at), false);
    // Ctrl asks for the outline whatever the option says; without Ctrl it depends on the option
    // being off.
    return IsCtrlHeld() || !game->GetOptionSettings().TerrainInfoRef();
}

// A dead unit is described by its squad's name alone. A unit without a squad starts from an empty
// text.
CString cInGameScreen::UnitToolTip(cUnit& unit, int localSide, const cTerrainTable& table)
{
    const auto* squad = dynamic_cast<const cSquad*>(unit.GetSquad());
    CString text = squad ? ShownSquadName(*squad) : CString();
    if (unit.HasDeadStatus())
        return text;
    // The unit's own name is added for the local side's units; for others just the squad's name is
    // told.
    if (unit.GetOwner() == localSide)
        text += " - " + unit.GetDisplayedName();
    // What an attacker from afar meets: the terrain and activity terms count.
    text += "#b##iDEFENSE#: " + FormatBonus(DefenceBonus(unit.GetDefence(FLT_MAX)), true);
    text += "#b##iTERRAIN#: " + table.GetTerrainTextAt(unit.GetPos());
    return text;
}

CString cInGameScreen::GroundToolTip(const cTerrainTable& table, const tVec3<float>& at)
{
    // The table is asked about whole coordinates, cut towards zero: 12.9 becomes 12. The height
    // stays as picked.
    const tVec3<float> point = {std::trunc(at.x), std::trunc(at.y), at.z};
    const float standing = table.GetVisibleInRangeStandingAt(point);
    CString text = "#iTERRAIN#: " + table.GetTerrainTextAt(point) + "#b##iVISIBILITY#: ";
    // Below one metre standing, the range for lying is not asked for and both are replaced by a
    // single word.
    if (standing < 1.0f)
        text += "#iNone# #b##iDEFENSE#: ";
    else
    {
        CString ranges;
        ranges.Format("%.0fm / %.0fm#b##iDEFENSE#: ", standing, table.GetVisibleInRangeLayingAt(point));
        text += ranges;
    }
    return text + FormatBonus(DefenceBonus(table.GetDefenceModifierAt(point)), false);
}

void cInGameScreen::ClearTerrainOutline()
{
    m_TerrainOutline.clear();
    m_OutlineShowing = false;
}

// Once per showing of the tool tip, or every frame while Ctrl is held; the
// outline stays while the tool tip shows the same ground.
void cInGameScreen::UpdateTerrainOutline()
{
    const cPrism* root = cPrism::Instance();
    // The tool tip counts as up once the mouse rests over a control and the tick count has passed
    // the delay.
    const bool toolTipUp = root && root->GetMouseOver() && root->GetTickCount() > root->GetToolTipDelay();
    const bool ctrl = IsCtrlHeld();
    if (!ctrl && !toolTipUp)
    {
        ClearTerrainOutline();
        return;
    }
    if (!ctrl && m_OutlineShowing)
        return;
    ClearTerrainOutline();
    // Set before the terrain is read, so a failed read is not repeated each frame while the same
    // tool tip stays up.
    m_OutlineShowing = true;
    // A grid cell counts as visited when it holds the current generation. Raising the number makes
    // all earlier marks stale without clearing the grid.
    ++m_OutlineGeneration;
    const tVec3<float> at = m_Viewport->PickedPointRef();
    // The origin puts the cursor's cell in the middle of the grid. With a radius of 10 and the
    // cursor at 57.8 the origin is 47, and cell 10 is 57 again. ReadTerrainType adds the origin,
    // so it must be set before the read below.
    m_OutlineOriginX = int(at.x) - kOutlineRadius;
    m_OutlineOriginY = int(at.y) - kOutlineRadius;
    if (!ReadTerrainType(kOutlineRadius, kOutlineRadius, m_OutlineType))
        return;
    FillTerrainOutline(kOutlineRadius, kOutlineRadius);
}

// Turns a grid cell into a world position and reads its type. The type is set to -1 beforehand, so
// no value from an earlier cell is carried over.
bool cInGameScreen::ReadTerrainType(int cellX, int cellY, int& type) const
{
    const tVec3<float> at = {float(cellX + m_OutlineOriginX), float(cellY + m_OutlineOriginY), 0.0f};
    type = -1;
    return ReadWorldMap("TerrainType", at, type);
}

// A flood fill of the cursor's terrain type within the disc of radius 10;
// the first cells of another type met become the outline's vertices.
void cInGameScreen::FillTerrainOutline(int x, int y)
{
    constexpr int kSide = 2 * kOutlineRadius + 1;
    // Cells outside the square count as visited. The bounds are tested before the grid is read, so
    // the index stays within its 21 by 21 cells.
    const auto visited = [&](int cx, int cy) {
        return cx < 0 || cy < 0 || cx >= kSide || cy >= kSide || m_OutlineGrid[cy * kSide + cx] == m_OutlineGeneration;
    };
    if (visited(x, y))
        return;
    // The loop walks on in the direction of growing y, and the other three directions are taken by
    // recursion, which saves one call per cell.
    for (;;)
    {
        // Marked before the neighbours are tried; otherwise two neighbouring cells would call each
        // other without end.
        m_OutlineGrid[y * kSide + x] = m_OutlineGeneration;
        const int dx = x - kOutlineRadius, dy = y - kOutlineRadius;
        // Cells on or beyond the rim end the fill without adding a vertex: dx 6 and dy 8 make 100,
        // which already stops at radius 10.
        if (dx * dx + dy * dy >= kOutlineRadius * kOutlineRadius)
            return;
        int type = -1;
        ReadTerrainType(x, y, type);
        if (type != m_OutlineType)
        {
            m_TerrainOutline.push_back({0, {float(x + m_OutlineOriginX), float(y + m_OutlineOriginY)}});
            return;
        }
        FillTerrainOutline(x - 1, y);
        FillTerrainOutline(x + 1, y);
        FillTerrainOutline(x, y - 1);
        ++y;
        // The recursive calls test this on entry; the step made by the loop has to test it here.
        if (visited(x, y))
            return;
    }
}

void cInGameScreen::DrawTerrainOutline(cWorld& world)
{
    cWorldScene* scene = world.GetScene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    const cWorldHeightServer* heights = world.GetHeightServer();
    if (!camera || !heights || m_TerrainOutline.empty())
        return;
    // The links are counted afresh each frame: the outline is drawn for as long as it lasts.
    for (cTerrainTypeVertex& vertex : m_TerrainOutline)
        vertex.links = 0;
    const tVec3<float> picked = m_Viewport ? m_Viewport->PickedPointRef() : tVec3<float>{0, 0, 0};
    // Joins vertices in pairs, taking them in the order the fill found them. A vertex accepts two
    // links at most, so the segments form chains instead of a web.
    for (size_t i = 0; i < m_TerrainOutline.size(); ++i)
        for (size_t j = i + 1; j < m_TerrainOutline.size() && m_TerrainOutline[i].links < 2; ++j)
        {
            cTerrainTypeVertex& a = m_TerrainOutline[i];
            cTerrainTypeVertex& b = m_TerrainOutline[j];
            // The limit of 1.5 applies to x and y separately. Neighbouring cells, diagonal ones
            // included, differ by 1 and are joined; cells two apart are not.
            if (b.links >= 2 || std::fabs(a.position.x - b.position.x) > kOutlineJoinDistance ||
                std::fabs(a.position.y - b.position.y) > kOutlineJoinDistance)
                continue;
            ++a.links;
            ++b.links;
            const tVec3<float> from = {a.position.x, a.position.y, heights->GetHeight(a.position.x, a.position.y) + kOutlineLift};
            const tVec3<float> to = {b.position.x, b.position.y, heights->GetHeight(b.position.x, b.position.y) + kOutlineLift};
            // The colour is worked out for the middle of the segment, so the outline fades piece
            // by piece away from the cursor.
            DrawLineSegment3d(from, *camera, to, m_SolidFlatMaterial.get(), 0, 0, kOutlineWidth,
                              OutlineColour({(from.x + to.x) / 2, (from.y + to.y) / 2}, {picked.x, picked.y}));
        }
}

// Full opacity up to 5 units from the cursor, then a straight fade that reaches nothing at 10. At
// 7.5 the factor is 0.5 and the alpha 96.
uint32_t cInGameScreen::OutlineColour(const tVec2& middle, const tVec2& cursor)
{
    const float w = std::hypot(middle.x - cursor.x, middle.y - cursor.y);
    const float opacity = w <= 5.0f ? kOutlineOpacity : std::trunc((1.0f - (w - 5.0f) * 0.2f) * kOutlineOpacity);
    // Beyond 10 units the opacity is negative, and converting a negative float to an unsigned
    // integer is undefined, so it is clamped first.
    const uint32_t alpha = uint32_t(std::clamp(opacity, 0.0f, kOutlineOpacity));
    return alpha << 24 | 0x00FFFFFF;
}

void cInGameScreen::DrawSelectionBox()
{
    if (!m_BoxDragActive)
        return;
    // The corners are sorted, so the box comes out the same whichever way the mouse was dragged.
    const tVec2 low = {std::min(m_BoxStart.x, m_BoxEnd.x), std::min(m_BoxStart.y, m_BoxEnd.y)};
    const tVec2 high = {std::max(m_BoxStart.x, m_BoxEnd.x), std::max(m_BoxStart.y, m_BoxEnd.y)};
    const tVec2 size = {high.x - low.x, high.y - low.y};
    cGfxApi::FillScreenRect(low.x, low.y, size.x, size.y, kBoxFillColour);
    DrawScreenLine(low, {high.x, low.y}, kBoxEdgeColour);
    DrawScreenLine({high.x, low.y}, high, kBoxEdgeColour);
    DrawScreenLine(high, {low.x, high.y}, kBoxEdgeColour);
    DrawScreenLine({low.x, high.y}, low, kBoxEdgeColour);
    if (!g_Text || !m_Viewport)
        return;
    // The label gives the distance on the ground between the pressed point and the point now under
    // the cursor, not the size on the screen.
    const CString label = BoxSizeLabel(m_LeftPressPoint, m_Viewport->PickedPointRef());
    PrepareInfoText(kChatColour);
    const cTextSize measured = g_Text->Measure(label, false);
    // The label is drawn when it fits inside the box both ways, and centred: a text 40 wide in a
    // box 100 wide starts 30 from the left edge.
    if (size.x > measured.width && size.y > measured.height)
        g_Text->Format(label, low.x + (size.x - measured.width) / 2, low.y + (size.y - measured.height) / 2, false,
                       false, 0, kInfoTextMaxHeight);
}

// The height difference counts too. Offsets of 3, 4 and 0 give 5.0m.
CString cInGameScreen::BoxSizeLabel(const tVec3<float>& from, const tVec3<float>& to)
{
    CString label;
    label.Format("#c128,255,128,192#%.1fm", std::sqrt((to.x - from.x) * (to.x - from.x) +
                                                      (to.y - from.y) * (to.y - from.y) +
                                                      (to.z - from.z) * (to.z - from.z)));
    return label;
}

void cInGameScreen::DrawChatMessages(uint32_t now)
{
    if (m_ChatMessages.empty())
    {
        // Zero means no earlier frame to measure from. Without this reset, the first line after a
        // quiet spell would jump by the whole time in between.
        m_ChatLastTick = 0;
        return;
    }
    // The unsigned subtraction gives the right span even when the tick count wraps round. The
    // lines go on rising when there is no text object to draw them.
    if (m_ChatLastTick != 0)
        RiseChatLines(float(now - m_ChatLastTick), g_Text != nullptr);
    // The top line leaves once it is at 6 or above, one line per frame at most.
    if (m_ChatMessages.front().y - 1.0f <= kChatTop)
        m_ChatMessages.erase(m_ChatMessages.begin());
    m_ChatLastTick = now;
}

// The lines rise together; a line waits until it is 25 pixels below the one above.
void cInGameScreen::RiseChatLines(float elapsedMs, bool draw)
{
    if (draw)
        PrepareInfoText(kChatColour);
    // With the spacing added, the top line's threshold is 5, the same as kChatTop.
    float limit = -20.0f;
    for (cChatEntry& entry : m_ChatMessages)
    {
        // A line too close to the one above stops the loop, so it and those after it are neither
        // moved nor drawn in this frame.
        if (!(entry.y > limit + kChatSpacing))
            break;
        // The next line is measured against the position before this rise, so both are compared as
        // they stood at the start of the frame.
        const float before = entry.y;
        entry.y -= elapsedMs * kChatRisePerMs;
        if (draw)
            g_Text->Format(entry.text, entry.x, entry.y, true, false, 0, kInfoTextMaxHeight);
        limit = before;
    }
}

void cInGameScreen::DrawWaitingNotice(uint32_t now)
{
    const cGame* game = cGame::Existing();
    // The end of a stall resets the timer, so a new stall has to last the full delay again before
    // the notice appears.
    if (!game || !game->GetMultiplayer() || !MultiplayerScreens::Service().IsStalled())
    {
        m_WaitingSince = 0;
        return;
    }
    // The first stalled frame just starts the timer. The notice follows when more than 2000 ms
    // have passed.
    if (m_WaitingSince == 0)
    {
        m_WaitingSince = now;
        return;
    }
    if (now - m_WaitingSince <= kWaitingDelayMs || !g_Text)
        return;
    PrepareInfoText(kWaitingColour);
    const cTextSize measured = g_Text->Measure("#iWAITING#", false);
    // Centred on x 400: a text 100 wide starts at 350.
    g_Text->Format("#iWAITING#", 400.0f - measured.width / 2, 40.0f, false, false, 0, kInfoTextMaxHeight);
}
