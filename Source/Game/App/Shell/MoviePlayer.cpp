#include "Game/App/Shell/MoviePlayer.h"

#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/Shell/MainFrame.h"
#include "Platform/DirectSound/DirectSound.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieClock.h"
#include "Platform/Movie/MovieStream.h"
#include "Platform/Win32/PathResolver.h"

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <utility>

cMoviePlayer MoviePlayer;

namespace
{
constexpr const char* kMovieErrorCaption = "DirectShow Error:";
constexpr const char* kUnrecognizedError = "Unrecognized error value.";
constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr WPARAM kEscapeChar = 27;

struct cResultText
{
    HRESULT result;
    const char* name;
    const char* description;
};

// The failures the playback stack can answer with.
constexpr cResultText kResultTexts[] = {
    {MOVIE_E_BADFILE, "MOVIE_E_BADFILE", "The file is not a movie that can be played."},
    {MOVIE_E_NOVIDEO, "MOVIE_E_NOVIDEO", "The movie holds no video stream."},
    {MOVIE_E_FRAMESIZE, "MOVIE_E_FRAMESIZE", "The movie's pictures are empty or larger than 4096 x 4096."},
    {MOVIE_E_NODECODER, "MOVIE_E_NODECODER", "No decoder can read the movie."},
    {MOVIE_E_DECODE, "MOVIE_E_DECODE", "The movie's data could not be decoded."},
    {MOVIE_E_OUTOFMEMORY, "MOVIE_E_OUTOFMEMORY", "There is not enough memory to decode the movie."},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL", "The graphics device refused a call."},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "The graphics device cannot do what was asked."},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "The graphics device found no such item."},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST", "The graphics device was lost."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "There is not enough memory."},
    {E_FAIL, "E_FAIL", "An unspecified failure."},
};

// A screen-space vertex of the quad the picture is drawn on.
struct cQuadVertex
{
    float x, y, z, rhw;
    float u, v;
};
constexpr uint32_t kQuadFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

bool IsEmpty(const D3DRECT& rect) { return rect.x2 <= rect.x1 || rect.y2 <= rect.y1; }

// Any mouse button press or Esc ends the movie; so does closing the window,
// which the start-up after the movie still draws on.
bool EndsMovie(UINT message, WPARAM wParam)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_CLOSE: return true;
    case WM_CHAR: return wParam == kEscapeChar;
    default: return false;
    }
}

template <class T> void ReleaseInterface(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// The movie sounds through the sound engine's device once the engine runs,
// so that no second output is opened beside it; before that on a device of
// its own; not at all while the engine's sound is off.
IDirectSound8* OpenSoundDevice()
{
    cSoundEngine& engine = cSoundEngine::Instance();
    if (*engine.GetSoundOff())
        return nullptr;
    if (*engine.GetInitialised())
    {
        IDirectSound8* device = engine.GetPlatform() ? engine.GetPlatform()->GetDevice() : nullptr;
        if (device)
            device->AddRef();
        return device;
    }
    IDirectSound8* device = nullptr;
    return DirectSoundCreate8(nullptr, &device, nullptr) == DS_OK ? device : nullptr;
}

// The display counter of the system cursor, read without leaving it changed.
int CursorShowCount()
{
    const int count = ShowCursor(FALSE) + 1;
    ShowCursor(TRUE);
    return count;
}
} // namespace

cMoviePlayer::cMoviePlayer()
    : m_Clock(cMovieClock::System()),
      m_DeviceWindow([this]() -> HWND { return m_Window ? m_Window->GetView().GetSafeHwnd() : nullptr; })
{
}

cMoviePlayer::~cMoviePlayer() { ReleaseAll(); }

void cMoviePlayer::SetClock(std::shared_ptr<cMovieClock> clock)
{
    m_Clock = clock ? std::move(clock) : cMovieClock::System();
}

void cMoviePlayer::SetMessagePump(tMessagePump pump) { m_Pump = std::move(pump); }

