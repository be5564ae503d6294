/*
 * Gives effects their access to the game: weapon types, blasts, entities, sounds, GUI controls,
 * terrain and drawing. Nearly all of it is looked up afresh at each call from the current world,
 * the game object, the GUI or the sound wrapper, and no world or game pointer is stored here, so a
 * missing world or game becomes a null, false, zero or skipped action. The one thing the host
 * keeps is its list of preloaded sounds, which PreloadSound fills and the destructor hands over.
 * Weapon lookups share one helper and the control methods another, so a name means the same thing
 * to each of them.
 */
#include "Game/App/Hosts/GameEffects.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Sound/SoundEffect3D.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Game/Entities/BallisticShotCalculator.h"
#include "Game/Entities/BlastDamageCalculator.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Terrain/LandscapeDeformation.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Platform/Direct3D/D3D8.h"

#include <bit>

namespace
{
// Preloaded effect sounds: full volume, the effects' sound group.
constexpr int kPreloadVolume = 100;
constexpr const char* kEffectSoundGroup = "Sound";
// A tracer's line: position and diffuse colour.
constexpr uint32_t kEffectLineFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// DrawLine passes these vertices as raw memory. Three position floats take 12 bytes and the 32-bit
// colour 4, which makes 16; padding or an extra field that changes the size stops the build here
// instead of garbling the lines.
static_assert(sizeof(cEffectLineVertex) == 16, "drawn as XYZ | DIFFUSE vertices");

// The control an effect's countdown shows on, or null with `fault`, when
// given, saying what the GUI lacks for it (asked once, as the countdown
// starts; its ticks look the control up again). Without a GUI there is
// nothing to show on and nothing lacking.
cPrismControl* FindEffectControl(const CString& screenName, const CString& controlName, CString* fault = nullptr)
{
    const cPrism* prism = cPrism::Instance();
    if (!prism)
        return nullptr;
    const cPrismScreen* screen = prism->FindScreen(screenName);
    if (!screen)
    {
        if (fault)
            *fault = "'" + screenName + "' GUI screen not found.";
        return nullptr;
    }
    // On success `fault` is left untouched, so a caller passes in an empty string and reads an
    // empty one afterwards as nothing lacking.
    cPrismControl* control = screen->FindOptionControl(controlName);
    if (!control && fault)
        *fault = "'" + controlName + "' control of GUI screen '" + screenName + "' not found.";
    return control;
}
} // namespace

namespace
{
// The game's weapon type of that name, or null.
cWeaponType* FindGameWeaponType(const CString& name)
{
    const cGame* game = cGame::Existing();
    const cWeaponTypeCollection* types = game ? game->GetWeaponTypes() : nullptr;
    return types ? types->Find(name) : nullptr;
}

// A lobbed shell's arc as the effects follow it; an arc that does not
// exist reports no flight time, so the shell ends at once.
class cCalculatedBallisticPath : public cEffectBallisticPath
{
public:
    cCalculatedBallisticPath(bool surfaceCollision, const tVec3<float>& start, const tVec3<float>& target,
                             float speed, float damping)
        : m_Calculator(surfaceCollision, start, target, speed, damping)
    {
    }
    // The calculator's own time is read only for a valid arc. The negative value cannot be
    // mistaken for a very short flight.
    float GetFlightTime() const override { return m_Calculator.IsValid() ? m_Calculator.GetFlightTime() : -1.0f; }
    // Passes straight through with no validity check: the flight time is what tells a caller
    // whether there is an arc to follow.
    tVec3<float> GetPosition(float time) override { return m_Calculator.GetPosition(time); }

private:
    cBallisticShotCalculator m_Calculator;
};
} // namespace

// Copies the numbers out, so the effect holds no pointer into the weapon type collection. For an
// unknown name, or without a game, `values` stays as the caller passed it.
bool cGameEffects::FindWeaponType(const CString& name, cEffectWeaponType& values) const
{
    const cWeaponType* type = FindGameWeaponType(name);
    if (!type)
        return false;
    values.shotInitSpeed = type->GetShotInitSpeed();
    values.shotAcceleration = type->GetShotAcceleration();
    values.shotMaxSpeed = type->GetShotMaxSpeed();
    values.maxBlastRange = type->GetMaxBlastRange();
    return true;
}

// The calculator is a temporary that lives for this one blast. A weapon type name that is not
// found does no damage and raises nothing.
void cGameEffects::ApplyBlast(cEntity* owner, const CString& weaponType, const tVec3<float>& position)
{
    if (cWeaponType* type = FindGameWeaponType(weaponType))
        cBlastDamageCalculator().Calculate(owner, *type, position);
}

