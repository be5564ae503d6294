// The in-game screen's squad icons and squad panel: which squads have an
// icon and in which slot, the slots' controls with their health bars and
// tints, the highlight on the hovered squad, and the panel's bars, member
// states and name for the selection.
#include "Game/Screens/InGameScreen.h"

#include "Common/Math/Quaternion.h"
#include "Common/Prism/ModelPose.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismImage.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismModel.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSlider.h"
#include "Common/Prism/PrismText.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cmath>

namespace
{
// The numbers in the control names start at one while slots count from zero, so slot 0 is
// SquadIcon01Image.
constexpr const char* kIconImageFormat = "SquadIcon%02dImage";
constexpr const char* kEnemyImageFormat = "EnemyIcon%02dImage";
// A name no squad's picture has: the first enemy icon always opens a slot.
constexpr const char* kNoEnemyImage = "!kutya!";
// Bar colours by the share of hit points left.
constexpr Argb kBarGreen = 0xFF40FF40;
constexpr Argb kBarYellow = 0xFFFFFF40;
constexpr Argb kBarRed = 0xFFFF4040;
constexpr float kBarHealthy = 0.66f;
constexpr float kBarWounded = 0.33f;
// Picture tints: all dead, out of control, just hit (blinking), normal.
constexpr Argb kTintDead = 0x80808080;
constexpr Argb kTintUncontrolled = 0xC04080FF;
constexpr Argb kTintHit = 0xFFC88080;
constexpr Argb kTintNormal = 0xFFFFFFFF;
// Game time (hundredths of a second) a hit keeps the icon blinking, and
// the blink's half period in milliseconds of the monotonic clock.
constexpr int kHitBlinkTime = 201;
constexpr uint32_t kHitBlinkMs = 300;
constexpr int kMountedStatus = 2;
constexpr int kMemberSlots = 10;

// Expects a format with one integer placeholder. The slot goes in plus one, at least two digits
// wide: slot 9 with kIconImageFormat gives SquadIcon10Image.
CString SlotName(const char* format, int slot)
{
    CString name;
    name.Format(format, slot + 1);
    return name;
}

// Builds the same one-based names from their parts: "EnemyIcon", slot 2 and "Count" give
// EnemyIcon03Count, so prefix and suffix must match the screen's control names.
CString SlotName(const char* prefix, int slot, const char* suffix)
{
    CString name;
    name.Format("%s%02d%s", prefix, slot + 1, suffix);
    return name;
}

// Null when the squad's properties are missing or of another class, so callers test the result
// before using it.
const cSquadProps* PropsOf(const cSquad& squad) { return dynamic_cast<const cSquadProps*>(squad.GetProps()); }

// An empty result is allowed here, as the cSquadIcon constructor puts the fallback picture in its
// place.
CString FriendlyImageName(const cSquad& squad)
{
    const cSquadProps* props = PropsOf(squad);
    return props ? props->GetIcon() : CString();
}

CString EnemyImageName(const cSquad& squad)
{
    const cSquadProps* props = PropsOf(squad);
    return props ? props->GetEnemyIcon() : CString();
}

// The badge: the model and where it turns in the screen's scene, its
// radius scaled to this, the look-at's up vector and the looped animation.
constexpr const char* kInfoModelDefault = "gfx/objects/additional/unit_patch.bmod";
constexpr const char* kInfoModelControl = "SquadInfoModel";
constexpr const char* kInfoLogo = "VantrelLogo";
constexpr const char* kInfoIkon = "Ikon";
constexpr const char* kInfoAnimation = "IDLE";
constexpr tVec3<float> kInfoModelPosition = {-14.17f, -370.0f, -9.29f};
// The radius the badge ends up with, whatever the size of its model: LoadInfoModel divides this by
// the model's own radius.
constexpr float kInfoModelSize = 3.0f;
constexpr tVec3<float> kInfoModelUp = {0.0f, -1.0f, 0.0f};
constexpr int kInfoLoadUnused = 0;
constexpr int kInfoLoadSetting = 0x2A;
constexpr uint32_t kInfoLoadBufferUsage = 8;

// The model's bounding radius, its hull computed first when stale.
float InfoModelRadius(cModel& model)
{
    cBaseBoundingHull& hull = model;
    // The hull is marked valid after computing, so a later call reads the stored radius instead of
    // computing it again.
    if (!hull.IsValid())
    {
        hull.ComputeHull();
        hull.SetValid(true);
    }
    return hull.GetRadius();
}

// Shown or hidden only on a change: showing plays the control's sounds.
void ShowIconControl(cPrismControl* control, bool shown)
{
    // A null control is accepted, which lets callers pass the result of FindControl straight in.
    if (!control || control->IsVisible() == shown)
        return;
    if (shown)
        control->Show();
    else
        control->Hide();
}

// Puts a picture control back to its resting look. A control without a default image gets a null
// picture, so whatever it showed before does not linger.
void ShowIconDefault(cPrismImage& image)
{
    if (image.HasImage(cPrismImage::kDefaultName))
        image.SetImage(cPrismImage::kDefaultName);
    else
        image.ShowImage(nullptr);
}

// Adds up the current hit points of the members. An empty member place counts as nothing, so the
// sum can be compared with the squad's maximum directly.
int SquadHitPoints(const cSquad& squad)
{
    int sum = 0;
    for (int i = 0; i < squad.GetMemberCount(); ++i)
        if (cUnit* member = squad.GetMember(i))
            sum += member->GetHP();
    return sum;
}

// The bar's full scale and position; the position never passes the scale.
void SetIconBar(cPrismProgressBar& bar, float maximum, int position)
{
    // The scale comes before the position. With one step to each point of the maximum, a position
    // can be given directly in hit points or stamina.
    bar.SetMaxValue(maximum);
    bar.SetSteps(int(maximum));
    // The position still held here is the one from the previous refresh. If the scale has shrunk,
    // say from 300 to 200 with the bar at 250, it is brought down to 200 before the new one is
    // set.
    if (bar.GetPosition() > bar.GetSteps())
        bar.SetPosition(bar.GetSteps());
    bar.SetPosition(position);
}

Argb BarColour(float share)
{
    Argb colour = kBarGreen;
    if (share >= kBarWounded && share <= kBarHealthy)
        colour = kBarYellow;
    if (share <= kBarWounded)
        colour = kBarRed;
    return colour;
}
} // namespace

