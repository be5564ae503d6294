/*
 * Passes the game's GUI calls on to the Prism root, the game screens, the loading screen and the
 * pressed-key list. Screens are reached in two ways: by name through the root, or as typed dialogs
 * through m_UserInterface, which stays null until CreateScreens. Both lookups answer null for a
 * missing screen, and the callers then do nothing or fall back on cBasicGui. Setters that have a
 * cBasicGui counterpart call it first and then the live screen, so the base hears of the value
 * even when no screen exists.
 */
#include "Game/App/GameObject/PrismGui.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismScene.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Prism/PrismToolTip.h"
#include "Game/App/Input/Controls.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Hosts/GameMapHost.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Audio/InGameMessages.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/InGameMap.h"
#include "Game/Screens/LoadingScreen.h"
#include "Game/Screens/MissionLists.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/Editor.h"
#include "Game/Screens/UserInterface.h"

namespace
{
// The GUI whose cursor the tool tips read.
const cPrismGui* s_CursorOwner = nullptr;

cPrismCursor ReadControlsCursor() { return {Controls.cursorX, Controls.cursorY}; }

// The mouse's current cursor picture: a tool tip starts at its lower right
// corner. Without a mouse or a picture it starts at the cursor point; none
// shows while the cursor is not drawn.
cPrismCursorPicture ReadCursorPicture()
{
    cPrismCursorPicture picture;
    // Set before the test for a mouse, so the GUI's own suppression hides the tool tip even when
    // there is no mouse.
    picture.hidden = s_CursorOwner && s_CursorOwner->GetCursorSuppressed();
    const cMouse* mouse = cMouse::Existing();
    if (!mouse)
        return picture;
    picture.hidden = picture.hidden || mouse->GetCursorSuppressed() || !mouse->GetDrawCursor();
    picture.scales = mouse->GetScaleCursors();
    const cMouse::cCursor* cursor = mouse->GetCurrentCursor();
    if (cursor && cursor->image)
    {
        const auto [width, height] = cursor->image->GetSize();
        // From the cursor point to the picture's lower right corner: a 32 x 32 picture with its
        // centre at (4, 4) gives an offset of (28, 28).
        picture.offsetX = static_cast<float>(width) - cursor->centerX;
        picture.offsetY = static_cast<float>(height) - cursor->centerY;
    }
    return picture;
}

cPrismScreen* FindScreen(const char* name)
{
    cPrism* root = cPrism::Instance();
    return root ? root->FindScreen(name) : nullptr;
}

// The game view's scene control, once the screens exist.
cPrismScene* MainSceneControl()
{
    cPrismScreen* view = FindScreen(ScreenNames::kGameViewport);
    // The cast also gives null when the control of that name is of another kind, so callers have a
    // single pointer to test.
    return view ? dynamic_cast<cPrismScene*>(view->FindControl(cMainViewport::kMainScene)) : nullptr;
}

// The full-screen fade of the "Covers" screen, once the screens exist.
cFullScreenCover* FindFade(const cUserInterface* manager)
{
    auto* covers = manager ? dynamic_cast<cScreenCover*>(manager->FindDialog(cScreenCover::kName)) : nullptr;
    return covers ? &covers->GetFade() : nullptr;
}
} // namespace

// The cursor readers are in place before any screen is made.
cPrismGui::cPrismGui()
{
    // The readers are plain functions with no object of their own; ReadCursorPicture finds the GUI
    // through this pointer, which names the one built last.
    s_CursorOwner = this;
    cPrism::SetCursorReader(&ReadControlsCursor);
    cPrismToolTip::SetCursorPictureReader(&ReadCursorPicture);
}

cPrismGui::~cPrismGui()
{
    // The panel lets go of its screen's bindings before the screens go.
    m_MessagePanel.reset();
    // The game's pointer is cleared before the manager is deleted below, and only if it still
    // names this manager; one set by another GUI stays.
    if (cGame* game = cGame::Existing(); game && game->GetUserInterface() == m_UserInterface.get())
        game->SetUserInterface(nullptr);
    cPrism::DeleteInstance();
    m_UserInterface.reset();
    cPrism::SetCursorReader(nullptr);
    // A GUI built later has put its own address here; the picture reader then stays in place for
    // it.
    if (s_CursorOwner == this)
    {
        cPrismToolTip::SetCursorPictureReader(nullptr);
        s_CursorOwner = nullptr;
    }
}

void cPrismGui::Render()
{
    // Handed over anew in each frame, so a scene chosen before the control existed still reaches
    // it.
    ShowMainScene();
    // Under the screens: what no screen covers (the game view's scene control
    // clears its own rectangle while the editor draws).
    cGfxApi::Clear(0, nullptr, uint32_t(cGfxApi::GetClearFlags()), kBackgroundColour, 1.0f, 0);
    if (cPrism* root = cPrism::Instance())
        root->Render();
}

