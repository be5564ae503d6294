// cInGameScreen: the screen over the game view while a level runs. Its
// full-screen control "Background" takes the mouse over the 3D view; the
// other controls are the command panel, the squad and enemy icons and the
// texts. It turns clicks and keys into selection and orders, keeps the
// panel, the icons and the selection current ten times a second, and owns
// the small map in the corner.
//
// The constructor binds every handler the screen has once, for the whole
// run; a control or hot key the GUI file lacks is logged and its binding
// skipped. Every level start activates the GUI screen, and the activation
// resets what belongs to a level. The handlers live in files of their own:
// selection input (InGameSelection.cpp), the command panel
// (InGameCommandPanel.cpp) and the icon lists (InGameIcons.cpp).
//
// The screen is local to each peer: it changes the simulation only
// through the commands it submits.
#pragma once

#include "Common/Math/Vector.h"
#include "Game/Multiplayer/GameServices.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class cEntity;
class cImage3d;
class cMaterial;
class cModel;
class cModelPose;
class cPrismModelAnimator;
class cTerrainTable;
class cUnit;
class cInGameMap;
class cMainViewport;
class cMouse;
class cOnScreenMarkers;
class cNamedObject;
class cObject;
class cSquad;
class cUserInterface;
class cWorld;
class cWorldSelector;
class iInGameMapHost;

class cInGameScreen : public cDialog, public cChatSink
{
public:
    static constexpr const char* kName = ScreenNames::kInGameScreen;
    static constexpr const char* kBackground = "Background";
    static constexpr const char* kMapImage = "MapImage";
    static constexpr const char* kMapButton = "MapButton";
    static constexpr int kIconSlots = 10;
    static constexpr int kAmmoLabels = 10;
    // The refresh: slot 17 of the visual timer server, every 100 ms.
    static constexpr int kRefreshSlot = 17;
    // Two presses of one squad's key within this time move the camera to it.
    static constexpr uint32_t kDoubleSelectMs = 500;
    // Chat lines kept on the screen; the oldest goes first.
    static constexpr size_t kMaxChatMessages = 32;
    // A left drag no longer than this in either direction is a click.
    static constexpr float kClickSlack = 4.0f;

    // What the next right click on the game view waits for.
    enum eTargetingMode : int
    {
        eNoTarget = 0,
        ePositionTarget = 1,
        eFireTarget = 2,
        eFormationChoice = 3,
        eHealTarget = 4,
        eMountTarget = 5,
        eTrapTarget = 6,
    };

    // A squad's icon: the squad, its picture (one reference) and the slot
    // it shows in (0 to 9; -1 before the first refresh gives it one).
    class cSquadIcon
    {
    public:
        static constexpr const char* kFallbackImage = "gfx/interface/ingame/squadicons/rifleman.tga";
        // The picture of the name, the fallback when the name is empty.
        cSquadIcon(cSquad& squad, const CString& imageName);
        virtual ~cSquadIcon();
        cSquadIcon(const cSquadIcon&) = delete;
        cSquadIcon& operator=(const cSquadIcon&) = delete;
        cSquad& GetSquad() const { return m_Squad; }
        cImage3d* GetImage() const { return m_Image; }
        int GetSlot() const { return m_Slot; }
        void SetSlot(int slot) { m_Slot = slot; }

    private:
        cSquad& m_Squad;
        cImage3d* m_Image = nullptr;
        int m_Slot = -1;
    };
    // The player's squads show their props' Icon, the others their EnemyIcon.
    class cFriendlySquadIcon : public cSquadIcon
    {
    public:
        explicit cFriendlySquadIcon(cSquad& squad);
    };
    class cEnemySquadIcon : public cSquadIcon
    {
    public:
        explicit cEnemySquadIcon(cSquad& squad);
        // The props' EnemyIcon: the squads that share it share a slot.
        const CString& GetImageName() const { return m_ImageName; }

    private:
        CString m_ImageName;
    };

    explicit cInGameScreen(const cUserInterface& manager);
    ~cInGameScreen() override;

    virtual void SetRunArmed(bool armed) { m_RunArmed = armed; }
    virtual bool& RunArmedRef() { return m_RunArmed; }
    virtual void SetOptionsPausedGame(bool paused) { m_OptionsPausedGame = paused; }
    virtual bool& OptionsPausedGameRef() { return m_OptionsPausedGame; }
    virtual void SetCurrentCommand(int command) { m_CurrentCommand = command; }
    virtual int& CurrentCommandRef() { return m_CurrentCommand; }