// The icon refers to the squad without owning it, so ForgetIcons has to run for a squad before
// that squad goes away. The picture obtained here is given back in the destructor.
cInGameScreen::cSquadIcon::cSquadIcon(cSquad& squad, const CString& imageName)
    : m_Squad(squad), m_Image(GetGamePicture(imageName.IsEmpty() ? CString(kFallbackImage) : imageName))
{
}

cInGameScreen::cSquadIcon::~cSquadIcon() { ReleaseGuiImage(m_Image); }

cInGameScreen::cFriendlySquadIcon::cFriendlySquadIcon(cSquad& squad) : cSquadIcon(squad, FriendlyImageName(squad)) {}

// Keeps the name as the squad gives it, even when empty, because UpdateEnemyIcons sorts and groups
// by it. The base class uses the same name to obtain the picture.
cInGameScreen::cEnemySquadIcon::cEnemySquadIcon(cSquad& squad)
    : cSquadIcon(squad, EnemyImageName(squad)), m_ImageName(EnemyImageName(squad))
{
}

// Resets the slot's picture control on behalf of an icon about to be destroyed. If the control has
// since been given another picture, the slot belongs to another icon and is left alone. A negative
// slot means there is no control to reset.
void cInGameScreen::ReleaseIconSlot(const cSquadIcon& icon, const char* format)
{
    auto* image = icon.GetSlot() >= 0 ? FindControlAs<cPrismImage>(SlotName(format, icon.GetSlot())) : nullptr;
    if (image && image->GetCurrentImageObject() == icon.GetImage())
        ShowIconDefault(*image);
}