// Finds a dialog by its class: T::kName is the key, and the cast gives null if the dialog under
// that name is not a T. Before CreateScreens the answer is null too.
template <class T>
T* cPrismGui::FindGameScreen() const
{
    return m_UserInterface ? dynamic_cast<T*>(m_UserInterface->FindDialog(T::kName)) : nullptr;
}

void cPrismGui::ShowMainScene() const
{
    if (cPrismScene* control = MainSceneControl())
        control->SetScene(GetMainScene() ? GetMainScene()->GetScene() : nullptr);
}

void cPrismGui::SetMainSceneEditor(bool editor)
{
    cBasicGui::SetMainSceneEditor(editor);
    if (cPrismScene* control = MainSceneControl())
        control->SetDeleteBackground(editor);
}

void cPrismGui::RefreshInGameMap()
{
    auto* screen = FindGameScreen<cInGameScreen>();
    if (screen && screen->GetMap())
        screen->GetMap()->Refresh();
}

void cPrismGui::ForgetWorld()
{
    cBasicGui::ForgetWorld();
    // Follows the base call, so the control gets the scene as the base holds it now, without
    // waiting for the next Render.
    ShowMainScene();
    if (!m_UserInterface)
        return;
    if (auto* view = FindGameScreen<cMainViewport>())
        view->ForgetWorld();
    if (auto* screen = FindGameScreen<cInGameScreen>())
        screen->ForgetWorld();
}

void cPrismGui::WatchWorldEntities()
{
    if (auto* view = FindGameScreen<cMainViewport>())
        view->WatchEntities();
}

void cPrismGui::Update()
{
    if (cPrism* root = cPrism::Instance())
        root->Update();
}

// The leading :: picks the free function; without it the method would call itself without end. The
// same holds for the two methods below that share their names with free functions.
void cPrismGui::PressKey(UINT virtualKey) { ::PressKey(int(virtualKey)); }

void cPrismGui::PressKeyOnce(UINT virtualKey) { ::PressKeyOnce(int(virtualKey)); }

void cPrismGui::UpdatePressedKeys() { ::UpdatePressedKeys(); }

void cPrismGui::SetTypedChar(char ch) { SetTypedCharacter(ch); }

void cPrismGui::AddWheel(int delta)
{
    if (cPrism* root = cPrism::Instance())
        root->AddWheel(delta);
}

bool cPrismGui::IsScreenActive(const char* name) const
{
    const cPrismScreen* screen = FindScreen(name);
    return screen && screen->IsActive();
}

void cPrismGui::SetScreenActive(const char* name, bool active)
{
    cPrismScreen* screen = FindScreen(name);
    if (!screen)
        return;
    if (active)
        screen->Activate();
    else
        screen->Deactivate();
}

// Blocks input on both screens, each looked up separately, so one that is missing does not keep
// the other from being blocked.
void cPrismGui::SetPlayerControlDisabled(bool disabled)
{
    cBasicGui::SetPlayerControlDisabled(disabled);
    for (const char* name : {ScreenNames::kInGameScreen, ScreenNames::kGameViewport})
        if (cPrismScreen* screen = FindScreen(name))
            screen->SetInputBlocked(disabled);
}

bool cPrismGui::IsPlayerControlDisabled() const
{
    const cPrismScreen* view = FindScreen(ScreenNames::kGameViewport);
    // The view's own state counts where there is a view; the base's value answers only without
    // one.
    return view ? view->IsInputBlocked() : cBasicGui::IsPlayerControlDisabled();
}

bool cPrismGui::IsLeavingPlay() const
{
    const auto* screen = FindGameScreen<cInGameScreen>();
    return screen && screen->IsLeaving();
}

void cPrismGui::CreatePrism(const char* file) { cPrism::Create(file); }

void cPrismGui::CreateScreens()
{
    // While make_unique runs, m_UserInterface is not yet assigned, so the callback passes on the
    // manager it is given and not the member.
    m_UserInterface = std::make_unique<cUserInterface>([](cUserInterface& manager) {
        if (cGame* game = cGame::Existing())
            game->SetUserInterface(&manager);
    });
    // A static_cast, unlike the other lookups: the dialog registered under this name must be a
    // cEditor. The handler is passed on here, so onEditorScreen has to be set before
    // CreateScreens.
    if (auto* editor = static_cast<cEditor*>(m_UserInterface->FindDialog(cEditor::kName)))
        editor->onShown = onEditorScreen;
    if (auto* screen = FindGameScreen<cInGameScreen>())
        screen->CreateMap(std::make_unique<cGameMapHost>(*screen));
    // Made after the screens, as its bindings belong to one of them; the destructor takes them
    // down in the reverse order.
    m_MessagePanel = std::make_unique<cInGameMessages>();
}