    cMainViewport* GetViewport() const { return m_Viewport; }
    // The interface fade the covers hand to the in-game map.
    void SetMapFade(float fade);
    float GetMapFade() const { return m_MapFade; }
    // The in-game map over the game's host, at home where "MapImage" was
    // loaded: it draws around that control's picture, takes the releases
    // of "MapButton" and scrolls before the game view draws. The screen
    // is deleted after the GUI root, so the bindings never outlive it.
    void CreateMap(std::unique_ptr<iInGameMapHost> host);
    // Null until CreateMap.
    cInGameMap* GetMap() const { return m_Map.get(); }
    // Set while the player quits the mission: a lost connection is no news then.
    void SetLeaving(bool leaving) { m_Leaving = leaving; }
    bool IsLeaving() const { return m_Leaving; }
    // Set while the in-game menu asks whether to quit. The lost connection's
    // notice lies over that question and leads out as its yes does: it waits
    // for the answer, one already shown gives way to the question, and a no
    // brings it back while the connection is still lost.
    void SetQuitAsked(bool asked);
    // The squad member the information pages show.
    int GetCurrentMember() const { return m_CurrentMember; }

    int GetTargetingMode() const { return m_TargetingMode; }
    const CString& GetPressedCommandName() const { return m_PressedCommandName; }
    const std::vector<cFriendlySquadIcon*>& GetFriendlyIcons() const { return m_FriendlyIcons; }
    bool IsBoxDragActive() const { return m_BoxDragActive; }

    // ---------------------------------------------------------- activation (InGameScreen.cpp)
    void OnActivateTrack();
    void OnDeActivateTrack();
    // The world goes: the bindings on its selector go with it.
    void ForgetWorld();
    // The 10 Hz refresh while the screen is active.
    uint32_t Update(int slot);
    // A pending command no longer waits for its target.
    void ClearTargetingMode() { m_TargetingMode = eNoTarget; }
    // The hot key "InGameOptions": the in-game menu opens over the game,
    // which it pauses in single player; the game's hot keys rest meanwhile.
    void OpenInGameOptions();

    // ---------------------------------------------------------- selection (InGameSelection.cpp)
    void OnViewLeftButtonDown();
    void OnViewLeftButtonUp();
    void SelectPickedSquad();
    // A squad icon's press or a squad's number key, slot 0 to 9.
    void SelectSquad(uint32_t index);

    // ---------------------------------------------------------- orders (InGameOrders.cpp)
    // The command types the orders name.
    enum eOrderType : int
    {
        eOrderMove = 1,
        eOrderWalk = 2,
        eOrderRun = 3,
        eOrderCrawl = 4,
        eOrderFire = 7,
        eOrderPlaceClaymore = 9,
        eOrderDetonateClaymore = 10,
        eOrderFormation = 12,
        eOrderThrowGrenade = 18,
        eOrderStop = 24,
        eOrderTurnTo = 26,
        eOrderFireMultiple = 28,
    };
    // Two right clicks closer than this (and further apart than the lower
    // bound, which one click over several squads stays within) make the
    // squads run.
    static constexpr uint32_t kRunClickMs = 500;
    static constexpr uint32_t kRunClickMinMs = 5;
    // Fire at ground is refused where the side's fog map holds this or less.
    static constexpr int kSeenFogLevel = 192;
    // A Ctrl right drag that moved the pick further than this was a camera drag.
    static constexpr float kOrderDragSlack = 1.0f;

    void OnViewRightButtonDown();
    void OnViewRightButtonHeld();
    void OnViewRightButtonUp();
    // While the facing drag lasts: a marker for each member at its place.
    void PreviewFacing();
    void IssueSimpleCommand(int commandType);
    void IssueMovementStyleCommand(int style, cSquad& squad);
    void IssuePositionCommand(cSquad& squad);
    void IssueFireCommand(cSquad& squad, cEntity* target);
    void IssueHealCommand(cSquad& squad, cEntity* target);
    void IssueMountCommand(cSquad& squad, cEntity* target);
    void IssueRemoveTrapCommand(cSquad& squad, cEntity* target);
    // The formation menu's choice goes to every selected squad.
    void OnFormationMenuSelect();
    // The movement style button: left release one step faster, right one slower.
    void MovementStyleUp();
    void MovementStyleDown();
    // The keys "Walk", "Run", "Crawl": command types 2, 3, 4.
    void SetMovementStyleByKey(uint32_t commandType);
    void StopSquads();
    void OnHeadButton();
    // The right release on a squad's or an enemy slot's icon: an order at
    // that squad's first living member, as a right click on it would give.
    void OrderOnSquadIcon(uint32_t index);
    void OrderOnEnemyIcon(uint32_t index);
    // The fire keys: the command waits for no click, the picks are its target.
    void FireAtCursor();
    void FireMultipleAtCursor();
    void ThrowGrenadeAtCursor();
    bool IsClaymorePlaced() const { return m_ClaymorePlaced; }
    bool IsFacingDrag() const { return m_FacingDrag; }
    float GetFacingOffset() const { return m_FacingOffset; }

