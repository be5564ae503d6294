/*
 * Answers the camera controller's questions from the running game, its world and the graphics
 * layer. Each query looks the game or world up afresh and tests every link that may be absent, so
 * before a level exists it yields false or 0 instead of reading through a null pointer. The
 * recorder's functions hide the back buffer and the progress dialog behind small objects that the
 * caller owns.
 */
#include "Game/App/Camera/CameraHost.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"
#include "Platform/Framework/ProgressDialog.h"
#include "Platform/Framework/WinApp.h"

#include <new>

namespace
{
constexpr const char* kGroundMap = "LowResHeightMap";

// Owns one block from cGfxApi::CopyBackBuffer and gives it back in the destructor. Copying is
// deleted because two owners would free the same block twice.
class cBackBufferCopy : public cStoredFrame
{
public:
    explicit cBackBufferCopy(uint8_t* block) : m_Block(block) {}
    ~cBackBufferCopy() override { cGfxApi::FreeBackBufferCopy(m_Block); }
    cBackBufferCopy(const cBackBufferCopy&) = delete;
    cBackBufferCopy& operator=(const cBackBufferCopy&) = delete;

    void Write(const CString& fileName) const override { cGfxApi::SaveBufferAsTga(m_Block, fileName); }

private:
    uint8_t* m_Block;
};

class cFrameworkProgress : public cProgressDialog
{
public:
    explicit cFrameworkProgress(const CString& caption) : m_Dialog(caption) {}
    void SetPosition(int percent) override { m_Dialog.SetPos(percent); }
    bool IsCancelled() const override { return m_Dialog.IsCancelled(); }

private:
    CProgressDialog m_Dialog;
};
} // namespace

bool cGameCameraHost::GetCoversShown() const { return cGame::Existing() && cGame::Existing()->GetCoversShown(); }

bool cGameCameraHost::IsEditing() const
{
    return cGame::Existing() && cGame::Existing()->GetState() == cGame::eEditing;
}

bool cGameCameraHost::IsLevelRunning() const
{
    return cGame::Existing() && cGame::Existing()->GetState() == cGame::ePlay;
}

bool cGameCameraHost::IsPaused() const { return cGame::Existing() && cGame::Existing()->IsPaused(); }

// The name is looked up only when a table exists. Without one the answer is 0, which a caller
// cannot tell from a parameter that is really 0.
float cGameCameraHost::GetParameter(const char* name) const
{
    const cGame* game = cGame::Existing();
    const cGlobalParameters* table = game ? game->GetGlobalParameters() : nullptr;
    return table ? cGlobalParameters::GetValue(*table, name) : 0.0f;
}

float cGameCameraHost::GetWorldWidth() const
{
    const cWorld* world = cGame::ExistingWorld();
    return world ? world->GetWidth() : 0.0f;
}

// Height here is the world's GetLength, the second side of its extent, not an elevation;
// GetGroundHeight gives that.
float cGameCameraHost::GetWorldHeight() const
{
    const cWorld* world = cGame::ExistingWorld();
    return world ? world->GetLength() : 0.0f;
}

float cGameCameraHost::GetGroundHeight(float x, float y) const
{
    cWorld* world = cGame::ExistingWorld();
    cWorldTerrainMaps* maps = world ? world->GetTerrainMaps() : nullptr;
    const cWorldTerrainMap* map = maps ? maps->FindMap(kGroundMap) : nullptr;
    return map ? map->GetInterpolatedValue(x, y) : 0.0f;
}

// Without a game the limit is 0, and CaptureFrame, which stops at a count equal to the limit, then
// stores nothing.
int cGameCameraHost::GetMaxStoredFrames() const
{
    return cGame::Existing() ? cGame::Existing()->GetMaxStoredFrameNum() : 0;
}

void cGameCameraHost::RunFrame()
{
    if (cGame* game = cGame::Existing())
        game->Update();
}

void cGameCameraHost::WriteFrame(const CString& fileName) { cGfxApi::SaveScreenshot(fileName); }

// Running out of memory becomes null, which CaptureFrame takes as its signal to stop recording.
// Other exceptions pass through.
std::unique_ptr<cStoredFrame> cGameCameraHost::CopyFrame()
{
    try
    {
        return std::make_unique<cBackBufferCopy>(cGfxApi::CopyBackBuffer());
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

std::unique_ptr<cProgressDialog> cGameCameraHost::OpenProgress(const CString& caption)
{
    return std::make_unique<cFrameworkProgress>(caption);
}

bool cGameCameraHost::PumpMessages()
{
    PumpWaitingMessages([](UINT, WPARAM, LPARAM) { return false; });
    // Asked after the pump, so that a quit request among the messages just handled already counts.
    return !IsQuitPosted();
}
