// The lobby screen: the view and the game of the lobby's rules.
#include "Game/Screens/MultiplayerOptions.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismScrollBar.h"
#include "Common/Prism/PrismText.h"
#include "Common/Prism/PrismToolTip.h"
#include "Common/Network/Addresses.h"
#include "Common/Network/NetworkException.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/System/Array.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/Random.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/Flow/ScenarioProps.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/CampaignFiles.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/MessageBox.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/PlayerSettings.h"

namespace
{
constexpr int kLobbyUpdateSlot = 17;
constexpr float kLobbyUpdatePeriod = 0.1f;
// Asked for as the width and height of each lobby picture, and used in Draw as the height of a
// level picture that is not there.
constexpr int kLobbyImageSize = 128;
constexpr uint32_t kLobbyWhite = 0xFFFFFFFF;
constexpr float kLevelImageX = 17.0f;
constexpr float kLevelImageY = 45.0f;
constexpr float kReadyImageX = 258.0f;
constexpr float kOwnReadyY = 379.0f;
constexpr float kOpponentReadyY = 405.0f;
constexpr int kLobbyMusicFadeStyle = 4;
constexpr uint32_t kLobbyTextColour = 0xFFC8B450; // R 200, G 180, B 80
constexpr int kDescriptionWidth = 260;
constexpr float kDescriptionGap = 60.0f;
constexpr float kCountGap = 3.0f;
constexpr float kLobbyTextHeight = 10000.0f;
constexpr const char* kReadyImageFile = "Gfx\\Interface\\Multiplayer Options\\ready.tga";
constexpr const char* kNotReadyImageFile = "Gfx\\Interface\\Multiplayer Options\\notready.tga";
// The most squads a player may buy, a global parameter.
constexpr const char* kMaxSquadsParameter = "MULTI_MAX_SQUAD_NUMBER";
// ShowHostControls shows these to the host and hides them from a client. "BackClient" is left out
// because it goes the opposite way.
constexpr const char* kHostOnlyControls[] = {"BackServer", "StartGame", "CreditUp", "CreditDown",
                                             "NextLevelButton", "PrevLevelButton"};

// A lobby picture, or null when the data tree has none of the name: the
// lobby is drawn without it. One the image reader refuses is broken data:
// raised, or told once in the editor form (the lobby then without it).
cImage3d* LoadLobbyImage(const CString& file)
{
    // An empty name ends here too, so a level or squad without a picture is no error.
    if (file.IsEmpty() || !FileExists(file))
        return nullptr;
    try
    {
        return cImage3dServer::Instance()->GetImage(file, kLobbyImageSize, kLobbyImageSize, D3DFMT_UNKNOWN);
    }
    catch (const cException& error)
    {
        cDataErrors::PassOnNamingFile(error, file);
        return nullptr;
    }
}

// Gives back the caller's one reference and clears the caller's pointer. A second call then does
// nothing, which lets the destructor release pictures that OnDeactivate has already released.
void DropLobbyImage(cImage3d*& image)
{
    if (image)
        image->DropReference();
    image = nullptr;
}

// A text of the lobby in "sima", centred in the width the "#w#" code gives.
void DrawLobbyText(int width, const CString& text, float x, float y)
{
    if (!g_Text)
        return;
    g_Text->SetFont("sima");
    g_Text->alignment = eAlignCenter;
    g_Text->color = kLobbyTextColour;
    // The width travels inside the text as a leading code: width 260 makes the line start with
    // "#w260#".
    CString line;
    line.Format("#w%d#", width);
    g_Text->Format(line + text, x, y, false, false, 0, kLobbyTextHeight);
}

void DrawReadyState(int state, cImage3d* ready, cImage3d* notReady, float y)
{
    // State 0 draws the ready picture and 1 the other one. Any other state draws nothing, as does
    // a picture that could not be loaded.
    cImage3d* image = state == 0 ? ready : state == 1 ? notReady : nullptr;
    if (image)
        cGfxApi::DrawImage(image, kReadyImageX, y, kLobbyWhite);
}
} // namespace