    // ---------------------------------------------------------- command panel (InGameCommandPanel.cpp)
    void UpdateCommandPanel();
    // Every selected squad knows the command and has its weapon; true for no selection.
    bool IsCommandAvailable(int commandType) const;
    // A panel button's release chooses its command and what it waits for.
    void SelectCommand(uint32_t commandType);
    // A panel button held down is drawn pressed.
    void PressCommandButton(uint32_t commandType);

    // The markers of unseen fire over the view.
    cOnScreenMarkers& GetMarkers() const { return *m_Markers; }

    // ---------------------------------------------------------- overlay (InGameOverlay.cpp)
    // After "Background" draws: with the pointer on the screen the terrain
    // outline and the hover mark on the squad under it, the fire ranges
    // while FIRE waits for its target, the facing preview, the heard events
    // in the world's debug mode, the selection box, the markers last.
    void OnAfterRender();
    // A received chat line rises from the bottom left (network games only).
    void AddChatLine(const CString& line) override;
    struct cChatEntry
    {
        CString text;
        float x, y;
    };
    const std::vector<cChatEntry>& GetChatMessages() const { return m_ChatMessages; }

    // ---------------------------------------------------------- information (InGameInformation.cpp)
    // Before the screen draws: the clock, the view's tool tip and the
    // terrain outline, the world's pop-up step, the chat lines and the
    // network's waiting notice.
    void BeforeRender();
    // "TimeText" shows the game time as minutes and seconds.
    void UpdateTimeText(const cWorld& world);
    // The view's tool tip on the unit or the ground under the cursor; true
    // when it shows ground whose outline is wanted now.
    bool UpdateViewToolTip();
    static CString UnitToolTip(cUnit& unit, int localSide, const cTerrainTable& table);
    static CString GroundToolTip(const cTerrainTable& table, const tVec3<float>& at);
    // The outline's vertices: the first cells of another terrain type around
    // the cursor's patch, within 10 units.
    void UpdateTerrainOutline();
    struct cTerrainTypeVertex
    {
        uint8_t links = 0; // outline segments ending here, 0 to 2
        tVec2 position;
    };
    const std::vector<cTerrainTypeVertex>& GetTerrainOutline() const { return m_TerrainOutline; }
    // White, fading out from 5 to 10 units away from the cursor.
    static uint32_t OutlineColour(const tVec2& middle, const tVec2& cursor);
    // After "Background" draws (OnAfterRender).
    void DrawTerrainOutline(cWorld& world);
    void DrawSelectionBox();
    // The box's size label: the distance between the two ground picks.
    static CString BoxSizeLabel(const tVec3<float>& from, const tVec3<float>& to);
    void DrawChatMessages(uint32_t now);
    // "#iWAITING#" from 2 s after the network stalled until it runs again.
    void DrawWaitingNotice(uint32_t now);
    static constexpr int kOutlineRadius = 10;

    // ---------------------------------------------------------- hot keys (InGameHotKeys.cpp)
    // Scroll flags: 1 left, 2 right, 4 up, 8 down, corners combined.
    void Scroll(uint32_t flags);
    // The camera flies to the squad of icon slot i, or to the middle of group row i.
    void GoToSquad(uint32_t slot);
    void GoToSelection(uint32_t row);
    // The camera flies to the next enemy squad of icon slot i.
    void GoToEnemyIcon(uint32_t slot);
    // The mission objectives show again.
    void ShowObjectives();
    void SaveSelection(uint32_t row);
    // A second load of one row within 500 ms also flies the camera there.
    void LoadSelection(uint32_t row);
    // The player's commandable squads, by Order.
    void SelectAll();
    // The controls of the group "BottomPanel" go or come back.
    void ToggleBottomPanel();
    // Ctrl and the left button, or the middle button, turn the camera.
    void OnViewLeftButtonHeld();

