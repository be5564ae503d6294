// cMoviePlayer: plays one intro movie over the whole screen before the
// game's graphics device exists, and returns when the movie ends or the
// user skips it. Nothing else of the game runs meanwhile.
//
// For the length of one movie it brings up what it needs and then releases
// all of it: a Direct3D device of its own on the viewport (gone before the
// game makes its own), the movie's stream and its sound (on the sound
// engine's device once the engine runs), and the screen itself:
// the main frame covers the desktop while the movie plays and gets its place
// back afterwards. Each picture is a texture on a pre-transformed quad in the
// destination rectangle; with flag 0x40 the bars above and below are cleared
// black every frame (an empty bar is skipped).
//
// It pumps the window's messages itself: any mouse button press or the
// character Esc ends the movie, and so does a request to close the window
// (the start-up still needs it); every other message goes to its window. A
// failure of the playback stack ends the movie with a "DirectShow Error:"
// box, and the caller goes on.
#pragma once

#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/ViewDeviceWindow.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WinTypes.h"

#include <functional>
#include <memory>

class CMainFrame;
class IDirectSound8;
class cMovieClock;
class cMovieStream;
struct cMovieFrame;

class cMoviePlayer
{
public:
    // Bits of Play's flags.
    static constexpr DWORD kClearFirst = 0x01; // clear the whole screen black before playing
    static constexpr DWORD kFullWidth = 0x10;  // scale the movie to the screen's width
    static constexpr DWORD kKeepAspect = 0x40; // with kFullWidth: keep the aspect, centred between black bars

    // Hands every message waiting for the window to the filter.
    using tMessagePump = std::function<void(const tMessageFilter&)>;

    cMoviePlayer();
    ~cMoviePlayer();
    cMoviePlayer(const cMoviePlayer&) = delete;
    cMoviePlayer& operator=(const cMoviePlayer&) = delete;

    // Plays the file (a missing one plays nothing and shows nothing) on the
    // frame's viewport; a null frame plays on the device alone.
    void Play(const CString& path, CMainFrame* window, DWORD flags);
    // The steps of Play: the movie's stream and sound; the playback loop;
    // the release of everything Play brought up.
    void Open(const CString& path);
    void RunPlayback();
    void Close();
    // Throws the program's exception for a failing result, with its text.
    static void Check(HRESULT result);
    // The result's name and description ("NAME: description"), or "Unrecognized error value.".
    static CString ErrorText(HRESULT result);

    bool IsPlaying() const { return m_Playing; }

    // Where the pacing clock and the user's input come from: the system's
    // clock and the framework's message pump unless set (null or empty
    // restores them).
    void SetClock(std::shared_ptr<cMovieClock> clock);
    void SetMessagePump(tMessagePump pump);

private:
    void CreateDevice();
    void SetDrawStates();
    void FitDeviceToView();
    void PlaceFrame(int width, int height);
    void CoverScreen();
    void UncoverScreen();
    bool ViewCoversScreen() const;
    bool FrameIsBack() const;
    // Pumps the window's messages a short while until the frame has settled.
    void SettleWindow(bool (cMoviePlayer::*settled)() const);
    void ClearScreen();
    void PresentFrame(const cMovieFrame& frame);
    void UploadFrame(const cMovieFrame& frame);
    void DrawFrame();
    void HandleMessages();
    void RestoreCursor();
    void ReleaseAll();

    bool m_Playing = false;
    DWORD m_Flags = 0;
    CMainFrame* m_Window = nullptr;
    // The frame is the application's main window, which goes away when the user closes it.
    bool m_WindowIsMain = false;
    bool m_ScreenCovered = false;
    // The frame's place before the movie covered the screen.
    RECT m_PlaceBefore = {};
    // The frame did not go full screen and was moved over the screen instead.
    bool m_MovedByHand = false;
    bool m_DressWasShown = false;
    // The system cursor's display counter before the movie, while it is hidden.
    bool m_CursorHidden = false;
    int m_CursorCount = 0;

    std::shared_ptr<cMovieClock> m_Clock;
    tMessagePump m_Pump;
    cViewDeviceWindow m_DeviceWindow;
    IDirect3D8* m_Direct3D = nullptr;
    // The player's own device on the viewport, and the texture the pictures go into.
    IDirect3DDevice8* m_Device = nullptr;
    IDirect3DTexture8* m_FrameTexture = nullptr;
    D3DPRESENT_PARAMETERS m_Parameters = {};
    IDirectSound8* m_Sound = nullptr;
    std::unique_ptr<cMovieStream> m_Stream;

    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    D3DRECT m_Destination = {};
    D3DRECT m_TopBar = {};
    D3DRECT m_BottomBar = {};
};

// The one player of the process.
extern cMoviePlayer MoviePlayer;