// Binds the controls to handlers that mostly pass straight on to the rules. On the squad grid the
// left button buys and the right one sells. "Name" is bound twice, so a name is taken both when
// the value changes and when the field loses focus. The group required at the end is the one
// EnableAll switches on and off.
cMultiplayerOptions::cMultiplayerOptions() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cMultiplayerOptions::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cMultiplayerOptions::OnDeactivate));
    AddScreenEvent(MakeEvent(kGuiAfterRender, this, &cMultiplayerOptions::Draw));
    AddControlEvent("NextLevelButton", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::NextLevel));
    AddControlEvent("PrevLevelButton", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::PreviousLevel));
    AddControlEvent("CreditUp", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::CreditUp));
    AddControlEvent("CreditDown", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::CreditDown));
    AddControlEvent("UnitButton", MakeEvent(kGuiLeftPressed, this, &cMultiplayerOptions::Buy));
    AddControlEvent("UnitButton", MakeEvent(kGuiRightPressed, this, &cMultiplayerOptions::Sell));
    AddControlEvent("BackServer", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::Back));
    AddControlEvent("BackClient", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::Back));
    AddControlEvent("StartGame", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::StartGame));
    AddControlEvent("NewMessage", MakeEvent(kGuiValueChanged, this, &cMultiplayerOptions::SendChat));
    AddControlEvent("Name", MakeEvent(kGuiValueChanged, this, &cMultiplayerOptions::ChangeName));
    AddControlEvent("Name", MakeEvent(kGuiFocusLost, this, &cMultiplayerOptions::ChangeName));
    AddControlEvent("ReadyButton", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::ToggleReady));
    AddControlEvent("SideButton", MakeEvent(kGuiButtonReleased, this, &cMultiplayerOptions::SwitchSide));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cMultiplayerOptions::Back));
    RequireControlGroup(kControlGroup);
}

cMultiplayerOptions::~cMultiplayerOptions()
{
    // The timer goes before the rules do: Update calls Rules(), which would build a new set after
    // the reset below.
    VisualTimerServer.RemoveCallbacks(this);
    // The service outlives the screens: it must not call back into rules that are gone.
    m_Rules.reset();
    ReleaseImages();
}

// Builds the rules on first use and returns the same ones afterwards. Code that must not create
// them, such as OnDeactivate and Draw, tests m_Rules directly.
cLobbyRules& cMultiplayerOptions::Rules()
{
    // The casts to the view and game bases must be made here: the inheritance is private, so
    // make_unique could not convert the screen itself. The service is the one installed at this
    // moment; a later InstallService does not change what was passed.
    if (!m_Rules)
        m_Rules = std::make_unique<cLobbyRules>(static_cast<cLobbyView&>(*this), static_cast<cLobbyGame&>(*this),
                                                MultiplayerScreens::Service(), PlayerSettings::kFileName);
    return *m_Rules;
}

void cMultiplayerOptions::Open(bool isServer)
{
    // The rules learn the role before Activate, because OnActivate calls into them and relies on
    // Open having run.
    Rules().Open(isServer);
    Activate();
}

int cMultiplayerOptions::CellAt(float x, float y)
{
    // This test must come before the casts, which round towards zero. At x = 300 the column would
    // be -20 / 150, about -0.13, and become 0, so a point left of the grid would count as the
    // first column.
    if (x < kGridLeft || y < kGridTop)
        return -1;
    // For the point (500, 150) the column is 180 / 150, cut to 1, and the row 90 / 85, cut to 1,
    // which gives cell 1 + 1 * 3 = 4. The right and bottom edges lie outside: x = 770 gives column
    // 3 and so -1.
    const int column = static_cast<int>((x - kGridLeft) / kCellWidth);
    const int row = static_cast<int>((y - kGridTop) / kCellHeight);
    return column < kGridColumns && row < kGridRows ? column + row * kGridColumns : -1;
}

void cMultiplayerOptions::OnActivate()
{
    // Takes one reference to each picture, which ReleaseImages gives back on deactivation.
    m_ReadyImage = LoadLobbyImage(kReadyImageFile);
    m_NotReadyImage = LoadLobbyImage(kNotReadyImageFile);
    if (auto* name = FindControlAs<cPrismEditField>("Name"))
        name->SetText(PlayerSettings::ReadPlayerName());
    VisualTimerServer.AddTimer(kLobbyUpdateSlot, this, &cMultiplayerOptions::Update, 0, kLobbyUpdatePeriod);
    // The rules are told last, when the pictures, the name field and the timer are in place for
    // whatever they ask of this view.
    Rules().OnActivate();
}

