/*
 * Keeps the player's selection, the numbered groups, the focus and the marks on the ground, and
 * draws them as textured quads through the host. Every mark is a cSelection that counts its own
 * fade up by timer, and Render turns that fade into size and opacity. m_Selection and
 * m_SelectedEntities run in parallel: index i in both means the same entity. Entities are held by
 * plain pointers, so the removal event has to reach OnEntityRemoved before an entity is gone, or
 * the next Render would use a dead one.
 */
#include "Game/Screens/Selector.h"

#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/Terrain/LoadedMaterial.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
struct cSelectorImageFile
{
    const char* name;
    const char* file;
};

constexpr const char* kInfoDiscFolder = "gfx/interface/ingame/infodisc/";
// Files under the info-disc folder unless they start with "gfx/".
constexpr cSelectorImageFile kSelectorImages[] = {
    {"DamageFlash", "damage_flash.dds"},
    {"EnemyHPFull", "enemy_hp_full.dds"},
    {"EnemyHPLight", "enemy_hp_light.dds"},
    {"EnemyHPSerious", "enemy_hp_serious.dds"},
    {"OwnHPFull", "Own_hp_full.dds"},
    {"OwnHPLight", "Own_hp_light.dds"},
    {"OwnHPSerious", "Own_hp_serious.dds"},
    {"EnemyHPFullLying", "enemy_hp_full_lying.dds"},
    {"EnemyHPLightLying", "enemy_hp_light_lying.dds"},
    {"EnemyHPSeriousLying", "enemy_hp_serious_lying.dds"},
    {"OwnHPFullLying", "Own_hp_full_lying.dds"},
    {"OwnHPLightLying", "Own_hp_light_lying.dds"},
    {"OwnHPSeriousLying", "Own_hp_serious_lying.dds"},
    {"OwnUnitFocus", "Own_unit_focus.dds"},
    {"OwnUnitFocusLying", "Own_unit_focus_lying.dds"},
    {"EnemyUnitFocus", "Enemy_unit_focus.dds"},
    {"EnemyUnitFocusLying", "Enemy_unit_focus_lying.dds"},
    {"SimpleSelection", "simple_selection.dds"},
    {"UnitSelection", "unit_selection.dds"},
    {"EnemySelection", "enemy_selection.dds"},
    {"EnemySelectionLying", "enemy_selection_lying.dds"},
    {"UnitSelectionLying", "unit_selection_lying.dds"},
    {"Marker", "gfx/interface/ingame/marker.tga"},
    {"FootPrint", "footprint.tga"},
    {"TrapMarker", "trap_marker.tga"},
    {"VehicleSelection", "vehicleselection.dds"},
    {"EnemyVehicleSelection", "enemyvehicleselection.dds"},
};

constexpr const char* kSimpleSelection = "SimpleSelection";
constexpr int kSelectorAlliedOwner = 2;
constexpr int kSelectorCivilianOwner = 3;
// Fade per step of the damage flash, and of every other kind.
constexpr float kFlashFadeStep = 0.5f;
constexpr float kDiscFadeStep = 2.0f;
// Alpha per unit of fade of discs and of vehicle corners.
constexpr float kDiscAlphaPerFade = 8.49f;
constexpr float kCornerAlphaPerFade = 7.0f;
// Frames per radian of the discs' turn.
constexpr float kFramesPerRadian = 45.0f;
// Discs shrink from 5 units larger than their base to the base.
constexpr float kDiscShrink = 5.0f;
constexpr float kDiscFadePerUnit = 6.0f;
constexpr float kMarkerBase = 1.0f;
constexpr float kMarkerScale = 2.0f / 3.0f;
constexpr float kFlashScale = 0.4f;
constexpr float kSquadMemberScale = 1.0f;
constexpr float kHiddenDiscSize = 0.001f;
constexpr float kDiscHealthFull = 0.66f;
constexpr float kDiscHealthLight = 0.33f;
constexpr float kCornerHalfSize = 0.5f;
constexpr float kSelectorHalfPi = float(M_PI / 2);

