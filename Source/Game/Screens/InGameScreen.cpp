/*
 * Runs the life of the in-game screen. The constructor binds controls and keys once; each
 * activation resets the order and drag state and ties the screen to the current world, and each
 * deactivation undoes those ties. In between, a visual timer calls Update, which refreshes icons,
 * panels and cursor and drops squads the player may not command. m_BoundWorld remembers which
 * world holds the screen's event bindings, so that ForgetWorld takes them off that same one. The
 * map is made separately by CreateMap, so code that uses it tests for it first.
 */
#include "Game/Screens/InGameScreen.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/ModelPose.h"
#include "Common/Prism/PrismImage.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Scene/Material.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Game/AI/Formation.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Entities/Squad.h"
#include "Game/Screens/InGameMap.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/MessagePopups.h"
#include "Game/Screens/OnScreenMarkers.h"
#include "Game/Screens/UserInterface.h"
#include "Game/Terrain/LoadedMaterial.h"

namespace
{
constexpr const char* kInGameFormationMenu = "FormationSelectorMenu";
constexpr const char* kSolidFlatMaterialFile = "shaders\\materials\\solidflat_alpha.mat";
constexpr const char* kInGameAirStrikeText = "AirStrikeText";
constexpr const char* kInGamePausedText = "PausedText";
constexpr const char* kInGameSquadName = "SquadName";
// This event and the next share the number 0 without clashing, because they are registered with
// different holders, the selector's and the world's.
constexpr int kInGameSelectionEvent = 0;
// The world's own notification: the icons' selection marks follow it.
constexpr int kInGameWorldEvent = 0;
} // namespace

// The viewport is looked up once and not owned. The cast relies on the dialog of that name being a
// cMainViewport.
cInGameScreen::cInGameScreen(const cUserInterface& manager)
    : cDialog(kName), m_Viewport(static_cast<cMainViewport*>(manager.FindDialog(cMainViewport::kName)))
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cInGameScreen::OnActivateTrack));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cInGameScreen::OnDeActivateTrack));
    SetControlEvent(kBackground, MakeEvent(kGuiLeftReleased, this, &cInGameScreen::OnViewLeftButtonUp));
    SetControlEvent(kBackground, MakeEvent(kGuiLeftPressed, this, &cInGameScreen::OnViewLeftButtonDown));
    SetControlEvent(kBackground, MakeEvent(kGuiAfterRender, this, &cInGameScreen::OnAfterRender));
    AddScreenEvent(MakeEvent(kGuiBeforeRender, this, &cInGameScreen::BeforeRender));
    SetControlEvent(kInGameFormationMenu, MakeEvent(kGuiClosed, this, &cInGameScreen::ClearTargetingMode));
    // The in-game menu opens from the screen that is always shown, so that
    // it opens even while the game's own screens rest.
    cPrismScreen* always = FindGuiScreen(cUserInterface::kContinuousScreen);
    // The key is bound only where the screen already defines a hot key of that name.
    if (always && always->GetHotKeys().Find("InGameOptions"))
        always->BindHotKey("InGameOptions", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::OpenInGameOptions));
    if (cPrismControl* airStrike = FindControl(kInGameAirStrikeText))
        airStrike->Hide();
    BindCommandButtons();
    // Icons and hot keys lead to the same handlers, each passing its slot counted from 0.
    BindEach("SquadIcon%02dButton", kIconSlots, kGuiLeftPressed, &cInGameScreen::SelectSquad);
    BindEach("SelectSquad%d", kIconSlots, kGuiKeyReleased, &cInGameScreen::SelectSquad);
    BindEach("AddSelectSquad%d", kIconSlots, kGuiKeyReleased, &cInGameScreen::SelectSquad);
    BindEach("EnemyIcon%02dButton", kIconSlots, kGuiLeftReleased, &cInGameScreen::GoToEnemyIcon);
    BindOrders();
    // The markers exist from here on, which is why activation and the entity notifications use
    // them without a test.
    m_Markers = std::make_unique<cOnScreenMarkers>(MakeGameMarkersHost());
    BindViewKeys();
    m_SolidFlatMaterial = std::make_unique<cMaterial>();
    LoadMaterialOrPassOn(*m_SolidFlatMaterial, kSolidFlatMaterialFile);
}