void cMultiplayerOptions::OnDeactivate()
{
    // The controls are enabled again first, so a lobby closed while EnableAll(false) was in force
    // does not leave its group disabled.
    EnableAll(true);
    VisualTimerServer.RemoveCallbacks(this);
    // Tests the pointer instead of calling Rules(), so closing a lobby that was never opened does
    // not build rules. The pictures are released after this call, which leaves them valid while
    // the rules finish.
    if (m_Rules)
        m_Rules->OnDeactivate();
    ReleaseImages();
}

void cMultiplayerOptions::ReleaseImages()
{
    DropLobbyImage(m_LevelImage);
    DropLobbyImage(m_ReadyImage);
    DropLobbyImage(m_NotReadyImage);
    for (auto& icon : m_SquadIcons)
        DropLobbyImage(icon.second);
    // The entries must go as well as the references. DropLobbyImage has set each icon to null, and
    // SquadIcon would take such an entry for a file that cannot be had and never load it again.
    m_SquadIcons.clear();
}

void cMultiplayerOptions::BuyOrSell(int delta)
{
    // The button event brings no position, so the cursor is read now. A point outside the grid
    // reaches the rules as cell -1.
    const cPrismCursor cursor = cPrism::GetCursor();
    Rules().BuyOrSell(CellAt(cursor.x, cursor.y), delta);
}

void cMultiplayerOptions::SendChat()
{
    auto* field = FindControlAs<cPrismEditField>("NewMessage");
    // Nothing is sent for an empty field. This also ends the matter should clearing the field
    // below raise the value-changed event again.
    if (!field || field->GetText().IsEmpty())
        return;
    Rules().SendChat(field->GetText());
    field->SetText("");
}

void cMultiplayerOptions::ChangeName()
{
    // Runs for a changed value and again for lost focus, so the rules can be given the same name
    // twice in a row.
    if (const auto* field = FindControlAs<cPrismEditField>("Name"))
        Rules().ChangeName(field->GetText());
}

uint32_t cMultiplayerOptions::Update(int)
{
    // The timer started in OnActivate leads here until OnDeactivate removes it; this is how the
    // rules get their regular turn while the lobby is up.
    Rules().Update();
    return 0;
}

// Draws over the finished screen from the rules' present state, so nothing has to be told when a
// count, a side or a ready state changes. Before the lobby is opened, or while the rules are not
// active, it draws nothing.
void cMultiplayerOptions::Draw()
{
    if (!m_Rules || !m_Rules->IsActive())
        return;
    if (m_Rules->HasLevel())
    {
        // Without a picture the default height stands in, so the description keeps its place.
        const float imageHeight = m_LevelImage ? float(m_LevelImage->GetHeight()) : float(kLobbyImageSize);
        if (m_LevelImage)
            cGfxApi::DrawImage(m_LevelImage, kLevelImageX, kLevelImageY, kLobbyWhite);
        // The height is counted from the top of the screen, not from the picture's top. A picture
        // 128 high ends at 45 + 128 = 173 and the text starts at 128 + 60 = 188, 15 units below
        // it.
        DrawLobbyText(kDescriptionWidth, m_Rules->GetLevel().description, kLevelImageX, imageHeight + kDescriptionGap);
    }
    // Each of the player's squads in its cell: the icon centred at the top, under it the count bought and the price.
    const cLobbySquads& squads = m_Rules->GetSquads();
    const std::vector<int>& mine = squads.GetMine();
    // Squads past the ninth have no cell and are not drawn. The position in this list is also the
    // cell index that CellAt returns, so drawing and clicking must keep the same order.
    for (size_t i = 0; i < mine.size() && i < size_t(kGridColumns * kGridRows); ++i)
    {
        // The list holds indices into the squad entries, not the entries themselves, hence the
        // second lookup.
        const cLobbySquads::cSquadEntry& entry = squads.GetEntry(mine[i]);
        // The reverse of CellAt: squad 4 has column 4 % 3 = 1 and row 4 / 3 = 1, so its cell
        // starts at (320 + 150, 60 + 85) = (470, 145).
        const float left = kGridLeft + float(i % kGridColumns) * kCellWidth;
        const float top = kGridTop + float(i / kGridColumns) * kCellHeight;
        float iconHeight = 0.0f;
        // Without an icon the height stays 0 and the text moves up to 3 units below the cell's
        // top.
        if (cImage3d* icon = SquadIcon(entry.type.icon))
        {
            // Half of the width left over goes on each side: an icon 64 wide starts (150 - 64) *
            // 0.5 = 43 units into the cell.
            cGfxApi::DrawImage(icon, left + (kCellWidth - float(icon->GetWidth())) * 0.5f, top, kLobbyWhite);
            iconHeight = float(icon->GetHeight());
        }
        CString text;
        // The price is that of one squad, not multiplied by the count: two squads at 150 read "2 /
        // 150cr".
        text.Format("%d / %dcr", entry.count, entry.type.price);
        DrawLobbyText(int(kCellWidth), text, left, top + iconHeight + kCountGap);
    }
    // Set again on each draw, so the button comes and goes with the first squad bought and the
    // last one sold.
    if (cPrismControl* ready = FindControl("ReadyButton"))
        squads.GetMineCount() > 0 ? ready->Show() : ready->Hide();
    DrawReadyState(m_Rules->GetOwnReadyState(), m_ReadyImage, m_NotReadyImage, kOwnReadyY);
    DrawReadyState(m_Rules->GetOpponentReadyState(), m_ReadyImage, m_NotReadyImage, kOpponentReadyY);
    // Side 0 shows the "Allied" picture, any other value "Insurgent".
    ShowImageOf("SideImage", m_Rules->GetSide() == 0 ? "Allied" : "Insurgent");
}

