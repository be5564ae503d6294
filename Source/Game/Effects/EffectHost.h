// cEffectHost: what the effects need of the game and of its running world.
//
// Effects sit below the game and beside the subsystems they act on
// (weapons, squads, traps, the sound wrapper, conversations, the GUI's
// screens, the selector, the particle systems), so they reach all of them
// through this one host. The game installs its host (SetEffectHost) for as
// long as it runs; until then the base host answers as an empty program
// would: no world, no weapon types, no prototypes, silence, nothing drawn.
// Tests install recording hosts.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <memory>

class cCamera;
class cEntity;
class cEventHolder;
class cLandscapeDeformation;
class cTerrainMap;
class cScene;

// What a shot and a blast read of their weapon type.
struct cEffectWeaponType
{
    float shotInitSpeed = 0.0f;
    float shotAcceleration = 0.0f;
    float shotMaxSpeed = 0.0f;
    int maxBlastRange = 0;
};

// The path of a lobbed shell, solved once at the launch.
class cEffectBallisticPath
{
public:
    virtual ~cEffectBallisticPath() = default;
    // Seconds from the launch to the target; not positive when no launch at
    // the given speed reaches the target (the path is then unusable).
    virtual float GetFlightTime() const = 0;
    // The shell's place that many seconds after the launch.
    virtual tVec3<float> GetPosition(float time) = 0;
};

// A running particle system as the particle sub-effect drives it.
class cEffectParticleSystem
{
public:
    // Event key 0 fires, with the system as argument, just before the
    // system deletes itself at the end of its life.
    static constexpr int kEndEvent = 0;

    virtual cEventHolder& GetEvents() = 0;
    virtual void SetDestroyAtEnd(bool destroy) = 0;
    // Emitters make no new particles while set; those alive live on.
    virtual void SetDisableEmitters(bool disable) = 0;
    virtual void SetPosition(const tVec3<float>& position) = 0;
    virtual void SetMatrix(const Matrix4& matrix) = 0;
    // Ends the system at once, firing nothing.
    virtual void Delete() = 0;
    // A dust definition (its second modifier a group whose first child is an
    // emitter) takes the speed as the first key of that emitter's
    // "ParticleSpeed"; the change holds for every system of the definition.
    // Other definitions stay as they are.
    virtual void SetDustSpeed(float speed) = 0;

protected:
    ~cEffectParticleSystem() = default;
};

// One end of a coloured line in the world (colour packed ARGB).
struct cEffectLineVertex
{
    tVec3<float> position;
    uint32_t colour;
};

class cEffectHost
{
public:
    virtual ~cEffectHost() = default;

    // ------------------------------------------------ weapons
    // False when the weapon type table has no row of that name.
    virtual bool FindWeaponType(const CString&, cEffectWeaponType&) const { return false; }
    // The blast of the named weapon type at a point, on behalf of the owner
    // (null: nobody).
    virtual void ApplyBlast(cEntity* /*owner*/, const CString& /*weaponType*/, const tVec3<float>& /*position*/) {}
    // The launch solved at the given speed; null when the program has no
    // ballistics.
    virtual std::unique_ptr<cEffectBallisticPath> CreateBallisticPath(bool /*surfaceCollision*/,
                                                                       const tVec3<float>& /*start*/,
                                                                       const tVec3<float>& /*target*/,
                                                                       float /*speed*/, float /*damping*/)
    {
        return nullptr;
    }

    // ------------------------------------------------ entities
    // The running world's entity of that name, or null.
    virtual cEntity* FindWorldEntity(const CString&) const { return nullptr; }
    // The game's entity prototype of that name, or null.
    virtual cEntity* FindPrototype(const CString&) const { return nullptr; }
    // A soldier's bones are brought up to date (its mover's current pose).
    virtual void ApplySoldierPose(cEntity&) {}
    // The name of the next trap: "Trap_%d" with the traps' counter.
    virtual CString NextTrapName() { return CString(); }
    // The unit's squad takes the claymore into its list of placed claymores.
    virtual void AddClaymore(cEntity& /*unit*/, cEntity& /*claymore*/) {}