cInGameScreen::~cInGameScreen()
{
    // The device's event holder outlives this screen. Its binding must go before the members are
    // destroyed, or a later reset would call into a freed map.
    if (cEventHolder* device = cGfxApi::GetDeviceEvents())
        device->RemoveEvent(cGfxApi::kDeviceResetEvent, m_Map.get());
    // Only a sink this screen set is taken back, so single-player play does not touch the
    // multiplayer API here.
    if (m_ChatSinkSet)
        cMPApi::Instance()->SetChatSink(nullptr);
    ReleaseInfoModel();
}

// Binds a numbered row of names to one method. Names count from 1 and the argument from 0, so
// "SquadIcon%02dButton" starts with SquadIcon01Button and argument 0. Key-released and key-held
// events are bound as hot keys, all others as control events.
template <class M>
void cInGameScreen::BindEach(const char* format, int count, int key, M method)
{
    const bool hotKey = key == kGuiKeyReleased || key == kGuiKeyHeld;
    for (int i = 0; i < count; ++i)
    {
        CString name;
        name.Format(format, i + 1);
        cEvent* binding = MakeEvent(key, this, method, uint32_t(i));
        if (hotKey)
            BindHotKey(name, binding);
        else
            SetControlEvent(name, binding);
    }
}

// The fade is remembered even while there is no map, and CreateMap applies it.
void cInGameScreen::SetMapFade(float fade)
{
    m_MapFade = fade;
    if (m_Map)
        m_Map->SetOpacity(fade);
}

// Takes over the host and places the map at the corner of its image control, or at (0,0) if the
// control is missing. It hooks the raw map pointer into several event holders, so the map must
// live as long as those bindings.
void cInGameScreen::CreateMap(std::unique_ptr<iInGameMapHost> host)
{
    const auto* picture = FindControlAs<cPrismImage>(kMapImage);
    m_Map = std::make_unique<cInGameMap>(std::move(host), picture ? picture->GetX() : 0.0f,
                                         picture ? picture->GetY() : 0.0f);
    m_Map->SetOpacity(m_MapFade);
    AddControlEvent(kMapImage, MakeEvent(kGuiBeforeRender, m_Map.get(), &cInGameMap::OnBeforeRender));
    AddControlEvent(kMapImage, MakeEvent(kGuiAfterRender, m_Map.get(), &cInGameMap::OnAfterRender));
    AddControlEvent(kMapButton, MakeEvent(kGuiLeftReleased, m_Map.get(), &cInGameMap::OnLeftClick));
    AddControlEvent(kMapButton, MakeEvent(kGuiRightReleased, m_Map.get(), &cInGameMap::OnRightClick));
    // A device reset loses the explored picture's texture: the map builds it again.
    if (cEventHolder* device = cGfxApi::GetDeviceEvents())
        device->AddEvent(MakeEvent(cGfxApi::kDeviceResetEvent, m_Map.get(), &cInGameMap::BuildFogImage));
    if (cPrismScreen* view = FindGuiScreen(ScreenNames::kGameViewport))
    {
        // Scrolling hangs on the viewport screen's render, not on this screen's.
        view->GetEvents().AddEvent(MakeEvent(kGuiBeforeRender, m_Map.get(), &cInGameMap::Scroll));
        view->GetEvents().Purge();
    }
}

// Brings the screen back to a clean start: no waiting command, no drag, no armed double click, no
// markers or icons. Then StartLevel ties it to the world, if there is one.
void cInGameScreen::OnActivateTrack()
{
    m_ClaymorePlaced = false;
    m_LastLoadSelectionRow = 0;
    m_LastLoadSelectionTime = 0;
    if (cMouse* mouse = cMouse::Existing())
    {
        mouse->SetCursorSuppressed(false);
        mouse->SetCursor("NONE");
    }
    // OpenInGameOptions disables the hot keys of both screens. Without this they would stay dead
    // after coming back from the menu.
    for (const char* name : {ScreenNames::kGameViewport, ScreenNames::kInGameScreen})
    {
        if (cPrismScreen* screen = FindGuiScreen(name))
            screen->GetHotKeys().SetDisabled(false);
    }
    m_OptionsPausedGame = false;
    m_Markers->DeleteAll();
    m_BoxDragActive = false;
    DeleteIcons();
    m_RunArmed = false;
    m_FacingDrag = false;
    if (auto* menu = FindControlAs<cPrismPopupMenu>(kInGameFormationMenu))
    {
        menu->ClearItems();
        const cGame* game = cGame::Existing();
        const cFormations* formations = game ? game->GetFormations() : nullptr;
        // Unusable formations are left out, so a menu row is not a formation index.
        // OnFormationMenuSelect repeats the same filter to translate it back.
        for (int i = 0; formations && i < formations->GetCount(); ++i)
        {
            if (formations->GetAt(i)->GetUsableByPlayer())
                menu->AddItem(formations->GetAt(i)->GetDisplayedName(), false, 0);
        }
    }
    m_RightDragMoved = false;
    // Removing the callback first leaves one timer running even if the screen is activated twice
    // in a row.
    VisualTimerServer.RemoveCallback(kRefreshSlot, this, &cInGameScreen::Update);
    VisualTimerServer.AddTimer(kRefreshSlot, this, &cInGameScreen::Update);
    m_CurrentCommand = 0;
    m_TargetingMode = eNoTarget;
    m_PressedCommandName = "";
    if (cWorld* world = cGame::ExistingWorld())
        StartLevel(*world);
    // The chat lines and the waiting notice count their time from this showing.
    m_ChatLastTick = 0;
    m_WaitingSince = 0;
    const cGame* game = cGame::Existing();
    // The flag records whether the sink was set, so that deactivation and the destructor know
    // whether to clear it.
    m_ChatSinkSet = game && game->GetMultiplayer();
    if (m_ChatSinkSet)
        cMPApi::Instance()->SetChatSink(this);
}