    // ---------------------------------------------------------- mission end (InGameEnd.cpp)
    // The objectives' decision (1 completed, 0 failed): the mission ends
    // on the next game-logic tick, once, with the last decision made by then.
    void OnObjectivesDecided(uint32_t completed);
    // A network game ended with this side winning or losing.
    void EndNetworkMission(bool won);
    uint32_t FinishMission(int slot);
    // The server connection of a network game was lost or came back.
    void OnConnectionChanged(bool lost);
    // Outside debug mode, a network game whose server connection is lost says
    // so at every update, whatever callback may have been missed.
    void ReportLostConnection();
    int GetObjectiveNotice() const { return m_ObjectiveNotice; }
    // Mission ends run in this slot of the game-logic timer server.
    static constexpr int kFinishSlot = 20;

    // ---------------------------------------------------------- icons (InGameIcons.cpp)
    // The player's controllable squads, at most ten, ordered by Order.
    void UpdateFriendlyIcons();
    // The enemy squads the side sees, grouped by picture into ten slots.
    void UpdateEnemyIcons();
    const std::vector<cEnemySquadIcon*>& GetEnemyIcons() const { return m_EnemyIcons; }
    // The slots' controls and the highlight on the hovered squad's slot.
    void UpdateIconSlots();
    void UpdateIconSelectionMarks();
    // Health bars and picture tints of the friendly icons.
    void UpdateIconBars();
    // The selection's bars, member states, name and badge.
    void UpdateSquadPanel();
    void UpdateSelectionBars();
    void UpdateMemberStates();
    // State 0 hides member i's image; 1 to 4 show Default, Damaged, Severe, Dead.
    void SetMemberState(int state, int member);
    // One squad selected: "SquadName" shows its first member's name when
    // his props fix it, else the squad's shown name.
    void UpdateSquadName();
    // The name a squad goes by: that of the entity it is linked to (a
    // placed squad's prototype), so that every squad placed from one
    // prototype goes by the prototype's name. A squad linked to none is its
    // own origin and goes by its own.
    static CString ShownSquadName(const cSquad& squad);
    // The logo without a selection, else the squad's badge model turning in
    // the screen's own scene (the default badge for several squads).
    void UpdateInfoModel();
    cModel* GetInfoModel() const { return m_InfoModel; }
    const CString& GetInfoModelName() const { return m_InfoModelName; }
    const cPrismModelAnimator* GetInfoAnimator() const { return m_InfoAnimator.get(); }
    // The mouse cursor tells what a right click would do.
    void UpdateCursor();
    // The name of that cursor now.
    CString ChooseCursor(cWorld& world, const cMouse& mouse);

private:
    // A selection sort: for each place from the first, the first of the
    // smallest keys among the rest is swapped in (equal keys may change
    // their order, as the icon slots always have).
    template <class T, class K>
    static void SelectionSort(std::vector<T>& items, K key)
    {
        for (size_t place = 0; place < items.size(); ++place)
        {
            size_t smallest = place;
            for (size_t i = place + 1; i < items.size(); ++i)
                if (key(items[i]) < key(items[smallest]))
                    smallest = i;
            std::swap(items[place], items[smallest]);
        }
    }

    template <class M>
    void BindEach(const char* format, int count, int key, M method);
    void BindViewKeys();
    void BindMissionEnd(cWorld& world);
    void UnbindMissionEnd();
    void CloseMissionScreens();
    void LeaveLostMission();
    void BindCommandButtons();
    void StartLevel(cWorld& world);
    // The GUI root's hovered control is one of this screen's.
    bool IsPointerOnScreen() const;
    void UpdateHoverMark(cWorldSelector& selector);
    void DrawFireRanges(cWorld& world);
    // Each queued heard event draws its own debug circles.
    void DrawHeardEvents(cWorld& world);
    void OnEntitiesChanged(cObject* notification);