// The caller owns the path, and it is never null: a shot that has no arc shows itself only through
// the negative flight time.
std::unique_ptr<cEffectBallisticPath> cGameEffects::CreateBallisticPath(bool surfaceCollision,
                                                                        const tVec3<float>& start,
                                                                        const tVec3<float>& target, float speed,
                                                                        float damping)
{
    return std::make_unique<cCalculatedBallisticPath>(surfaceCollision, start, target, speed, damping);
}

// An object filed under the name that is not an entity counts as not found.
cEntity* cGameEffects::FindWorldEntity(const CString& name) const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? ObjectCast<cEntity>(world->GetEntities().Find(name)) : nullptr;
}

// Asks the entity host instead of the prototype collection, so effects get the same answer as code
// that asks that host directly.
cEntity* cGameEffects::FindPrototype(const CString& name) const { return GetEntityHost().FindPrototype(name); }

// Does nothing for a unit that is not a soldier, or for a soldier whose mover operations are
// missing.
void cGameEffects::ApplySoldierPose(cEntity& unit)
{
    const auto* soldier = ObjectCast<cSoldier>(&unit);
    if (iUnitMover* mover = soldier ? soldier->GetMoverOperations() : nullptr)
        mover->ApplyPose();
}

CString cGameEffects::NextTrapName() { return cTrap::NextName(); }

// Goes from the unit to its squad and on to the squad's claymore list. If any link is missing, the
// claymore is simply not recorded; the claymore itself is not changed here.
void cGameEffects::AddClaymore(cEntity& unit, cEntity& claymore)
{
    const auto* member = ObjectCast<cUnit>(&unit);
    iSquad* squad = member ? member->GetSquad() : nullptr;
    // GetSquad yields only the squad interface; the entity behind it has to be cast to the
    // concrete squad, which holds the claymores.
    const auto* owner = squad ? ObjectCast<cSquad>(&squad->GetOwnedEntity()) : nullptr;
    if (cSquadClaymores* claymores = owner ? owner->GetClaymores() : nullptr)
    {
        claymores->traps.Add(&claymore);
        // One flag serves the whole list, so an earlier detonation must not count for the claymore
        // just added.
        claymores->detonated = false;
    }
}

cGameEffects::~cGameEffects()
{
    // The engine may have let go of its effects already (the game shuts it
    // down before its entities go): one it no longer lists is deleted here,
    // any other it deletes itself.
    for (cSoundEffect* sound : m_Preloaded)
        HandOverEffect(sound);
}

bool cGameEffects::IsSoundLoaded(const CString& file) const { return cSoundEngine::Instance().FindFile(file) != nullptr; }

// Each call adds another sound effect to the list, even for a file preloaded before; IsSoundLoaded
// is the question to ask first. The objects stay in the list until the host is destroyed.
void cGameEffects::PreloadSound(const CString& file, bool positional)
{
    if (positional)
        m_Preloaded.push_back(
            new cSoundEffect3D(kPreloadVolume, file, 0, cSoundVector(), cSoundVector(), 0, kEffectSoundGroup));
    else
        m_Preloaded.push_back(new cSoundEffect(file, kPreloadVolume, 0, 0, kEffectSoundGroup));
}

// The returned id is what IsSoundPlaying, SetSoundPosition and RefreshSound take. Starting a sound
// goes through Instance, while those three use Existing and do nothing, or answer false, when
// there is no wrapper.
int cGameEffects::PlaySound(const CString& file, const tVec3<float>& position, int volume, float minDistance,
                           float maxDistance)
{
    return cSoundWrapper::Instance()->Play(file, position, volume, false, false, minDistance, maxDistance);
}

int cGameEffects::PlaySound2D(const CString& file, int volume)
{
    return cSoundWrapper::Instance()->Play2D(file, volume, false, false);
}

bool cGameEffects::IsSoundPlaying(int id) const
{
    const cSoundWrapper* wrapper = cSoundWrapper::Existing();
    return wrapper && wrapper->IsPlaying(id);
}

// Passes on the position only; the wrapper's 3D update of the entry is a separate call,
// RefreshSound.
void cGameEffects::SetSoundPosition(int id, const tVec3<float>& position)
{
    if (cSoundWrapper* wrapper = cSoundWrapper::Existing())
        wrapper->SetEntryPosition(id, position);
}

void cGameEffects::RefreshSound(int id)
{
    if (cSoundWrapper* wrapper = cSoundWrapper::Existing())
        wrapper->UpdateEntry3D(id);
}

void cGameEffects::PlayConversation(const CString& name, int delay)
{
    const cGame* game = cGame::Existing();
    if (cMessages* messages = game ? game->GetMessages() : nullptr)
        messages->PlayConversation(name, delay);
}