// Registers for selection, entity and world events, then fills the icons at once instead of
// waiting for the first timer call. Each binding to the selector, the entities and the world's
// holder has its counterpart in ForgetWorld; a new one needs one too.
void cInGameScreen::StartLevel(cWorld& world)
{
    // A selection that replaces the old one cancels a command waiting for its target.
    cWorldSelector& selector = *world.GetSelector();
    selector.GetEvents().AddEvent(MakeEvent(kInGameSelectionEvent, this, &cInGameScreen::ClearTargetingMode));
    selector.GetEvents().Purge();
    world.GetEntities().GetEvents().AddEvent(MakeEvent(kNamedObjectEvent, this, &cInGameScreen::OnEntitiesChanged));
    world.GetEntities().GetEvents().Purge();
    world.GetEventHolder().AddEvent(
        MakeEvent(kInGameWorldEvent, this, &cInGameScreen::UpdateIconSelectionMarks));
    world.GetEventHolder().Purge();
    m_BoundWorld = &world;
    BindMissionEnd(world);
    // Game time that passed while the screen was away (a cut scene) does
    // not count against the popup on screen.
    if (auto* popups = dynamic_cast<cMessagePopups*>(world.GetMessagePopups()))
        popups->ResetClock();
    UpdateFriendlyIcons();
    UpdateEnemyIcons();
    UpdateIconSlots();
    UpdateIconSelectionMarks();
    if (m_Map)
        m_Map->Init();
}

void cInGameScreen::OnDeActivateTrack()
{
    // Stops the timer first, so Update cannot run on a screen that is being taken apart.
    VisualTimerServer.RemoveCallbacks(this);
    if (m_ChatSinkSet)
        cMPApi::Instance()->SetChatSink(nullptr);
    m_ChatSinkSet = false;
    // The activation's bindings go with the level, so that the next one
    // leaves exactly one of each.
    ForgetWorld();
    m_BoxDragActive = false;
    ClearTerrainOutline();
    ReleaseInfoModel();
    if (m_Map)
        m_Map->Release();
    CloseMissionScreens();
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursor("NONE");
}

// Works on the stored world, since the current one may already be another. Clearing the pointer
// makes a second call skip the removals.
void cInGameScreen::ForgetWorld()
{
    UnbindMissionEnd();
    if (m_BoundWorld)
    {
        m_BoundWorld->GetSelector()->GetEvents().RemoveEvent(kInGameSelectionEvent, this);
        m_BoundWorld->GetEventHolder().RemoveEvent(kInGameWorldEvent, this);
        // The entity collection is looked up with a function that may find none, and then there is
        // nothing to unbind.
        if (cRootEntityCollection* entities = m_BoundWorld->FindEntities())
            entities->GetEvents().RemoveEvent(kNamedObjectEvent, this);
    }
    m_BoundWorld = nullptr;
    DeleteIcons();
}

void cInGameScreen::OnEntitiesChanged(cObject* notification)
{
    // A notification of another type casts to null and is ignored, as are additions.
    const auto* event = dynamic_cast<const cNamedObjectEventArg*>(notification);
    if (!event || event->kind != eNamedObjectRemoved)
        return;
    // An icon or a marker never outlives its entity.
    ForgetIcons(event->object);
    if (const auto* entity = ObjectCast<cEntity>(event->object))
        m_Markers->Forget(*entity);
}