void cPrismGui::LoadSpeakerHeads()
{
    if (m_MessagePanel)
        m_MessagePanel->PreloadMessageHeads();
}

void cPrismGui::EndMultiplayerGame(bool won)
{
    cBasicGui::EndMultiplayerGame(won);
    auto* screen = FindGameScreen<cInGameScreen>();
    if (screen)
        screen->EndNetworkMission(won);
}

// m_LoadingProgress is the point from which the next range starts, so it goes back to 0 together
// with the screen.
void cPrismGui::StartLoadingScreen()
{
    m_LoadingProgress = 0;
    cLoadingScreen::Instance().Start();
}

void cPrismGui::SetLoadingProgress(float percent)
{
    m_LoadingProgress = percent;
    cLoadingScreen::Instance().SetProgress(percent);
}

// With progress at 20, a range of 30 over 6 steps moves the bar by 5 a step, up to 50.
void cPrismGui::SetLoadingRange(float range, int steps)
{
    cLoadingScreen& screen = cLoadingScreen::Instance();
    screen.SetBase(m_LoadingProgress);
    screen.BeginRange(range, steps);
}

// Leaves m_LoadingProgress alone; it catches up in EndLoadingRange, so a range opened before that
// would start from the old base.
void cPrismGui::StepLoading() { cLoadingScreen::Instance().Step(); }

void cPrismGui::EndLoadingRange()
{
    cLoadingScreen& screen = cLoadingScreen::Instance();
    screen.EndRange();
    // The next range starts where this one ended.
    m_LoadingProgress = screen.GetBase();
}

void cPrismGui::ReleaseLoadingPicture() { cLoadingScreen::Instance().End(); }

void cPrismGui::SetCoverFadeSpeed(float speed)
{
    cBasicGui::SetCoverFadeSpeed(speed);
    if (cFullScreenCover* fade = FindFade(m_UserInterface.get()))
        fade->SetFadeSpeed(speed);
}

void cPrismGui::SetCoverTarget(float coverage)
{
    cBasicGui::SetCoverTarget(coverage);
    if (cFullScreenCover* fade = FindFade(m_UserInterface.get()))
        fade->SetTarget(coverage);
}

// Sets the fade's present state, where SetCoverTarget sets the coverage it is heading for.
void cPrismGui::SetCoverCurrent(float coverage)
{
    cBasicGui::SetCoverCurrent(coverage);
    if (cFullScreenCover* fade = FindFade(m_UserInterface.get()))
        fade->SetFadeState(coverage);
}

void cPrismGui::SetCoverMessage(const char* text)
{
    cBasicGui::SetCoverMessage(text);
    if (cFullScreenCover* fade = FindFade(m_UserInterface.get()))
        fade->SetMessage(text);
}

void cPrismGui::ShowInGameInterface(bool show)
{
    cBasicGui::ShowInGameInterface(show);
    auto* covers = FindGameScreen<cScreenCover>();
    if (!covers)
        return;
    // The false keeps the letterbox out while the interface fades away.
    if (show)
        covers->ShowInterface();
    else
        covers->HideInterface(false);
}

// The view's speed takes precedence over the base's, which is answered only while there is no
// view. GetPickedGroundPoint follows the same rule.
float cPrismGui::GetScrollSpeed() const
{
    auto* view = FindGameScreen<cMainViewport>();
    return view ? view->EdgeScrollSpeedRef() : cBasicGui::GetScrollSpeed();
}

void cPrismGui::SetScrollSpeed(float speed)
{
    cBasicGui::SetScrollSpeed(speed);
    if (auto* view = FindGameScreen<cMainViewport>())
        view->SetEdgeScrollSpeed(speed);
}

tVec3<float> cPrismGui::GetPickedGroundPoint() const
{
    auto* view = FindGameScreen<cMainViewport>();
    return view ? view->PickedPointRef() : cBasicGui::GetPickedGroundPoint();
}

// Brings the interface back without the fade that ShowInGameInterface uses. The view and the
// covers are looked up separately, so either may be missing.
void cPrismGui::ResetCovers()
{
    cBasicGui::ResetCovers();
    if (auto* view = FindGameScreen<cMainViewport>())
        view->RestartFrameCount();
    auto* covers = FindGameScreen<cScreenCover>();
    if (covers)
        covers->ShowInterfaceAtOnce();
}

cConversationHistory* cPrismGui::FindConversationHistory() const
{
    return FindGameScreen<cConversationHistory>();
}

void cPrismGui::ClearConversationHistory()
{
    cBasicGui::ClearConversationHistory();
    if (cConversationHistory* history = FindConversationHistory())
        history->Clear();
}

// The base receives the line first, whether or not the history screen exists to show it.
void cPrismGui::AddConversationLine(const CString& line)
{
    cBasicGui::AddConversationLine(line);
    if (cConversationHistory* history = FindConversationHistory())
        history->AddLine(line);
}