// The returned picture is borrowed: its reference stays with m_SquadIcons, so the caller must not
// drop it or keep it past deactivation.
cImage3d* cMultiplayerOptions::SquadIcon(const CString& file)
{
    for (const auto& [name, icon] : m_SquadIcons)
        if (name == file)
            return icon;
    // A null result is stored too. Draw asks for each icon every time it runs, and without the
    // entry a missing file would be looked for on each of those calls.
    m_SquadIcons.emplace_back(file, LoadLobbyImage(file));
    return m_SquadIcons.back().second;
}

// The host gets "BackServer" and the client "BackClient", so one way back is shown to each.
// Controls the screen does not have are passed over.
void cMultiplayerOptions::ShowHostControls(bool host)
{
    for (const char* name : kHostOnlyControls)
        if (cPrismControl* control = FindControl(name))
            host ? control->Show() : control->Hide();
    if (cPrismControl* back = FindControl("BackClient"))
        host ? back->Hide() : back->Show();
}

void cMultiplayerOptions::SetMoneyText(const CString& text)
{
    if (auto* money = FindControlAs<cPrismText>("MoneyText"))
        money->SetText(text);
}

void cMultiplayerOptions::SetOwnAddress(const CString& text)
{
    if (auto* own = FindControlAs<cPrismText>("OwnIP"))
        own->SetText(text);
}

void cMultiplayerOptions::SetLevelImage(const CString& imageName)
{
    // The old picture is dropped and the pointer cleared before loading. If loading raises an
    // error, or the name is empty, no released picture is left behind for Draw.
    DropLobbyImage(m_LevelImage);
    m_LevelImage = LoadLobbyImage(imageName);
}

void cMultiplayerOptions::SetOpponentName(const CString& name)
{
    if (auto* text = FindControlAs<cPrismText>("OpponentName"))
        text->SetText(name);
}

void cMultiplayerOptions::ClearMessages()
{
    if (auto* list = FindControlAs<cPrismListBox>("Messages"))
        list->Clear();
}

void cMultiplayerOptions::AddMessage(const CString& name, const CString& text)
{
    if (auto* list = FindControlAs<cPrismListBox>("Messages"))
        AppendChat(*list, name, text);
}