// Drops the icons of one squad, or of all squads when given null. The squad pointer serves for
// comparison by address.
void cInGameScreen::ForgetIcons(const cObject* squad)
{
    const auto gone = [squad](const cSquadIcon* icon) { return !squad || &icon->GetSquad() == squad; };
    if (!squad || m_LastEnemyIconSquad == squad)
        m_LastEnemyIconSquad = nullptr;
    // These lists hold plain pointers to icons owned by the two maps. They are thinned out first,
    // while the icons still exist; after the maps are pruned the test would read destroyed icons.
    std::erase_if(m_FriendlyIcons, gone);
    std::erase_if(m_EnemyIcons, gone);
    // The test also does work: for an icon that goes, it resets the slot's control and then yields
    // true. This happens before the icon's destructor releases the picture, so the control is not
    // left holding a released one.
    std::erase_if(m_FriendlyIconMap, [&](const auto& icon) {
        return gone(icon.get()) && (ReleaseIconSlot(*icon, kIconImageFormat), true);
    });
    std::erase_if(m_EnemyIconMap, [&](const auto& icon) {
        return gone(icon.get()) && (ReleaseIconSlot(*icon, kEnemyImageFormat), true);
    });
}

void cInGameScreen::DeleteIcons() { ForgetIcons(nullptr); }

// Rebuilds the list of shown squads from the world. The icons live on in m_FriendlyIconMap between
// refreshes, so a squad that drops out of the list and returns gets its old icon back without its
// picture being obtained again.
void cInGameScreen::UpdateFriendlyIcons()
{
    // Cleared before the world is looked for, so that without a world the list is empty and
    // UpdateIconSlots hides the slots.
    m_FriendlyIcons.clear();
    const cGame* game = cGame::Existing();
    cWorld* world = game ? game->GetWorld() : nullptr;
    if (!world)
        return;
    const cSquadCollection& squads = world->GetEntities().GetSquads();
    // The limit applies in the order of the squad collection; sorting comes afterwards and
    // arranges just the squads taken here.
    for (int i = 0; i < squads.GetCount() && int(m_FriendlyIcons.size()) < kIconSlots; ++i)
    {
        auto* squad = ObjectCast<cSquad>(squads.GetAt(i));
        // A squad qualifies if it belongs to the local side, has an order other than -1, and is
        // under the player's control or set to come under it automatically.
        if (!squad || !(squad->GetPlayerControlEnabled() || squad->GetAutoEnablePlayerControl()) ||
            squad->GetOwner() != game->GetLocalSide() || squad->GetOrder() == -1)
            continue;
        // Icons are matched to squads by address, and a squad met for the first time gets its icon
        // made here.
        auto known = std::find_if(m_FriendlyIconMap.begin(), m_FriendlyIconMap.end(),
                                  [squad](const auto& icon) { return &icon->GetSquad() == squad; });
        if (known == m_FriendlyIconMap.end())
            known = m_FriendlyIconMap.insert(known, std::make_unique<cFriendlySquadIcon>(*squad));
        m_FriendlyIcons.push_back(known->get());
    }
    // After the sort, an icon's place in the list is its slot. UpdateIconSlots and
    // UpdateIconSelectionMarks index the list by slot and rely on this.
    SelectionSort(m_FriendlyIcons, [](const cFriendlySquadIcon* icon) { return icon->GetSquad().GetOrder(); });
    for (size_t slot = 0; slot < m_FriendlyIcons.size(); ++slot)
    {
        // UpdateIconBars finds the slot's controls through this number, so it must be set before
        // the bars are refreshed.
        m_FriendlyIcons[slot]->SetSlot(int(slot));
        if (auto* image = FindControlAs<cPrismImage>(SlotName(kIconImageFormat, int(slot))))
            image->ShowImage(m_FriendlyIcons[slot]->GetImage());
    }
}