void cMoviePlayer::Play(const CString& path, CMainFrame* window, DWORD flags)
{
    m_Flags = flags;
    m_Window = window;
    m_WindowIsMain = window && window == GetMainFrame();
    if (!FileExists(path))
        return;
    try
    {
        CreateDevice();
        // The game's drawn cursor stays off for the length of the film.
        if (cMouse* mouse = cMouse::Existing())
            mouse->SetDrawCursor(false);
        Open(path);
        RunPlayback();
    }
    catch (const cException& exception)
    {
        MessageBox(exception.GetMessage(), kMovieErrorCaption, MB_OK | MB_ICONERROR);
    }
    Close();
}

void cMoviePlayer::CreateDevice()
{
    m_ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    m_Direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!m_Direct3D)
        Check(E_FAIL);
    D3DDISPLAYMODE desktop = {};
    Check(m_Direct3D->GetAdapterDisplayMode(0, &desktop));
    D3DPRESENT_PARAMETERS& parameters = m_Parameters;
    parameters = {};
    parameters.BackBufferWidth = uint32_t(m_ScreenWidth);
    parameters.BackBufferHeight = uint32_t(m_ScreenHeight);
    parameters.BackBufferFormat = desktop.Format;
    parameters.BackBufferCount = 1;
    // The back buffer keeps its picture between frames, as the screen does.
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.hDeviceWindow = &m_DeviceWindow;
    parameters.Windowed = true;
    Check(m_Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, &m_DeviceWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &parameters, &m_Device));
    SetDrawStates();
}

void cMoviePlayer::SetDrawStates()
{
    Check(m_Device->SetVertexShader(kQuadFvf));
    Check(m_Device->SetRenderState(D3DRS_ZENABLE, FALSE));
    Check(m_Device->SetRenderState(D3DRS_LIGHTING, FALSE));
    Check(m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    Check(m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1));
    Check(m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE));
    Check(m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE));
    Check(m_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR));
    Check(m_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR));
}

void cMoviePlayer::Open(const CString& path)
{
    // Without a sound device the movie plays silent.
    m_Sound = OpenSoundDevice();
    m_Stream = std::make_unique<cMovieStream>(m_Clock);
    Check(m_Stream->Open(cMovieBytes::FromFile(cPathResolver::Instance().Resolve(path)), m_Sound));
}

void cMoviePlayer::RunPlayback()
{
    const int width = m_Stream->GetWidth();
    const int height = m_Stream->GetHeight();
    Check(m_Device->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                                  &m_FrameTexture));
    // From here a click or Esc skips the movie, also while the frame is still covering the screen.
    m_Playing = true;
    CoverScreen();
    FitDeviceToView();
    Check(m_Device->SetTexture(0, m_FrameTexture));
    PlaceFrame(width, height);
    if (m_Flags & kClearFirst)
        ClearScreen();
    m_CursorCount = CursorShowCount();
    m_CursorHidden = true;
    Check(m_Stream->Run());
    while (m_Playing)
    {
        const cMovieFrame* frame = nullptr;
        const HRESULT result = m_Stream->Update(frame);
        Check(result);
        if (result == MOVIE_S_ENDOFSTREAM)
            break;
        if (frame)
            PresentFrame(*frame);
        HandleMessages();
    }
    m_Playing = false;
    m_Stream->Stop();
}

void cMoviePlayer::PlaceFrame(int width, int height)
{
    const int sx = m_ScreenWidth;
    const int sy = m_ScreenHeight;
    m_TopBar = {};
    m_BottomBar = {};
    if (!(m_Flags & kFullWidth))
    {
        m_Destination = {0, 0, width, height};
        return;
    }
    if (!(m_Flags & kKeepAspect))
    {
        m_Destination = {0, 0, sx, sy};
        return;
    }
    // The height the movie takes at the screen's width, centred.
    const float scaled = float(sx) / float(width) * float(height);
    const int top = int((float(sy) - scaled) * 0.5f);
    const int bottom = int(float(top) + scaled);
    m_Destination = {0, top, sx, bottom};
    m_TopBar = {0, 0, sx, top};
    m_BottomBar = {0, bottom, sx, sy};
}

