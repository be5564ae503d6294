// cGameEffects: the effects' way to the game and its running world (the
// effect host). It answers from what exists: the running world's entities,
// scene, camera, debug mode, mission time, height map and selector, the
// game's prototypes and trap names, the game's weapon types with the weapon
// layer's blast and ballistic calculators, soldiers' poses, squads' lists of
// claymores, the GUI's screens, the sound engine, the sound wrapper and the
// game's conversations. The game's world services install it for as long as
// they live.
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
    void ApplySoldierPose(cEntity& unit) override;
    // The traps' own numbering.
    CString NextTrapName() override;
    // Appended to the list of the unit's squad, whose set-off flag clears.
    void AddClaymore(cEntity& unit, cEntity& claymore) override;

    bool IsSoundLoaded(const CString& file) const override;
    // A sound effect of the file, never played, keeps it loaded in the engine.
    void PreloadSound(const CString& file, bool positional) override;
    // Through the sound wrapper, neither looped nor kept: the wrapper drops
    // the entry once the sound has ended.
    int PlaySound(const CString& file, const tVec3<float>& position, int volume, float minDistance,
                  float maxDistance) override;
    int PlaySound2D(const CString& file, int volume) override;
    bool IsSoundPlaying(int id) const override;
    void SetSoundPosition(int id, const tVec3<float>& position) override;
    void RefreshSound(int id) override;
    void PlayConversation(const CString& name, int delay) override;

    void ShowControl(const CString& screen, const CString& control, bool shown) override;
    void SetControlText(const CString& screen, const CString& control, const CString& text) override;
    CString TextControlFault(const CString& screen, const CString& control) const override;
    // On the running world's selector; a marker not kept fades.
    void AddMarker(const CString& image, const tVec3<float>& position, bool keep, bool value) override;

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

private:
    std::vector<cSoundEffect*> m_Preloaded; // handed over to the engine at the end (HandOverEffect)
};