// Gives one slot to each different picture, not to each squad. With pictures A, A, A and B, slot 0
// shows A with the count 3 and slot 1 shows B without a count.
void cInGameScreen::UpdateEnemyIcons()
{
    m_EnemyIcons.clear();
    const cGame* game = cGame::Existing();
    cWorld* world = game ? game->GetWorld() : nullptr;
    if (!world)
        return;
    const cSquadCollection& squads = world->GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        auto* squad = ObjectCast<cSquad>(squads.GetAt(i));
        const cSquadProps* props = squad ? PropsOf(*squad) : nullptr;
        // Any owner other than the local side counts as an enemy here. The squad must also be seen
        // by the local side and have properties that allow an enemy icon.
        if (!props || squad->GetOwner() == game->GetLocalSide() || !props->GetEnemyIconVisible() ||
            !squad->IsSeenBySide(game->GetLocalSide()))
            continue;
        auto known = std::find_if(m_EnemyIconMap.begin(), m_EnemyIconMap.end(),
                                  [squad](const auto& icon) { return &icon->GetSquad() == squad; });
        if (known == m_EnemyIconMap.end())
            known = m_EnemyIconMap.insert(known, std::make_unique<cEnemySquadIcon>(*squad));
        m_EnemyIcons.push_back(known->get());
    }
    // Sorting by picture name puts equal names side by side. The grouping below compares an icon
    // with just the one before it and would split a group otherwise.
    SelectionSort(m_EnemyIcons, [](const cEnemySquadIcon* icon) { return std::string_view(icon->GetImageName()); });
    CString previous = kNoEnemyImage;
    int slot = -1;
    int group = 0;
    for (cEnemySquadIcon* icon : m_EnemyIcons)
    {
        // Another squad with the picture of the current slot joins that slot and raises its count.
        // The first icon cannot come here, as the starting name matches none, so the slot is at
        // least 0.
        if (icon->GetImageName() == previous)
        {
            icon->SetSlot(slot);
            ++group;
            if (auto* count = FindControlAs<cPrismText>(SlotName("EnemyIcon", slot, "Count")))
            {
                CString text;
                text.Format("%d", group);
                count->SetText(text);
                ShowIconControl(count, true);
            }
            continue;
        }
        // Ten slots: the icons after the tenth picture get none.
        if (slot == kIconSlots - 1)
            break;
        icon->SetSlot(++slot);
        ShowIconControl(FindControl(SlotName("EnemyIcon", slot, "Button")), true);
        // A group starts with one squad and shows no number. The count may still be up from an
        // earlier refresh, and it reappears when a second squad joins.
        ShowIconControl(FindControl(SlotName("EnemyIcon", slot, "Count")), false);
        auto* image = FindControlAs<cPrismImage>(SlotName("EnemyIcon", slot, "Image"));
        ShowIconControl(image, true);
        if (image)
            image->ShowImage(icon->GetImage());
        group = 1;
        previous = icon->GetImageName();
    }
    // With no enemy icon at all the slot is still -1, so this starts from 0 and hides every slot.
    for (int unused = slot + 1; unused < kIconSlots; ++unused)
    {
        for (const char* part : {"Button", "Image", "Count"})
            ShowIconControl(FindControl(SlotName("EnemyIcon", unused, part)), false);
    }
}

// Shows as many slots as there are friendly icons, hides the rest and moves the highlight to the
// hovered squad. It reads the list made by UpdateFriendlyIcons, which must not hold icons of
// squads already gone.
void cInGameScreen::UpdateIconSlots()
{
    const cWorld* world = cGame::ExistingWorld();
    const cNamedObject* hovered = world ? world->GetSelector()->GetFocus() : nullptr;
    int highlighted = -1;
    for (int slot = 0; slot < kIconSlots; ++slot)
    {
        const bool shown = slot < int(m_FriendlyIcons.size());
        for (const char* part : {"Button", "Image", "Progress"})
            ShowIconControl(FindControl(SlotName("SquadIcon", slot, part)), shown);
        if (shown && hovered && &m_FriendlyIcons[size_t(slot)]->GetSquad() == hovered)
            highlighted = slot;
    }
    cPrismControl* highlight = FindControl("SquadIconHighLight");
    // Stays null when no listed squad is hovered or the slot has no button control; in both cases
    // the highlight is hidden.
    const cPrismControl* button = highlighted >= 0 ? FindControl(SlotName("SquadIcon", highlighted, "Button")) : nullptr;
    ShowIconControl(highlight, button != nullptr);
    // The highlight may be a picture, which is moved as a whole, or another kind of control, whose
    // first area is moved instead. Either way it takes the top left corner of the button's first
    // area.
    auto* picture = dynamic_cast<cPrismImage*>(highlight);
    if (button && highlight && button->GetAreas().GetCount() > 0)
    {
        const cPrism2dAreas::cRect& area = button->GetAreas().GetArea(0);
        if (picture)
            picture->SetPosition(area.x, area.y);
        else if (highlight->GetAreas().GetCount() > 0)
            highlight->GetAreas().SetAreaPosition(0, area.x, area.y);
    }
}