void cMultiplayerOptions::AppendChat(cPrismListBox& list, const CString& name, const CString& text)
{
    const CString speaker = "<" + name + ">";
    const CString line = speaker + " " + text;
    // With no text drawing or no area to measure against, the line counts as fitting and goes in
    // as one item.
    bool fits = true;
    if (g_Text && list.GetAreas().GetCount() > 0)
    {
        // The font has to be set before measuring, since g_Text is shared and DrawLobbyText leaves
        // it at "sima".
        g_Text->SetFont(list.GetFont());
        fits = g_Text->Measure(line, false).width <= list.GetAreas().GetArea(0).width;
    }
    if (fits)
        list.AddItem(line, list.GetItemCount());
    else
    {
        list.AddItem(speaker, list.GetItemCount());
        // The count is read again here, as the speaker's item has just raised it; the text
        // therefore lands right after the name.
        list.AddItem(text, list.GetItemCount());
    }
    if (cPrismScrollBar* bar = list.GetScrollBar())
        bar->SetPosition(float(list.GetItemCount()));
}

void cMultiplayerOptions::OfferChatFocus()
{
    cPrism* root = cPrism::Instance();
    cPrismControl* chat = FindControl("NewMessage");
    // The chat field gets the focus only when no control has it, so a player typing a name is not
    // interrupted, and only while this screen is active.
    if (root && chat && !root->GetFocus() && GetScreen() && GetScreen()->IsActive())
        root->SetFocus(chat);
}

int cMultiplayerOptions::GetHoveredSquad()
{
    const cPrismCursor cursor = cPrism::GetCursor();
    // Uses the same cell lookup as BuyOrSell, so the squad described under the cursor is the one a
    // click would buy or sell.
    return CellAt(cursor.x, cursor.y);
}

void cMultiplayerOptions::SetSquadToolTip(const CString& text)
{
    // The tooltip's own hide-while-pressed setting is handed back with the text, so only the text
    // changes.
    if (cPrismControl* grid = FindControl("UnitButton"))
        grid->GetToolTip().SetText(text, grid->GetToolTip().GetHideWhilePressedRef());
}

void cMultiplayerOptions::EnableAll(bool enabled)
{
    if (cPrism* root = cPrism::Instance())
        root->EnableControlGroup(kControlGroup, enabled);
}

void cMultiplayerOptions::ShowMessage(const CString& text, bool backOnClose)
{
    // With backOnClose the box is also given Back as its handler, so leaving the message leads out
    // of the lobby as the button would.
    if (auto* box = Find<cMessageBox>())
        backOnClose ? box->Show(text, this, &cMultiplayerOptions::Back) : box->Show(text);
}

void cMultiplayerOptions::CloseMessage()
{
    if (auto* box = Find<cMessageBox>())
    {
        // The action the box still holds is run before its screen is taken down, so closing it
        // from code does not skip that action.
        box->RunPendingAction();
        DeactivateGuiScreen(ScreenNames::kMessageBox);
    }
}

void cMultiplayerOptions::Close() { Deactivate(); }

void cMultiplayerOptions::ShowMenu() { ActivateGuiScreen(ScreenNames::kMultiplayerMenu); }

std::vector<cLobbyGame::cLevel> cMultiplayerOptions::GetLevels()
{
    std::vector<cLevel> levels;
    const cGame* game = cGame::Existing();
    const cScenarioList* list = game ? game->GetScenarios() : nullptr;
    // With no game or no scenario list the loop does not run and the result is empty.
    for (int i = 0; list && i < list->GetCount(); ++i)
    {
        cScenarioProps& props = *list->GetAt(i);
        // The values are matched to the fields of cLevel by position, so their order here must
        // follow the order of that struct.
        levels.push_back({props.GetLevelName(), props.GetLevelFileRef(), props.GetDescription(), props.GetImageName(),
                          props.GetAvailableSquads()});
    }
    return levels;
}

bool cMultiplayerOptions::FindSquadType(const CString& name, cLobbySquads::cSquadType& type)
{
    const cGame* game = cGame::Existing();
    // Each step needs the one before it, so a missing game or prototype collection gives false
    // without a search.
    return game && game->GetPrototypes() && SquadTypeOf(game->GetPrototypes()->Find(name), type);
}

bool cMultiplayerOptions::SquadTypeOf(const cNamedObject* prototype, cLobbySquads::cSquadType& type)
{
    const auto* squad = ObjectCast<cSquad>(prototype);
    const auto* props = squad ? dynamic_cast<const cSquadProps*>(squad->GetProps()) : nullptr;
    // Nothing is written to the caller's type before this test, so a false result leaves it as it
    // was.
    if (!props)
        return false;
    type.squadName = squad->GetName();
    type.displayName = squad->GetDisplayedName();
    type.icon = props->GetMultiIcon();
    type.price = props->GetMultiplayerCost();
    type.prototypeSide = squad->GetOwner();
    return true;
}

