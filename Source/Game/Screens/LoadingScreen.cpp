/*
 * Draws a picture and a progress bar from inside a running load, whenever the loading code reports
 * progress. Start picks the picture and resets the bar; SetBase, Step and EndRange turn their
 * values into one absolute percentage and hand it to SetProgress, which decides by growth and
 * elapsed time whether to call Draw. The picture is read by the first Draw and released by End,
 * which Start and the destructor also call.
 */
#include "Game/Screens/LoadingScreen.h"

#include "Common/Prism/PrismImages.h"
#include "Common/System/FileList.h"
#include "Common/System/Random.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr uint32_t kLoadingBlack = 0xFF000000;
constexpr uint32_t kLoadingWhite = 0xFFFFFFFF;
constexpr uint32_t kLoadingFrame = 0xFF969696;
constexpr uint32_t kLoadingEmptyBar = 0xFF646464;
// The black fill stops a unit short of the reference screen's edges.
constexpr tVec2 kLoadingScreenSize = {799, 599};
constexpr tVec2 kLoadingFrameAt = {189, 459};
constexpr tVec2 kLoadingFrameSize = {422, 15};
constexpr tVec2 kLoadingBarAt = {190, 460};
constexpr float kLoadingBarHeight = 13;

std::unique_ptr<cLoadingScreen>& LoadingInstance()
{
    // Holding a pointer, not the object, lets DeleteInstance free it early and a later Instance
    // call make a new one.
    static std::unique_ptr<cLoadingScreen> instance;
    return instance;
}
} // namespace

cLoadingScreen& cLoadingScreen::Instance()
{
    std::unique_ptr<cLoadingScreen>& instance = LoadingInstance();
    if (!instance)
        instance = std::make_unique<cLoadingScreen>();
    return *instance;
}

void cLoadingScreen::DeleteInstance() { LoadingInstance().reset(); }

cLoadingScreen::cLoadingScreen()
{
    cFileList& files = cFileList::Instance();
    files.Collect(kFolder, kMask);
    // The list is a shared instance, so the full names are copied out before it is cleared.
    for (int i = 0; i < files.GetCount(); ++i)
        m_PictureNames.push_back(CString(kFolder) + files.GetPath(i, false, false));
    files.Clear();
}

cLoadingScreen::~cLoadingScreen() { End(); }

int cLoadingScreen::ChoosePicture() const
{
    const int count = int(m_PictureNames.size());
    if (count < 1)
        return -1;
    cRandom& random = *cRandom::Instance();
    int index = random.Random(cRandom::eNotSynchronized, 0, count - 1);
    // With two or more pictures a repeat is drawn again, up to kRedraws times; the limit keeps the
    // loop finite. A single picture is accepted at once.
    for (int draw = 0; count > 1 && index == m_LastPicture && draw < kRedraws; ++draw)
        index = random.Random(cRandom::eNotSynchronized, 0, count - 1);
    return index;
}

void cLoadingScreen::Start()
{
    // Releases the picture of a load that was not ended. m_LastPicture outlives this, so the next
    // choice can still avoid it.
    End();
    const int index = ChoosePicture();
    if (index >= 0)
    {
        m_LastPicture = index;
        m_Showing = true;
    }
    m_Base = 0;
    m_Range = 0;
    m_DrawnLength = 0;
    m_LastFrameAt = timeGetTime();
    m_FrameShown = false;
}

void cLoadingScreen::SetProgress(float percent)
{
    if (!m_Showing || std::isnan(percent))
        return;
    percent = std::clamp(percent, 0.0f, 100.0f);
    const float length = percent * 0.01f * kBarLength;
    // The bar must pass the drawn length by more than one unit: with 42 drawn (10 percent), 10.2
    // percent gives 42.84 and is skipped, while 10.5 gives 44.1 and is drawn.
    if (!(float(m_DrawnLength) + 1.0f < length || percent == 100.0f) || !IsFrameDue(percent))
        return;
    Draw(length);
    m_DrawnLength = int(length);
}

bool cLoadingScreen::IsFrameDue(float percent) const
{
    if (percent == 100.0f && m_FrameShown)
        return true;
    // A last frame of 20 ms makes the wait 160 ms; one of 5 ms would give 40, so the 50 ms minimum
    // holds.
    const uint32_t wait = m_FrameShown ? std::max(kFrameInterval, kCostShare * m_FrameCost) : kFirstFrameDelay;
    // Unsigned, so that the clock's wrap does not stop the frames.
    return timeGetTime() - m_LastFrameAt >= wait;
}

void cLoadingScreen::Draw(float length)
{
    if (!cGfxApi::GetDevice())
        return;
    if (!m_PictureRead)
    {
        // The index is valid here: SetProgress draws only while m_Showing is set, and Start sets
        // that only together with a chosen picture.
        m_Picture = GetGuiImage(m_PictureNames[size_t(m_LastPicture)]);
        m_PictureRead = true;
    }
    const uint32_t begun = timeGetTime();
    // The game's frames when a game runs, so that they are presented as its own are.
    cGame* game = cGame::Existing();
    cGameGraphics* graphics = game ? &game->GetGraphics() : nullptr;
    graphics ? graphics->BeginFrame() : cGfxApi::BeginFrame();
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    FillScreenRectBlended(kLoadingScreenSize, {0, 0}, kLoadingBlack);
    cGfxApi::DrawImage(m_Picture, 0, 0, kLoadingWhite);
    FillScreenRectBlended(kLoadingFrameSize, kLoadingFrameAt, kLoadingFrame);
    // Drawn in this order because each fill covers the one before: the bar lies one unit inside
    // the frame on every side, and the filled part goes over the empty one.
    FillScreenRectBlended({kBarLength, kLoadingBarHeight}, kLoadingBarAt, kLoadingEmptyBar);
    FillScreenRectBlended({length, kLoadingBarHeight}, kLoadingBarAt, kLoadingFrame);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_USEW);
    // Nothing reads this frame back, so it is presented without the back-buffer lock of the game's frames.
    graphics ? graphics->EndFrame(false) : cGfxApi::EndFrame(false);
    m_LastFrameAt = timeGetTime();
    // A load's first frame also sends the picture to the device: not a frame's usual cost.
    if (m_FrameShown)
        m_FrameCost = m_LastFrameAt - begun;
    m_FrameShown = true;
    ++m_FramesDrawn;
}

void cLoadingScreen::SetBase(float percent)
{
    m_Base = percent;
    SetProgress(percent);
}

void cLoadingScreen::BeginRange(float width, int steps)
{
    m_Range = width;
    m_Steps = float(steps);
    m_StepsDone = 0;
}

void cLoadingScreen::Step()
{
    if (!m_Showing || m_Range == 0)
        return;
    m_StepsDone += 1;
    // Extra steps stay at the range's end, and a range of no steps is full at its first Step. With
    // base 40, width 20 and 4 steps, the third gives 40 + 20 * 0.75 = 55.
    const float done = m_Steps > 0 ? std::min(1.0f, m_StepsDone / m_Steps) : 1.0f;
    SetProgress(m_Base + m_Range * done);
}

void cLoadingScreen::EndRange()
{
    // The base moves by the whole width even if fewer steps came than announced, so the next range
    // starts at the right place.
    m_Base += m_Range;
    SetProgress(m_Base);
    m_Range = 0;
}

void cLoadingScreen::End()
{
    ReleaseGuiImage(m_Picture);
    m_Picture = nullptr;
    m_PictureRead = false;
    m_Showing = false;
}