// Marks the slots of selected squads. Slots past the end of the list, and all of them when there
// is no world, have their marks hidden.
void cInGameScreen::UpdateIconSelectionMarks()
{
    const cWorld* world = cGame::ExistingWorld();
    for (int slot = 0; slot < kIconSlots; ++slot)
    {
        const bool selected = world && slot < int(m_FriendlyIcons.size()) &&
                              world->GetSelector()->IsSelected(&m_FriendlyIcons[size_t(slot)]->GetSquad());
        ShowIconControl(FindControl(SlotName("SquadIconSelection%02d", slot)), selected);
    }
}

void cInGameScreen::UpdateIconBars()
{
    const cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    for (const cFriendlySquadIcon* icon : m_FriendlyIcons)
    {
        cSquad& squad = icon->GetSquad();
        const int maximum = squad.GetMaxHP();
        const int sum = SquadHitPoints(squad);
        if (auto* bar = FindControlAs<cPrismProgressBar>(SlotName("SquadIcon", icon->GetSlot(), "Progress")))
        {
            SetIconBar(*bar, float(maximum), sum);
            // A maximum of zero would divide by zero; the share is taken as 0 instead, which gives
            // a red bar.
            bar->SetColor(BarColour(maximum > 0 ? float(sum) / float(maximum) : 0.0f));
        }
        auto* image = FindControlAs<cPrismImage>(SlotName(kIconImageFormat, icon->GetSlot()));
        if (!image)
            continue;
        // The first state that fits decides: death outranks lost control, and that outranks a
        // recent hit. The blink lasts while fewer than 201 hundredths of game time have passed,
        // but its phase comes from the system clock, which changes the tint every 300 ms.
        Argb tint = kTintNormal;
        if (squad.AreAllMembersDead())
            tint = kTintDead;
        else if ((!squad.GetPlayerControlEnabled() && !squad.GetAutoEnablePlayerControl()) ||
                 squad.GetStatus() == kMountedStatus)
            tint = kTintUncontrolled;
        else if (world->GetGameTime() - squad.GetLastHitTimeRef() < kHitBlinkTime)
            tint = (timeGetTime() / kHitBlinkMs) % 2 == 0 ? kTintHit : kTintNormal;
        image->SetColor(tint);
    }
}

// The four parts each ask for the selection themselves and use nothing the others produce, so
// their order does not matter.
void cInGameScreen::UpdateSquadPanel()
{
    UpdateSelectionBars();
    UpdateMemberStates();
    UpdateSquadName();
    UpdateInfoModel();
}

// Adds up the selected squads into one bar: 150 of 300 and 200 of 200 hit points show as 350 of
// 500. Stamina is summed the same way.
void cInGameScreen::UpdateSelectionBars()
{
    float maxHP = 0, maxStamina = 0;
    int hp = 0, stamina = 0;
    const std::vector<cSquad*> selected = SelectedSquads();
    for (cSquad* squad : selected)
    {
        maxHP += float(squad->GetMaxHP());
        hp += SquadHitPoints(*squad);
        maxStamina += float(squad->GetTotalMaxStamina());
        stamina += squad->GetStaminaReserve();
    }
    // An empty selection shows empty bars of one step.
    if (selected.empty())
        maxHP = maxStamina = 1;
    if (auto* bar = FindControlAs<cPrismProgressBar>("SquadHPProgressBar"))
        SetIconBar(*bar, maxHP, hp);
    if (auto* bar = FindControlAs<cPrismProgressBar>("SquadStaminaProgressBar"))
        SetIconBar(*bar, maxStamina, stamina);
}