    // ------------------------------------------------ sound and speech
    // The sound engine holds a loaded file of exactly that name.
    virtual bool IsSoundLoaded(const CString&) const { return false; }
    // Loads the file into the sound engine without playing it; it stays
    // loaded while the game runs.
    virtual void PreloadSound(const CString& /*file*/, bool /*positional*/) {}
    // Plays through the sound wrapper: the entry's id, or -1 when every
    // entry is busy.
    virtual int PlaySound(const CString& /*file*/, const tVec3<float>& /*position*/, int /*volume*/,
                          float /*minDistance*/, float /*maxDistance*/)
    {
        return -1;
    }
    virtual int PlaySound2D(const CString& /*file*/, int /*volume*/) { return -1; }
    // The wrapper's entry of that id holds a sound that is playing (sound
    // switched off counts as not playing).
    virtual bool IsSoundPlaying(int /*id*/) const { return false; }
    virtual void SetSoundPosition(int /*id*/, const tVec3<float>& /*position*/) {}
    // Applies the entry's sound again at its stored position.
    virtual void RefreshSound(int /*id*/) {}
    virtual void PlayConversation(const CString& /*name*/, int /*delay*/) {}

    // ------------------------------------------------ screens
    // A control of a GUI screen, its text set only on a text control; a
    // screen or control the GUI lacks is left alone.
    virtual void ShowControl(const CString& /*screen*/, const CString& /*control*/, bool /*shown*/) {}
    virtual void SetControlText(const CString& /*screen*/, const CString& /*control*/, const CString& /*text*/) {}
    // What keeps the screen's control from showing a text, in the words of
    // an effect's error line ("'<screen>' GUI screen not found."); empty
    // when it can.
    virtual CString TextControlFault(const CString& /*screen*/, const CString& /*control*/) const { return CString(); }
    // The selector's on-screen marker of the named image at a point.
    virtual void AddMarker(const CString& /*image*/, const tVec3<float>& /*position*/, bool /*keep*/,
                           bool /*value*/)
    {
    }

    // ------------------------------------------------ the running world
    // The scene effect models are put into, or null.
    virtual cScene* GetScene() const { return nullptr; }
    virtual cCamera* GetCamera() const { return nullptr; }
    virtual bool IsDebugMode() const { return false; }
    // The world's mission time in steps of 10 ms of play.
    virtual uint32_t GetMissionTime() const { return 0; }
    // The world's "HeightMap" terrain map, or null.
    virtual cTerrainMap* GetHeightMap() const { return nullptr; }
    // Lowers the ground around the point and rebuilds the landscape there.
    virtual void Deform(const cLandscapeDeformation&, const tVec3<float>& /*position*/) {}

    // ------------------------------------------------ particle systems
    // The cull radius of the definition of that name; negative when the
    // definition cannot be read.
    virtual int GetParticleCullRadius(const CString&) { return -1; }
    // A new running system of that definition, ticked and drawn by the
    // particle collection until it ends; null when it cannot be made.
    virtual cEffectParticleSystem* CreateParticleSystem(const CString&) { return nullptr; }

    // ------------------------------------------------ drawing
    // One world-space line, identity world transform, the device's line pass.
    virtual void DrawLine(const cEffectLineVertex& /*from*/, const cEffectLineVertex& /*to*/) {}
    // A world-space circle around the centre, perpendicular to the normal.
    virtual void DrawCircle(const tVec3<float>& /*normal*/, const tVec3<float>& /*centre*/, float /*radius*/,
                            uint32_t /*colour*/)
    {
    }
};

// The installed host (never null: the base host until one is installed).
cEffectHost& GetEffectHost();
// Installs a host (not owned; null puts the base host back); returns the previous one.
cEffectHost* SetEffectHost(cEffectHost* host);