    void SelectInBox(bool adding);
    bool IsBoxCandidate(const cSquad& squad) const;
    void PruneSelection(cWorldSelector& selector) const;
    void ShowSelectionCount(const cWorldSelector& selector);
    // An icon going: its slot's picture control no longer shows its picture.
    void ReleaseIconSlot(const cSquadIcon& icon, const char* format);
    void UpdatePausedText();
    void UpdateMovementStyle(const std::vector<cSquad*>& selected);
    // A missing or unreadable badge raises the loader's error the first
    // time it is met; in the editor form it is told once. Either way the
    // panel then shows no badge.
    void LoadInfoModel();
    void PlaceInfoModel();
    void ReleaseInfoModel();
    std::vector<cSquad*> SelectedSquads() const;
    void DeleteIcons();
    void ClearTerrainOutline();
    bool ReadTerrainType(int cellX, int cellY, int& type) const;
    void FillTerrainOutline(int x, int y);
    void RiseChatLines(float elapsedMs, bool draw);
    // Drops the icons of the squad (every icon for null).
    void ForgetIcons(const cObject* squad);
    // The order road (InGameOrders.cpp).
    void BindOrders();
    void OrderAt(cSquad* squad);
    void OrderAtCursor(int commandType);
    bool RunsInstead(cSquad& squad, bool needsArming);
    void ApplyMovementStyle(int style);
    void PlaceOrderMarker(const tVec3<float>& at) const;
    // The cursor's rules (InGameCursor.cpp).
    static bool IsUnseenGround(const cWorld& world, const tVec3<float>& at);
    static bool IsPassable(const cWorld& world, const cSquad& squad, const tVec3<float>& at);
    static CString FireCursor(const cWorld& world, cSquad& squad, cEntity* target, const tVec3<float>& at);
    static bool CanMount(const cSquad& squad, cEntity* target);
    // The byte of the world's named map at the point's cell; false off the map.
    static bool ReadWorldMap(const char* name, const tVec3<float>& at, int& value);

    cMainViewport* m_Viewport;
    bool m_BoxDragActive = false;
    tVec2 m_BoxStart = {0, 0};
    tVec2 m_BoxEnd = {0, 0};
    tVec3<float> m_LeftPressPoint = {0, 0, 0};
    int m_LastLoadSelectionRow = 0;
    uint32_t m_LastLoadSelectionTime = 0;
    bool m_ClaymorePlaced = false;
    // Owned, in first-seen order; an icon stays until the next activation.
    std::vector<std::unique_ptr<cFriendlySquadIcon>> m_FriendlyIconMap;
    // Not owned, in slot order.
    std::vector<cFriendlySquadIcon*> m_FriendlyIcons;
    // The same for the enemy squads the side sees; several may share a slot.
    std::vector<std::unique_ptr<cEnemySquadIcon>> m_EnemyIconMap;
    std::vector<cEnemySquadIcon*> m_EnemyIcons;
    // The squad the last enemy icon click flew to; only compared, and cleared when its icons go.
    const cSquad* m_LastEnemyIconSquad = nullptr;
    int m_ObjectiveNotice = -1;
    uint32_t m_LastSquadSelectTime = 0;
    std::unique_ptr<cInGameMap> m_Map;
    float m_MapFade = 1.0f;
    bool m_RunArmed = false;
    CString m_PressedCommandName;
    bool m_OptionsPausedGame = false;
    int m_CurrentCommand = 0;
    bool m_FacingDrag = false;
    tVec3<float> m_CommandTargetPoint = {0, 0, 0};
    float m_FacingOffset = 0.0f;
    tVec2 m_RightPressPoint = {0, 0};
    uint32_t m_LastOrderTime = 0;
    bool m_RightDragMoved = false;
    int m_TargetingMode = eNoTarget;
    bool m_Leaving = false;
    bool m_QuitAsked = false;
    int m_CurrentMember = 0;
    bool m_FinishPending = false;
    bool m_ConnectionWatched = false;
    // The last report of the connection watch: lost, not yet back.
    bool m_ConnectionLost = false;
    std::vector<cChatEntry> m_ChatMessages;
    uint32_t m_ChatLastTick = 0;
    uint32_t m_WaitingSince = 0;
    std::vector<cTerrainTypeVertex> m_TerrainOutline;
    // The fill's visited cells carry the generation, so the grid is never cleared.
    uint8_t m_OutlineGrid[(2 * kOutlineRadius + 1) * (2 * kOutlineRadius + 1)] = {};
    uint8_t m_OutlineGeneration = 0;
    int m_OutlineOriginX = 0;
    int m_OutlineOriginY = 0;
    int m_OutlineType = -1;
    // The outline of the tool tip's current showing is made.
    bool m_OutlineShowing = false;
    // The screen's flat drawing in world space (the terrain outline),
    // blended by each vertex's alpha.
    std::unique_ptr<cMaterial> m_SolidFlatMaterial;
    std::unique_ptr<cOnScreenMarkers> m_Markers;
    // The badge: ended through its Destruct; its pose and player go with it.
    cModel* m_InfoModel = nullptr;
    CString m_InfoModelName;
    std::unique_ptr<cModelPose> m_InfoPose;
    std::unique_ptr<cPrismModelAnimator> m_InfoAnimator;
    // The network service hands received chat lines to this screen.
    bool m_ChatSinkSet = false;
    // The world whose selector and event holder carry the activation's bindings.
    cWorld* m_BoundWorld = nullptr;
};