uint32_t cInGameScreen::Update(int)
{
    const cPrismCursor cursor = cPrism::GetCursor();
    // The selection box's free corner follows the cursor even when there is no world.
    m_BoxEnd = {cursor.x, cursor.y};
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return 0;
    cWorldSelector& selector = *world->GetSelector();
    ShowSelectionCount(selector);
    UpdateFriendlyIcons();
    UpdateEnemyIcons();
    UpdateIconSlots();
    UpdateIconSelectionMarks();
    UpdatePausedText();
    // Squads taken out of the player's control leave the selection before the squad and command
    // panels are refreshed, so the panels work from what remains.
    PruneSelection(selector);
    UpdateSquadPanel();
    UpdateCommandPanel();
    UpdateIconBars();
    UpdateCursor();
    ReportLostConnection();
    return 0;
}

void cInGameScreen::ShowSelectionCount(const cWorldSelector& selector)
{
    auto* name = FindControlAs<cPrismText>(kInGameSquadName);
    const int count = selector.GetSelectionCount();
    // With exactly one squad the text is left alone here. None selected sets it empty, and three
    // give "3 #iSQUADS_SELECTED#".
    if (!name || count == 1)
        return;
    CString text;
    if (count > 1)
        text.Format("%d #iSQUADS_SELECTED#", count);
    name->SetText(text);
}

void cInGameScreen::UpdatePausedText()
{
    cPrismControl* text = FindControl(kInGamePausedText);
    const cGame* game = cGame::Existing();
    // Without a game the text counts as not paused and is hidden.
    const bool paused = game && game->IsPaused();
    // Showing and hiding play the control's sounds: only a change does.
    if (!text || text->IsVisible() == paused)
        return;
    if (paused)
        text->Show();
    else
        text->Hide();
}

// Drops squads the player may not command. The editor keeps its selection, and when control is off
// for the whole world everything is deselected at once.
void cInGameScreen::PruneSelection(cWorldSelector& selector) const
{
    const cGame* game = cGame::Existing();
    cWorld* world = cGame::ExistingWorld();
    if (!game || !world || game->GetState() == cGame::eEditing)
        return;
    if (!world->GetSquadPlayerControlEnabled())
        return selector.ClearSelection();
    // Deselecting changes the list: walk a copy.
    const tArray<cNamedObject*>& current = selector.GetSelected();
    const std::vector<cNamedObject*> entries(current.data, current.data + current.count);
    for (cNamedObject* entry : entries)
    {
        const cSquad* squad = ObjectCast<cSquad>(entry);
        // A squad that is set to regain player control by itself stays selected, and so does an
        // entry that is not a squad.
        if (squad && !squad->GetPlayerControlEnabled() && !squad->GetAutoEnablePlayerControl())
            selector.Deselect(entry);
    }
}

void cInGameScreen::OpenInGameOptions()
{
    cGame* game = cGame::Existing();
    // Not over the options screen, nor a second time over the in-game menu
    // (it would forget that it paused the game).
    if ((game && (game->GetState() != cGame::ePlay || game->GetOptionsVisited())) ||
        IsGuiScreenActive(ScreenNames::kInGameOptions))
        return;
    // True only if this call pauses the game: not in multiplayer, and not when it was paused
    // already. A pause from elsewhere is thus not taken for the menu's own.
    m_OptionsPausedGame = game && !game->GetMultiplayer() && !game->IsPaused();
    if (m_OptionsPausedGame)
        game->Pause();
    // Keeps game keys from giving orders behind the menu. OnActivateTrack turns them on again.
    for (const char* name : {ScreenNames::kGameViewport, ScreenNames::kInGameScreen})
    {
        if (cPrismScreen* screen = FindGuiScreen(name))
            screen->GetHotKeys().SetDisabled(true);
    }
    ActivateGuiScreen(ScreenNames::kInGameOptions);
}


// Returns the selected squads in selection order, leaving out other objects, and nothing without a
// world. The list is a copy, so a caller may change the selection while walking it, but the squads
// still belong to the world. Orders that let one squad speak or set the style use the front entry.
std::vector<cSquad*> cInGameScreen::SelectedSquads() const
{
    std::vector<cSquad*> squads;
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return squads;
    const tArray<cNamedObject*>& selected = world->GetSelector()->GetSelected();
    for (int i = 0; i < selected.count; ++i)
    {
        if (auto* squad = ObjectCast<cSquad>(selected[i]))
            squads.push_back(squad);
    }
    return squads;
}
