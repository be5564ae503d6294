// The game view's keys that are no camera input: pause, screenshots, the
// chat, the editor switch and the debug kills.
#include "Game/Screens/MainViewport.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Shell/CodeProfilerWindow.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/UserInterface.h"

namespace
{
// The side whose squads the debug kills end.
constexpr int kKilledSide = 1;
constexpr int kKillKind = 1;
constexpr int kKillLevel = 255;
// Screenshot numbers tried before giving up.
constexpr int kScreenshotNumbers = 1000;
// The warning of a screenshot that could not be written, and its cause.
constexpr const char* kScreenshotNotWritten = "Screenshot not written";

cGame* KeysGame() { return cGame::Existing(); }

// The debug kills: DebugMode on, single player, a world running.
cWorld* KillWorld()
{
    cGame* game = KeysGame();
    // Both kill keys pass through this test. The result is also null when no world exists, so one
    // null check covers every refusal.
    if (!game || !game->IsDebugMode() || game->GetMultiplayer())
        return nullptr;
    return game->GetWorld();
}

// Empty slots are passed over, and a squad without members yields false.
bool HasActiveMember(const cSquad& squad)
{
    for (int i = 0; i < squad.GetMemberCount(); ++i)
    {
        const cUnit* member = squad.GetMember(i);
        if (member && (member->GetUnitStatus() & cUnit::eEnabled))
            return true;
    }
    return false;
}
} // namespace

void cMainViewport::BindKeys()
{
    BindHotKey("Kill", MakeEvent(kGuiKeyPressed, this, &cMainViewport::KillSelectedSquad));
    BindHotKey("KillAll", MakeEvent(kGuiKeyPressed, this, &cMainViewport::KillAllSquads));
    BindHotKey("Pause", MakeEvent(kGuiKeyPressed, this, &cMainViewport::TogglePause));
    // Keys of the screen that is always shown: they work in menus and in the editor too.
    cPrismScreen* always = FindGuiScreen(cUserInterface::kContinuousScreen);
    // Without that screen the four keys below stay unbound, while the three above are already in
    // place.
    if (!always)
        return;
    const struct
    {
        const char* key;
        int event;
        void (cMainViewport::*handler)();
    } keys[] = {
        {"EditorMode", kGuiKeyReleased, &cMainViewport::ToggleEditor},
        {"ProfilerWindow", kGuiKeyReleased, &cMainViewport::ToggleProfilerWindow},
        {"Screenshot", kGuiKeyPressed, &cMainViewport::SaveScreenshot},
        {"OpenChatScreen", kGuiKeyReleased, &cMainViewport::OpenChat},
    };
    for (const auto& key : keys)
    {
        // Looked up first, so a key the screen lacks is logged and the rest are still bound.
        if (always->GetHotKeys().Find(key.key))
            always->BindHotKey(key.key, MakeEvent(key.event, this, key.handler));
        else
            WarningLog.Printf("GUI screen %s has no hot key %s", cUserInterface::kContinuousScreen, key.key);
    }
}

void cMainViewport::SaveScreenshot()
{
    // Tested before the loop, so no number is used up while there is no device.
    if (!cGfxApi::GetDevice())
        return;
    CString name;
    for (int tried = 0; tried < kScreenshotNumbers; ++tried)
    {
        // The counter outlives the call, so a later shot starts after the last number tried: with
        // 000 and 001 on disk and the counter at 0, this shot becomes ScreenShot002.tga and the
        // next search starts at 3. The number stays used even when the write fails.
        name.Format(kScreenshotFormat, m_NextScreenshot++);
        if (!FileExists(name))
            break;
    }
    try
    {
        cGfxApi::SaveScreenshot(name);
    }
    catch (const cException& error)
    {
        // The player is told (once: a full folder fails every shot alike),
        // and the game he is recording goes on.
        WarningLog.Printf(cLogCause(kScreenshotNotWritten), "%s: %s: %s", kScreenshotNotWritten, name.GetString(),
                          error.GetMessage().GetString());
    }
}

void cMainViewport::TogglePause()
{
    cGame* game = KeysGame();
    if (!game)
        return;
    if (game->IsPaused())
        game->Resume();
    else
        game->Pause();
}

void cMainViewport::KillSquadMembers(cNamedObject& entity)
{
    // The selected entity need not be a squad; the cast gives null for another kind and nothing is
    // damaged.
    auto* squad = ObjectCast<cSquad>(&entity);
    if (!squad)
        return;
    // Each member takes its own HP plus one, 41 for a member with 40, so the amount exceeds what
    // it has left. Empty slots are skipped.
    for (int i = 0; i < squad->GetMemberCount(); ++i)
        if (cUnit* member = squad->GetMember(i))
            member->Damage(nullptr, kKillKind, kKillLevel, member->GetHP() + 1, member->GetPos());
}

void cMainViewport::KillAllSquads()
{
    cWorld* world = KillWorld();
    if (!world)
        return;
    // The squads first: a death may change the collection.
    std::vector<cNamedObject*> squads;
    const cSquadCollection& collection = world->GetEntities().GetSquads();
    for (int i = 0; i < collection.GetCount(); ++i)
        squads.push_back(collection.GetAt(i));
    for (cNamedObject* entity : squads)
    {
        auto* squad = ObjectCast<cSquad>(entity);
        // A squad with no enabled member is left alone. One enabled member is enough, and
        // KillSquadMembers then damages the others too, enabled or not.
        if (squad && squad->GetOwner() == kKilledSide && squad->GetMemberCount() > 0 && HasActiveMember(*squad))
            KillSquadMembers(*squad);
    }
}

void cMainViewport::KillSelectedSquad()
{
    cWorld* world = KillWorld();
    cWorldSelector* selector = world ? world->GetSelector() : nullptr;
    // The count is tested before the first entry is dereferenced, and a larger selection is left
    // alone. The owner is not tested, so unlike KillAllSquads this reaches a squad of any side.
    if (selector && selector->GetSelectionCount() == 1)
        KillSquadMembers(*selector->GetSelected(0));
}

void cMainViewport::OpenChat()
{
    cGame* game = KeysGame();
    // The key belongs to a screen that is shown outside play too, so the state has to be tested
    // here.
    if (!game || game->GetState() != cGame::ePlay)
        return;
    if (game->GetMultiplayer())
    {
        // With the in-game screen inactive, the key neither opens nor closes the chat.
        if (!IsGuiScreenActive(ScreenNames::kInGameScreen))
            return;
        if (IsGuiScreenActive(ScreenNames::kInGameChat))
            DeactivateGuiScreen(ScreenNames::kInGameChat);
        else
            ActivateGuiScreen(ScreenNames::kInGameChat);
        return;
    }
    // Reached in single player only, as the network branch has returned; the veil needs both a
    // world and this view on screen.
    if (game->GetWorld() && IsGuiScreenActive(kName))
        game->ShowPleaseWait();
}

void cMainViewport::ToggleProfilerWindow()
{
    const CMainFrame* frame = GetMainFrame();
    // A missing frame and a missing window both end as null here, and the key does nothing.
    if (iCodeProfilerWindow* window = frame ? frame->GetProfilerWindow() : nullptr)
        window->Show(!window->IsShown());
}

void cMainViewport::ToggleEditor()
{
    cGame* game = KeysGame();
    // Tested before the state, because without a world the other branch would call StartGame from
    // a menu.
    if (!game || !game->IsDebugMode() || !game->GetWorld())
        return;
    if (game->GetState() == cGame::ePlay)
        game->EnterEditor();
    else
        game->StartGame();
}