bool IsSelectorGroup(int group) { return group >= 0 && group < cWorldSelector::kGroupCount; }

// Gives base + 5 at fade 0, base + 3 at fade 12 and exactly the base at fade 30, where the alpha
// of a disc is int(30 * 8.49) = 254.
float ShrinkingSize(float fade, float base) { return kDiscShrink - fade / kDiscFadePerUnit + base; }
} // namespace

cSelector::cSelection::cSelection(int kind, cNamedObject* entity, const char* image, cTexture* texture, float fade)
    : entity(entity), image(image), texture(texture), m_Fade(fade), m_Kind(kind)
{
    // The timer calls this object by its address, so a selection has to stay where it was
    // allocated; the arrays hold pointers to it.
    VisualTimerServer.AddTimer(kFadeSlot, this, &cSelection::StepFade);
}

cSelector::cSelection::~cSelection() { VisualTimerServer.RemoveCallbacks(this); }

// The limit is tested before the step, so the last step may end a little above kFullFade; after
// that the fade rests.
uint32_t cSelector::cSelection::StepFade(int)
{
    if (m_Fade < kFullFade)
        m_Fade += m_Kind == eDamageFlash ? kFlashFadeStep : kDiscFadeStep;
    return 0;
}

cSelector::cSelector(std::unique_ptr<iSelectorHost> host, cEventHolder* entityEvents)
    : m_Host(std::move(host)), m_EntityEvents(entityEvents)
{
    LoadImages();
    LoadMaterialOrPassOn(m_Material, kMaterialFile);
    // Last: a selector whose making fails is never called by the entities.
    if (m_EntityEvents)
        m_EntityEvents->AddEvent(MakeEvent(kNamedObjectEvent, this, &cSelector::OnEntityEvent));
}

cSelector::~cSelector()
{
    // Unhooked first, so no removal event arrives while the arrays are being emptied.
    if (m_EntityEvents)
        m_EntityEvents->RemoveEvent(kNamedObjectEvent, this);
    m_Selection.DeleteAll();
    m_Markers.DeleteAll();
    m_HealthDiscs.DeleteAll();
}

void cSelector::LoadImages()
{
    for (const cSelectorImageFile& file : kSelectorImages)
    {
        const bool ownFolder = std::strncmp(file.file, "gfx/", 4) == 0;
        const CString path = ownFolder ? CString(file.file) : CString(kInfoDiscFolder) + file.file;
        // The release holds a bare pointer to the host, so m_Images must be destroyed before
        // m_Host.
        m_Images.push_back({file.name, {m_Host->LoadImage(path), cImageRelease{m_Host.get()}}});
    }
}

// Gives back the table's own literal and not the caller's text: a selection keeps only the
// pointer, which has to outlive it.
const char* cSelector::FindImageName(const CString& name) const
{
    for (const cImage& image : m_Images)
        if (name == image.name)
            return image.name;
    return nullptr;
}

cTexture* cSelector::FindImage(const char* name) const
{
    for (const cImage& image : m_Images)
        if (std::strcmp(image.name, name) == 0)
            return image.texture.get();
    return nullptr;
}

// The caller owns the result: the arrays delete theirs by hand, m_Focus through its smart pointer.
// An image name that is not loaded gives a null texture.
cSelector::cSelection* cSelector::MakeSelection(int kind, cNamedObject* entity, const char* image, float fade)
{
    return new cSelection(kind, entity, image, FindImage(image), fade);
}

// ------------------------------------------------------------------ selection

int cSelector::FindSelected(const cNamedObject* entity) const
{
    for (int i = 0; i < m_SelectedEntities.count; ++i)
        if (m_SelectedEntities[i] == entity)
            return i;
    return -1;
}

cNamedObject* cSelector::GetSelected(int index) const
{
    return index >= 0 && index < m_SelectedEntities.count ? m_SelectedEntities[index] : nullptr;
}