void cMoviePlayer::FitDeviceToView()
{
    if (!m_Window)
        return;
    // A frame that could not cover the whole screen shows the movie in what
    // it covers, rather than a picture laid out for more than can be seen.
    RECT view;
    m_Window->GetView().GetClientRect(&view);
    if (view.right <= 0 || view.bottom <= 0 || (view.right == m_ScreenWidth && view.bottom == m_ScreenHeight))
        return;
    m_ScreenWidth = view.right;
    m_ScreenHeight = view.bottom;
    m_Parameters.BackBufferWidth = uint32_t(m_ScreenWidth);
    m_Parameters.BackBufferHeight = uint32_t(m_ScreenHeight);
    Check(m_Device->Reset(&m_Parameters));
    SetDrawStates();
}

bool cMoviePlayer::ViewCoversScreen() const
{
    RECT view;
    m_Window->GetView().GetClientRect(&view);
    return view.right >= GetSystemMetrics(SM_CXSCREEN) && view.bottom >= GetSystemMetrics(SM_CYSCREEN);
}

bool cMoviePlayer::FrameIsBack() const
{
    RECT now;
    m_Window->GetWindowRect(&now);
    return now.left == m_PlaceBefore.left && now.top == m_PlaceBefore.top && now.right == m_PlaceBefore.right &&
           now.bottom == m_PlaceBefore.bottom;
}

void cMoviePlayer::SettleWindow(bool (cMoviePlayer::*settled)() const)
{
    // The window system moves and sizes the frame some time after it was
    // asked to: without waiting, a movie straight after another would be laid
    // out while the frame is still going back to its place, and the frame's
    // return would then undo the second cover.
    constexpr int kPasses = 100;
    constexpr auto kPause = std::chrono::milliseconds(5);
    for (int pass = 0; pass < kPasses && m_Window && !(this->*settled)(); ++pass)
    {
        HandleMessages();
        std::this_thread::sleep_for(kPause);
    }
}

void cMoviePlayer::CoverScreen()
{
    if (!m_Window)
        return;
    m_Window->GetWindowRect(&m_PlaceBefore);
    m_DressWasShown = m_Window->IsEditorDressShown();
    m_Window->ShowEditorDress(false);
    m_Window->ShowWindow(SW_SHOWNORMAL);
    m_Window->ShowFullScreen(true);
    m_Window->GetView().SetFocus();
    m_ScreenCovered = true;
    SettleWindow(&cMoviePlayer::ViewCoversScreen);
    if (ViewCoversScreen() || !m_Window)
        return;
    // The window system left the frame where it was (it does so for a second
    // full-screen request soon after the first): the frame is placed over the
    // screen by hand.
    m_MovedByHand = true;
    m_Window->MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SettleWindow(&cMoviePlayer::ViewCoversScreen);
}

void cMoviePlayer::UncoverScreen()
{
    if (!m_Window || !m_ScreenCovered)
        return;
    m_ScreenCovered = false;
    m_Window->ShowFullScreen(false);
    if (std::exchange(m_MovedByHand, false))
        m_Window->MoveWindow(m_PlaceBefore.left, m_PlaceBefore.top, m_PlaceBefore.right - m_PlaceBefore.left,
                             m_PlaceBefore.bottom - m_PlaceBefore.top);
    m_Window->ShowEditorDress(m_DressWasShown);
    SettleWindow(&cMoviePlayer::FrameIsBack);
}

void cMoviePlayer::ClearScreen()
{
    Check(m_Device->BeginScene());
    Check(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0));
    Check(m_Device->EndScene());
    Check(m_Device->Present(nullptr, nullptr, nullptr, nullptr));
}