// Member states are shown for a single selected squad. With none or several selected every state
// is 0, which hides the ten controls, as it does for places beyond the squad's last member.
void cInGameScreen::UpdateMemberStates()
{
    const std::vector<cSquad*> selected = SelectedSquads();
    const cSquad* squad = selected.size() == 1 ? selected.front() : nullptr;
    for (int i = 0; i < kMemberSlots; ++i)
    {
        cUnit* member = squad && i < squad->GetMemberCount() ? squad->GetMember(i) : nullptr;
        int state = 0;
        if (member)
        {
            const int hp = member->GetHP();
            const int maximum = member->GetMaxHP();
            const float share = maximum > 0 ? float(hp) / float(maximum) : 0.0f;
            // Zero hit points are tested first, since a share of 0 would otherwise count as
            // severe. Of 100 points, 80 give state 1, 50 give 2, 33 give 3 and 0 gives 4.
            state = hp == 0 ? 4 : share <= kBarWounded ? 3 : share <= kBarHealthy ? 2 : 1;
        }
        SetMemberState(state, i);
    }
}

void cInGameScreen::SetMemberState(int state, int member)
{
    static constexpr const char* kStateImages[] = {"Default", "Default", "Damaged", "Severe", "Dead"};
    auto* image = FindControlAs<cPrismImage>(SlotName("Member", member, "State"));
    if (!image)
        return;
    // The default goes on first, so a control that has no picture for the new state shows its
    // default and not the picture of the state before.
    ShowIconDefault(*image);
    ShowIconControl(image, state > 0);
    // The range is checked before the table is indexed. States 0 and 1 need no further picture.
    if (state > 1 && state <= 4 && image->HasImage(kStateImages[state]))
        image->SetImage(kStateImages[state]);
}

// With none or several squads selected the text is left as it was. For a single squad, the first
// member's own name takes the place of the squad's when that unit's properties fix the name.
void cInGameScreen::UpdateSquadName()
{
    const std::vector<cSquad*> selected = SelectedSquads();
    auto* text = FindControlAs<cPrismText>("SquadName");
    if (selected.size() != 1 || !text)
        return;
    const cSquad& squad = *selected.front();
    cUnit* first = squad.GetMemberCount() > 0 ? squad.GetMember(0) : nullptr;
    const auto* props = first ? dynamic_cast<const cUnitProps*>(first->GetProps()) : nullptr;
    text->SetText(props && props->GetFixedName() ? first->GetDisplayedName() : ShownSquadName(squad));
}

// Prefers the name of the squad's prototype. The cast yields null for a missing prototype as well
// as for one of another class, and then the squad's own name is used.
CString cInGameScreen::ShownSquadName(const cSquad& squad)
{
    const auto* origin = dynamic_cast<const cOwnedEntity*>(squad.GetPrototype());
    return origin ? origin->GetDisplayedName() : squad.GetDisplayedName();
}

// Chooses the badge from the selection: a single squad shows its own head model, none or several
// the default one. An empty head model name means no badge.
void cInGameScreen::UpdateInfoModel()
{
    const std::vector<cSquad*> selected = SelectedSquads();
    ShowIconControl(FindControl(kInfoLogo), selected.empty());
    ShowIconControl(FindControl(kInfoIkon), !selected.empty());
    CString name = kInfoModelDefault;
    if (selected.size() == 1)
    {
        const cSquadProps* props = PropsOf(*selected.front());
        name = props ? props->GetHeadModel() : CString();
    }
    // The model is loaded when the name changes. The name is kept even if loading fails, so the
    // following refreshes do not try the same file again while the selection stays.
    if (name != m_InfoModelName)
    {
        // Releasing empties m_InfoModelName, so the new name is stored after it and before
        // LoadInfoModel, which reads it from there.
        ReleaseInfoModel();
        m_InfoModelName = name;
        if (!name.IsEmpty())
            LoadInfoModel();
    }
    // Repeated at each refresh, not just after loading, because the rotation depends on the camera
    // and the hiding on the messages screen.
    if (m_InfoModel)
        PlaceInfoModel();
}