bool cSelector::CanSelectSquad(const cNamedObject& squad) const
{
    // Starts true so that a squad with no members, or only null ones, cannot be selected.
    bool everyMemberDead = true;
    for (int i = 0; i < m_Host->GetMemberCount(squad); ++i)
    {
        const cNamedObject* member = m_Host->GetMember(squad, i);
        if (member && !m_Host->IsDead(*member))
            everyMemberDead = false;
    }
    return m_Host->IsAnyMemberAlive(squad) && !everyMemberDead && !m_Host->IsHidden(squad) &&
           m_Host->GetPlayerControlEnabled(squad);
}

// Squads must pass CanSelectSquad and then play their acknowledgement; other entities are taken as
// they are. Null, an entity already selected and a refused squad change nothing and fire nothing.
// The event comes after both arrays have grown, so listeners find them in step.
void cSelector::Select(cNamedObject* entity)
{
    if (!entity || IsSelected(entity))
        return;
    if (m_Host->IsSquad(*entity))
    {
        if (!CanSelectSquad(*entity))
            return;
        m_Host->PlayAcknowledgement(*entity);
    }
    m_Selection.Add(MakeSelection(eSelectionDisc, entity, kSimpleSelection, 0.0f));
    m_SelectedEntities.Add(entity);
    FireChanged();
}

void cSelector::Deselect(cNamedObject* entity)
{
    const int index = FindSelected(entity);
    if (index < 0)
        return;
    // Same index and same flag for both arrays, which keeps the remaining entries paired.
    delete m_Selection[index];
    m_Selection.RemoveAt(index, true);
    m_SelectedEntities.RemoveAt(index, true);
    FireChanged();
}

void cSelector::ClearSelection()
{
    if (m_Selection.count == 0)
        return;
    m_Selection.DeleteAll();
    m_SelectedEntities.Clear();
    FireChanged();
}

void cSelector::ToggleSelection(cNamedObject* entity)
{
    if (IsSelected(entity))
        Deselect(entity);
    else
        Select(entity);
}

// Listeners may hear two changes, one for the clearing and one for the new entity. If Select
// refuses the entity, the selection is left empty.
void cSelector::SelectOnly(cNamedObject* entity)
{
    ClearSelection();
    Select(entity);
}

// Replaces the group, so storing with nothing selected empties it. A group does not own its
// entities; OnEntityRemoved takes out those that go.
void cSelector::StoreGroup(int group)
{
    if (!IsSelectorGroup(group))
        return;
    m_Groups[group].Clear();
    for (cNamedObject* entity : m_SelectedEntities)
        m_Groups[group].Add(entity);
}

// Each member goes through Select again, so a squad that cannot be selected now is passed over but
// stays in the group.
void cSelector::RecallGroup(int group)
{
    if (!IsSelectorGroup(group))
        return;
    ClearSelection();
    // Select fires listeners, which may store groups: walk a copy.
    tArray<cNamedObject*> members;
    m_Groups[group].CopyInto(members);
    for (cNamedObject* entity : members)
        Select(entity);
}

// A number out of range yields a shared empty array, so the reference is valid either way. For a
// real group it is the live array, which changes with the next StoreGroup.
const tArray<cNamedObject*>& cSelector::GetGroup(int group) const
{
    static const tArray<cNamedObject*> kNoGroup;
    return IsSelectorGroup(group) ? m_Groups[group] : kNoGroup;
}

void cSelector::OnEntityEvent(cObject* argument)
{
    const auto* event = dynamic_cast<const cNamedObjectEventArg*>(argument);
    if (event && event->kind == eNamedObjectRemoved && event->object)
        OnEntityRemoved(event->object);
}