void cMoviePlayer::PresentFrame(const cMovieFrame& frame)
{
    // Keeps the cursor hidden however the window's messages changed it,
    // without pushing its display counter further down every frame.
    HideCursorBelow(0);
    Check(m_Device->BeginScene());
    for (const D3DRECT* bar : {&m_TopBar, &m_BottomBar})
        if (!IsEmpty(*bar))
            Check(m_Device->Clear(1, bar, D3DCLEAR_TARGET, kBlack, 1.0f, 0));
    UploadFrame(frame);
    DrawFrame();
    Check(m_Device->EndScene());
    Check(m_Device->Present(nullptr, nullptr, nullptr, nullptr));
}

void cMoviePlayer::UploadFrame(const cMovieFrame& frame)
{
    D3DLOCKED_RECT locked = {};
    Check(m_FrameTexture->LockRect(0, &locked, nullptr, 0));
    const std::size_t rowBytes = std::size_t(frame.width) * sizeof(uint32_t);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + std::size_t(y) * std::size_t(locked.Pitch),
                    frame.pixels.data() + std::size_t(y) * std::size_t(frame.width), rowBytes);
    Check(m_FrameTexture->UnlockRect(0));
}

void cMoviePlayer::DrawFrame()
{
    // Pixel centres lie on whole coordinates: the edges go half a pixel
    // before them, so that each texel of a native-size picture lands on its pixel.
    const float left = float(m_Destination.x1) - 0.5f;
    const float top = float(m_Destination.y1) - 0.5f;
    const float right = float(m_Destination.x2) - 0.5f;
    const float bottom = float(m_Destination.y2) - 0.5f;
    const cQuadVertex quad[4] = {{left, top, 0.0f, 1.0f, 0.0f, 0.0f},
                                 {right, top, 0.0f, 1.0f, 1.0f, 0.0f},
                                 {left, bottom, 0.0f, 1.0f, 0.0f, 1.0f},
                                 {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f}};
    Check(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cQuadVertex)));
}

void cMoviePlayer::HandleMessages()
{
    const tMessageFilter filter = [this](UINT message, WPARAM wParam, LPARAM) {
        if (!EndsMovie(message, wParam))
            return false;
        m_Playing = false;
        return true;
    };
    if (m_Pump)
        m_Pump(filter);
    else
        PumpWaitingMessages(filter);
    // A window closed all the same (by the platform) is gone: nothing is drawn on it any more.
    if (m_WindowIsMain && GetMainFrame() != m_Window)
    {
        m_Window = nullptr;
        m_Playing = false;
    }
}

void cMoviePlayer::RestoreCursor()
{
    if (!m_CursorHidden)
        return;
    m_CursorHidden = false;
    // Back to the counter the movie found, whatever the window's handlers did to it meanwhile.
    for (int now = CursorShowCount(); now != m_CursorCount;)
        now = ShowCursor(now < m_CursorCount ? TRUE : FALSE);
}

void cMoviePlayer::Close()
{
    m_Playing = false;
    ReleaseAll();
    RestoreCursor();
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetDrawCursor(true);
    UncoverScreen();
    m_Window = nullptr;
}

void cMoviePlayer::ReleaseAll()
{
    m_Stream.reset();
    ReleaseInterface(m_Sound);
    ReleaseInterface(m_FrameTexture);
    ReleaseInterface(m_Device);
    ReleaseInterface(m_Direct3D);
}

void cMoviePlayer::Check(HRESULT result)
{
    if (result < 0)
        throw cException(ErrorText(result), kSimpleExceptionKind);
}

CString cMoviePlayer::ErrorText(HRESULT result)
{
    for (const cResultText& text : kResultTexts)
        if (text.result == result)
        {
            CString message;
            message.Format("%s: %s", text.name, text.description);
            return message;
        }
    return kUnrecognizedError;
}
