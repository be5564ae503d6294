// cGameEffects: the effects' way to the game and its running world (the
// effect host). It answers from what exists: the running world's entities,
// scene, camera, debug mode, mission time and height map, the game's
// prototypes, the game's weapon types with the weapon layer's blast and
// ballistic calculators, the GUI's screens and the sound engine. Squads'
// claymores, soldiers' poses, conversations, selector markers and particle
// systems come with their subsystems; until then they answer as the base
// host does (the sound
// wrapper's plays among them: the effects are silent until it lands). The
// game's world services install it for as long as they live.
#pragma once

#include "Game/Effects/EffectHost.h"

#include <cstdint>
#include <vector>

class cSoundEffect;

class cGameEffects : public cEffectHost
{
public:
    cGameEffects() = default;
    // Hands the preloaded sounds back to the sound engine.
    ~cGameEffects() override;
    cGameEffects(const cGameEffects&) = delete;
    cGameEffects& operator=(const cGameEffects&) = delete;

    bool FindWeaponType(const CString& name, cEffectWeaponType& values) const override;
    void ApplyBlast(cEntity* owner, const CString& weaponType, const tVec3<float>& position) override;
    std::unique_ptr<cEffectBallisticPath> CreateBallisticPath(bool surfaceCollision, const tVec3<float>& start,
                                                              const tVec3<float>& target, float speed,
                                                              float damping) override;

    cEntity* FindWorldEntity(const CString& name) const override;
    cEntity* FindPrototype(const CString& name) const override;
    // "Trap_%d" with a counter raised before use, skipping the names the
    // world already has.
    CString NextTrapName() override;

    bool IsSoundLoaded(const CString& file) const override;
    // A sound effect of the file, never played, keeps it loaded in the engine.
    void PreloadSound(const CString& file, bool positional) override;

    void ShowControl(const CString& screen, const CString& control, bool shown) override;
    void SetControlText(const CString& screen, const CString& control, const CString& text) override;

    cScene* GetScene() const override;
    cCamera* GetCamera() const override;
    bool IsDebugMode() const override;
    uint32_t GetMissionTime() const override;
    cTerrainMap* GetHeightMap() const override;
    void Deform(const cLandscapeDeformation& crater, const tVec3<float>& position) override;

    // The particle collection's definitions and registered systems.
    int GetParticleCullRadius(const CString& name) override;
    cEffectParticleSystem* CreateParticleSystem(const CString& name) override;

    void DrawLine(const cEffectLineVertex& from, const cEffectLineVertex& to) override;
    void DrawCircle(const tVec3<float>& normal, const tVec3<float>& centre, float radius, uint32_t colour) override;

    // A new world numbers its traps from 1 again.
    void ResetTrapNames() { m_LastTrap = 0; }

private:
    int m_LastTrap = 0;
    std::vector<cSoundEffect*> m_Preloaded; // discarded, not deleted: the engine deletes them
};