// Clears each place that may hold the entity. The loops run backwards so that a removal does not
// make them skip an entry, and they do not stop at the first match: a unit may have several health
// discs, as AddHealthDisc does not look for an earlier one.
void cSelector::OnEntityRemoved(cNamedObject* entity)
{
    Deselect(entity);
    if (m_Focus && m_Focus->entity == entity)
        m_Focus.reset();
    for (tArray<cNamedObject*>& group : m_Groups)
        for (int i = group.count - 1; i >= 0; --i)
            if (group[i] == entity)
                group.RemoveAt(i, true);
    for (int i = m_HealthDiscs.count - 1; i >= 0; --i)
    {
        if (m_HealthDiscs[i]->entity == entity)
        {
            delete m_HealthDiscs[i];
            m_HealthDiscs.RemoveAt(i, false);
        }
    }
}

// ------------------------------------------------------------------ marks

void cSelector::AddMarker(float x, float y, float z, bool animated, const CString& image, float angle)
{
    const char* name = FindImageName(image);
    if (!name)
    {
        cDataErrors::Raise(cItemNotFoundException(image));
        return;
    }
    // An animated marker starts at fade 0 and shrinks into place; a still one starts at kFullFade.
    cSelection* marker = MakeSelection(eMarker, nullptr, name, animated ? 0.0f : kFullFade);
    marker->position = {x, y, z};
    marker->SetAngle(angle);
    m_Markers.Add(marker);
}

void cSelector::AddDamageFlash(float x, float y, float z)
{
    cSelection* flash = MakeSelection(eDamageFlash, nullptr, "DamageFlash", kFlashStartFade);
    flash->position = {x, y, z};
    m_Markers.Add(flash);
}

// Vehicles and units with a radius above kLargeRadius get no disc. A second call for the same unit
// adds a second disc, and each RemoveHealthDisc takes away one.
void cSelector::AddHealthDisc(cNamedObject* unit)
{
    if (!unit || m_Host->IsVehicle(*unit) || m_Host->GetRadius(*unit) > kLargeRadius)
        return;
    m_HealthDiscs.Add(MakeSelection(eHealthDisc, unit, kSimpleSelection, 0.0f));
}

void cSelector::RemoveHealthDisc(cNamedObject* unit)
{
    for (int i = 0; i < m_HealthDiscs.count; ++i)
    {
        if (m_HealthDiscs[i]->entity == unit)
        {
            delete m_HealthDiscs[i];
            m_HealthDiscs.RemoveAt(i, false);
            return;
        }
    }
}

void cSelector::SetFocus(cNamedObject* entity)
{
    if (m_Focus && m_Focus->entity == entity)
        return;
    m_Focus.reset();
    if (!entity || m_Host->IsVehicle(*entity))
        return;
    // The first member stands for the whole squad when its size is judged; a squad without one
    // gets no focus.
    if (m_Host->IsSquad(*entity))
    {
        const cNamedObject* first = m_Host->GetMemberCount(*entity) > 0 ? m_Host->GetMember(*entity, 0) : nullptr;
        if (!first || m_Host->GetRadius(*first) > kLargeRadius)
            return;
    }
    m_Focus.reset(MakeSelection(eFocusDisc, entity, kSimpleSelection, kFullFade));
}

// ------------------------------------------------------------------ drawing

void cSelector::Render()
{
    // While hidden, the discs' turning stops and finished marks stay in m_Markers, but the fades
    // still run on their timers.
    if (!m_Visible)
        return;
    ++m_FrameCounter;
    if (m_Focus)
        DrawDisc(*m_Focus);
    const tVec3<float> camera = m_Host->GetCameraPosition();
    for (cSelection* disc : m_Selection)
        if (Length(m_Host->GetPosition(*disc->entity) - camera) < kDrawDistance)
            DrawDisc(*disc);
    for (cSelection* marker : m_Markers)
        DrawDisc(*marker);
    for (cSelection* disc : m_HealthDiscs)
        DrawDisc(*disc);
    // Removal comes after the drawing, so a mark that has reached its end fade still has its turn
    // in this frame. The index stays put after a removal, because another mark may now have that
    // place.
    for (int i = 0; i < m_Markers.count;)
    {
        if (*m_Markers[i]->GetFade() >= kMarkerEndFade)
        {
            delete m_Markers[i];
            m_Markers.RemoveAt(i, false);
        }
        else
        {
            ++i;
        }
    }
}