void cInGameScreen::LoadInfoModel()
{
    cPrismScreen* screen = GetScreen();
    if (!screen)
        return;
    try
    {
        cBMODLoader loader;
        m_InfoModel = loader.Load(cDynamicModel::GetTag(), m_InfoModelName, kInfoLoadUnused, kInfoLoadSetting,
                                  kInfoLoadBufferUsage);
    }
    catch (const cException& error)
    {
        // The refresh asks again whenever the selection comes back to the
        // squad: the fault leaves, or is told, at its first meeting only.
        cDataErrors::PassOnOnce(error);
        return;
    }
    if (!m_InfoModel)
        return;
    m_InfoModel->SetScene(&screen->GetScene());
    if (auto* control = FindControlAs<cPrismModel>(kInfoModelControl))
        control->SetModel(m_InfoModel);
    const float radius = InfoModelRadius(*m_InfoModel);
    // A model of radius 12 gets the scale 0.25. A radius that is zero or not finite would give a
    // useless scale, so the model then keeps its own size.
    const float scale = radius > 0.0f && std::isfinite(radius) ? kInfoModelSize / radius : 1.0f;
    m_InfoModel->SetScale({scale, scale, scale});
    m_InfoPose = std::make_unique<cModelPose>(*m_InfoModel);
    // Looks for the first animation named IDLE. A model without one gets no animator and stands
    // still.
    for (int i = 0; i < m_InfoPose->GetAnimationCount(); ++i)
    {
        if (m_InfoPose->GetAnimationMarker(i).name != kInfoAnimation)
            continue;
        m_InfoAnimator = std::make_unique<cPrismModelAnimator>(0, false);
        // The animator is handed a plain pointer to the pose, which m_InfoPose goes on owning. The
        // pose must therefore outlast the animator.
        m_InfoAnimator->AddAnimation(m_InfoPose.get(), kInfoAnimation, CString(), cPrismModelAnimator::eLoop, false);
        m_InfoAnimator->PlayTrack(kInfoAnimation);
        break;
    }
}

// Needs a loaded model; UpdateInfoModel checks for one before calling.
void cInGameScreen::PlaceInfoModel()
{
    cModel& model = *m_InfoModel;
    model.SetPosition(kInfoModelPosition);
    if (const cPrismScreen* screen = GetScreen())
    {
        tVec3<float> toEye = screen->GetCamera().GetEyePosition() - kInfoModelPosition;
        const float length = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
        // The direction is brought to length one. If the eye sits exactly on the badge, the zero
        // vector is passed on instead of dividing by zero.
        toEye = length > 0.0f ? toEye * (1.0f / length) : tVec3<float>{0, 0, 0};
        Quaternion facing;
        QuaternionFromDirection(facing, toEye, kInfoModelUp, 0.0f);
        model.SetRotation(facing);
    }
    const cPrismScreen* messages = FindGuiScreen(ScreenNames::kMessagesScreen);
    model.SetHidden(messages && messages->IsActive());
}

// Takes things down in the reverse order of their making: the animator uses the pose, the pose was
// made from the model, and the control lets go of the model before it is destructed. It can be
// called when nothing is loaded.
void cInGameScreen::ReleaseInfoModel()
{
    m_InfoAnimator.reset();
    m_InfoPose.reset();
    if (m_InfoModel)
    {
        if (auto* control = FindControlAs<cPrismModel>(kInfoModelControl))
            control->SetModel(nullptr);
        m_InfoModel->Destruct();
        m_InfoModel = nullptr;
    }
    // An empty name stands for no model, so the next refresh that wants a badge sees a change and
    // loads it.
    m_InfoModelName.Empty();
}