// The last flag is unnamed because the entity host's marker call has no place for it. The angle is
// fixed at zero.
void cGameEffects::AddMarker(const CString& image, const tVec3<float>& position, bool keep, bool)
{
    GetEntityHost().AddMarker(image, position, keep, 0.0f);
}

void cGameEffects::ShowControl(const CString& screen, const CString& control, bool shown)
{
    if (cPrismControl* found = FindEffectControl(screen, control))
    {
        if (shown)
            found->Show();
        else
            found->Hide();
    }
}

void cGameEffects::SetControlText(const CString& screen, const CString& control, const CString& text)
{
    // The dynamic_cast accepts null, so a missing control and a control that shows no text both
    // end with nothing changed. TextControlFault tells the two apart.
    if (auto* shown = dynamic_cast<cPrismText*>(FindEffectControl(screen, control)))
        shown->SetText(text);
}

// An empty answer means that the text can be shown or that there is no GUI at all. Otherwise it
// names the first thing lacking: the screen, then the control, then the control's ability to show
// text.
CString cGameEffects::TextControlFault(const CString& screen, const CString& control) const
{
    CString fault;
    const cPrismControl* found = FindEffectControl(screen, control, &fault);
    if (found && !dynamic_cast<const cPrismText*>(found))
        fault = "'" + control + "' control of GUI screen '" + screen + "' shows no text.";
    return fault;
}

cScene* cGameEffects::GetScene() const
{
    const cWorld* world = cWorld::GetCurrent();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    return scene ? scene->GetScene() : nullptr;
}

cCamera* cGameEffects::GetCamera() const
{
    const cWorld* world = cWorld::GetCurrent();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    return scene ? scene->GetCamera() : nullptr;
}

bool cGameEffects::IsDebugMode() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetDebugMode();
}

// Zero is also the answer without a world, so it does not prove that a mission has just begun.
uint32_t cGameEffects::GetMissionTime() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? uint32_t(world->GetGameTime()) : 0;
}

// Maps are filed by name under a general type; one filed as HeightMap but of another class counts
// as none.
cTerrainMap* cGameEffects::GetHeightMap() const
{
    const cWorld* world = cWorld::GetCurrent();
    cWorldTerrainMaps* maps = world ? world->GetTerrainMaps() : nullptr;
    return maps ? dynamic_cast<cTerrainMap*>(maps->FindMap("HeightMap")) : nullptr;
}

void cGameEffects::Deform(const cLandscapeDeformation& crater, const tVec3<float>& position)
{
    const cWorld* world = cWorld::GetCurrent();
    auto* maps = world ? dynamic_cast<cTerrainMapServer*>(world->GetTerrainMaps()) : nullptr;
    // `maps` can only be set when `world` is, so the world needs no second test. The crater
    // receives the maps and the landscape mesh together.
    if (maps)
        crater.Deform(*maps, world->GetLandscapeMesh(), position);
}

void cGameEffects::DrawLine(const cEffectLineVertex& from, const cEffectLineVertex& to)
{
    const cEffectLineVertex line[2] = {from, to};
    // The pass comes first, so that the transform and vertex format set below are the ones in
    // force when the line is drawn.
    PredefinedPass(ePredefinedLine).Apply();
    // The vertices are already in world space. Without the identity, a matrix left by something
    // drawn earlier would move the line.
    cGfxApi::SetTransform(D3DTS_WORLDMATRIX(0), std::bit_cast<D3DMATRIX>(IdentityMatrix4));
    cGfxApi::SetVertexShader(kEffectLineFormat);
    // One line-list primitive uses both vertices. Direct3D is finished with the local array when
    // this call returns, so it may go out of scope.
    cGfxApi::DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof line[0]);
}

void cGameEffects::DrawCircle(const tVec3<float>& normal, const tVec3<float>& centre, float radius, uint32_t colour)
{
    cCamera* camera = GetCamera();
    // A local copy goes to the drawing call, so the caller's normal cannot be changed by it.
    tVec3<float> axis = normal;
    if (camera)
        cGfxApi::DrawCircle(axis, centre, *camera, radius, colour, 0);
}

// The -1 marks an unknown template name and stays distinct from a radius of zero.
int cGameEffects::GetParticleCullRadius(const CString& name)
{
    const cParticleSystemTemplate* definition = cParticleSystemCollection::Instance().GetTemplate(name);
    return definition ? definition->GetCullRadius() : -1;
}

cEffectParticleSystem* cGameEffects::CreateParticleSystem(const CString& name)
{
    return cParticleSystemCollection::Instance().CreateSystem(name);
}