void cSelector::DrawDisc(cSelection& disc)
{
    // DrawImage halves the size, so at scale 2 a disc at fade 30 has the entity's radius as its
    // half-width, before any unit multiplier; squad members at scale 1 get half of that.
    disc.scale = 2.0f;
    if (!disc.entity)
    {
        DrawSelection(nullptr, disc);
        return;
    }
    if (!m_Host->IsSquad(*disc.entity))
    {
        DrawSelection(disc.entity, disc);
        return;
    }
    disc.scale = kSquadMemberScale;
    // Dead members lose their disc only while the level runs.
    const bool running = m_Host->IsLevelRunning();
    for (int i = 0; i < m_Host->GetMemberCount(*disc.entity); ++i)
    {
        cNamedObject* member = m_Host->GetMember(*disc.entity, i);
        if (member && !(running && m_Host->IsDead(*member)))
            DrawSelection(member, disc);
    }
}

// Identifiers 1, 2 and 3 start at 97, 194 and 35 radians, so neighbours do not turn in step. Each
// 45 drawn frames add one radian, which makes a full turn in about 283.
float cSelector::Rotation(const cNamedObject& entity) const
{
    // A fixed phase per entity, spread over 0 to 255 radians.
    constexpr uint32_t kPhaseSpread = 97;
    constexpr uint32_t kPhaseRange = 256;
    const float phase = float(m_Host->GetIdentifier(entity) * kPhaseSpread % kPhaseRange);
    return phase + float(m_FrameCounter) / kFramesPerRadian;
}

const char* cSelector::UnitImage(const cNamedObject& unit, int kind) const
{
    const int owner = m_Host->GetOwner(unit);
    const bool lying = m_Host->IsCrawling(unit);
    const bool own = owner == kSelectorAlliedOwner;
    switch (kind)
    {
    case eSelectionDisc:
        if (owner == kSelectorCivilianOwner)
            return kSimpleSelection;
        if (own)
            return lying ? "UnitSelectionLying" : "UnitSelection";
        return lying ? "EnemySelectionLying" : "EnemySelection";
    case eHealthDisc:
    {
        static const char* const kHealthImages[2][3][2] = {
            {{"EnemyHPFull", "EnemyHPFullLying"},
             {"EnemyHPLight", "EnemyHPLightLying"},
             {"EnemyHPSerious", "EnemyHPSeriousLying"}},
            {{"OwnHPFull", "OwnHPFullLying"}, {"OwnHPLight", "OwnHPLightLying"}, {"OwnHPSerious", "OwnHPSeriousLying"}},
        };
        const float health = m_Host->GetHealthFraction(unit);
        // Both limits are exclusive: a health of 0.5 gives level 1, and one equal to
        // kDiscHealthLight gives level 2. `own` and `lying` serve as indexes 0 and 1, so owners
        // other than kSelectorAlliedOwner share the first row.
        const int level = health > kDiscHealthFull ? 0 : health > kDiscHealthLight ? 1 : 2;
        return kHealthImages[own][level][lying];
    }
    case eFocusDisc:
        if (owner == kSelectorCivilianOwner)
            return nullptr;
        if (own)
            return lying ? "OwnUnitFocusLying" : "OwnUnitFocus";
        return lying ? "EnemyUnitFocusLying" : "EnemyUnitFocus";
    default:
        return nullptr;
    }
}