int cMultiplayerOptions::GetMaxSquads()
{
    const cGame* game = cGame::Existing();
    try
    {
        // The conversion cuts off any fraction: a value of 6.9 would allow 6 squads.
        return static_cast<int>(cGlobalParameters::GetValue(game ? game->GetGlobalParameters() : nullptr,
                                                            kMaxSquadsParameter));
    }
    catch (const cItemNotFoundException& missing)
    {
        // Told in the editor form, where no squad can be bought then.
        cDataErrors::PassOn(missing);
        return 0;
    }
}

bool cMultiplayerOptions::IsDebugMode()
{
    const cGame* game = cGame::Existing();
    return game && game->IsDebugMode();
}

CString cMultiplayerOptions::GetVersion() { return cGame::GetVersion(); }

CString cMultiplayerOptions::GetOwnAddress()
{
    // A machine whose name resolves to nothing announces no address.
    try
    {
        return Network::FormatIPv4(Network::LocalAddress(0));
    }
    catch (const Network::cNetworkException&)
    {
        // Address 0 is formatted in place of the failed lookup, so the caller still gets a text
        // and no exception.
        return Network::FormatIPv4(0);
    }
}

// The turns the peers agree on act on the running world, and the
// desynchronisation check fingerprints it.
void cMultiplayerOptions::InstallWorldIntoService()
{
    // The service is given plain pointers to these two, so they are static and stay alive after
    // this function returns. They are made on the first call and handed over again on later ones.
    static cWorldCommandExecutor executor;
    static cWorldSyncState syncState;
    cMPApi& service = MultiplayerScreens::Service();
    service.SetCommandExecutor(&executor);
    service.SetSyncStateSource(&syncState);
}

// Prepares the game for the agreed match, then starts the level. The service, random streams,
// logic timers, side and multiplayer flag are all set before StartLevelPlay, so the level starts
// with them in force. Returns false when there is no game or the level does not start.
bool cMultiplayerOptions::StartPlay(int seed, int playerSide, const CString& levelFile,
                                    const std::vector<CString>& squadNames)
{
    cGame* game = cGame::Existing();
    if (!game)
        return false;
    InstallWorldIntoService();
    // Both peers must pass the same seed: with different ones their random streams, and so their
    // worlds, would drift apart.
    cRandom::Instance()->SeedAll(seed);
    GameLogicTimerServer.Reset();
    game->SetLocalSide(playerSide);
    game->SetMultiplayer(true);
    game->GetSubsystems().FadeOutMusic(kLobbyMusicFadeStyle, 0);
    CampaignFiles::ReadDefaultState(*cCampaignState::Instance());
    // The callback refers to the caller's squad names without copying them, so it has to run
    // before StartPlay returns.
    const bool started = StartLevelPlay(levelFile, [game, &squadNames] {
        tArray<CString> names;
        for (const CString& name : squadNames)
            names.Add(name);
        // The world is asked for inside the callback, not before the start, so that the squads go
        // into the world present at that point.
        if (cWorld* world = game->GetWorld())
            world->PlaceMultiplayerSquads(names);
    });
    // The background screen is taken away only once the level runs; after a failed start it stays
    // up behind the menus.
    if (started)
    {
        DeactivateGuiScreen(ScreenNames::kBackgroundScreen);
        LookAtHeadquarters(*game, playerSide);
    }
    return started;
}

// The player starts looking at the side's headquarters flag, or here without one.
const tVec3<float> kNoHeadquartersView{100.0f, 100.0f, 0.0f};


void cMultiplayerOptions::LookAtHeadquarters(cGame& game, int side)
{
    cWorld* world = game.GetWorld();
    // Without a world, or with a camera controller of another kind, the view is left as it is.
    auto* camera = world ? ObjectCast<cCameraController>(world->GetCameraController()) : nullptr;
    if (!camera)
        return;
    // Holds the fallback before the search, whose result is not tested: the fallback is used when
    // FindHQFlag leaves the vector untouched.
    tVec3<float> flag = kNoHeadquartersView;
    world->FindHQFlag(side, flag);
    camera->SetLookAt(flag);
}