void cSelector::DrawSelection(cNamedObject* entity, cSelection& disc)
{
    const float fade = *disc.GetFade();
    const int alpha = int(fade * kDiscAlphaPerFade);
    if (entity && !m_Host->IsInView(*entity))
        return;
    if (!m_Host->IsSquadPlayerControlEnabled())
        return;
    const int kind = *disc.GetKind();
    // Markers and flashes have no entity, so they are handled before the null check below.
    if (kind == eMarker)
    {
        const float size = ShrinkingSize(fade, kMarkerBase) * disc.scale * kMarkerScale;
        DrawImage(disc.position.x, disc.position.y, size, *disc.GetAngle(), disc.image, float(alpha), nullptr);
        return;
    }
    if (kind == eDamageFlash)
    {
        // A flash grows while it fades out: at scale 2, fade 12 gives size 1.6 and alpha 255 - 101
        // = 154, and fade 30 gives size 4 and alpha 1.
        const float size = fade / kDiscFadePerUnit * disc.scale * kFlashScale;
        DrawImage(disc.position.x, disc.position.y, size, 0.0f, disc.image, float(255 - alpha), nullptr);
        return;
    }
    if (!entity)
        return;
    const bool unit = m_Host->IsUnit(*entity);
    const float radius = m_Host->GetRadius(*entity);
    if (kind == eSelectionDisc && (m_Host->IsVehicle(*entity) || (unit && radius > kLargeRadius)))
    {
        DrawVehicleCorners(*entity, disc);
        return;
    }
    if (kind == eFocusDisc && m_Host->IsVehicle(*entity))
        return;
    float size = ShrinkingSize(fade, radius) * (kind == eHealthDisc ? 1.0f : disc.scale);
    const char* image = disc.image;
    if (unit)
    {
        size *= m_Host->GetSelectionSizeMultiplier(*entity);
        image = UnitImage(*entity, kind);
        if (!image)
            return;
        // A hidden unit's quad still goes to the host, at a size next to nothing. Selection discs
        // go by IsHidden, the other kinds by IsShownToPlayer.
        const bool hidden = kind == eSelectionDisc ? m_Host->IsHidden(*entity) : !m_Host->IsShownToPlayer(*entity);
        if (hidden)
            size = kHiddenDiscSize;
    }
    const tVec3<float> position = m_Host->GetPosition(*entity);
    const tVec2& offset = *disc.GetOffset();
    DrawImage(position.x + offset.x, position.y + offset.y, size, Rotation(*entity), image, float(alpha), nullptr);
}

// Draws one small quad per body corner, moving in towards it from outside as the fade grows. With
// the centre at (0, 0) and a corner at (3, 4), fade 0 gives v = 5 and the point (6, 8); fade 30
// gives v = 0 and the corner itself.
void cSelector::DrawVehicleCorners(cNamedObject& entity, cSelection& disc)
{
    const cSelectorBody body = m_Host->GetBody(entity);
    const float base = -m_Host->GetDirection(entity) - kSelectorHalfPi;
    const char* image = m_Host->GetOwner(entity) == kSelectorAlliedOwner ? "VehicleSelection" : "EnemyVehicleSelection";
    const float fade = *disc.GetFade();
    const float v = kDiscShrink - fade / kDiscFadePerUnit;
    // Entry i turns the quad of body.corners[i], so this order depends on the order of the
    // corners.
    const float angles[4] = {base + kSelectorHalfPi, base, base + float(M_PI), base + 3 * kSelectorHalfPi};
    for (int i = 0; i < 4; ++i)
    {
        const tVec3<float>& corner = body.corners[i];
        float dx = body.centre.x - corner.x, dy = body.centre.y - corner.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A corner lying on the centre has no direction: dx and dy stay 0, and the quad is not
        // moved.
        if (length > 0)
        {
            dx /= length;
            dy /= length;
        }
        m_Host->DrawQuad({corner.x - v * dx, corner.y - v * dy, kCornerHalfSize, angles[i], image, FindImage(image),
                          fade * kCornerAlphaPerFade, &m_Material});
    }
}

void cSelector::DrawImage(float x, float y, float size, float angle, const char* image, float alpha,
                          cMaterial* material)
{
    // A quad above the limit is dropped, not shrunk to it.
    if (size > kMaxQuadSize)
        return;
    m_Host->DrawQuad({x, y, size * 0.5f, angle, image, FindImage(image), alpha, material});
}
