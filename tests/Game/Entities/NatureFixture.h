// What the grass and water entity tests share: the model fixture (recording
// device, data tree, model files), a scene, and an entity host that answers
// with a sloping height map, the scene and a pause switch, files the
// entities' model keys in a real root collection, hands out effect servers
// by address and writes down every effect call.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/Scene/Scene.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Terrain/TerrainTestSupport.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class cNatureHost : public cEntityHost
{
public:
    struct cEffectCall
    {
        std::string what;
        int server;
        tVec3<float> position;
    };

    cNatureHost(cRootEntityCollection& root, iSceneRegistry& scene)
        : m_Root(root), m_Scene(scene), m_Previous(SetEntityHost(this))
    {
    }
    ~cNatureHost() override { SetEntityHost(m_Previous); }

    bool IsPaused() const override { return paused; }
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        return name == "HeightMap" ? &ground : nullptr;
    }
    iSceneRegistry* GetScene() const override { return &m_Scene; }
    void RemoveFromWorld(cEntity& entity) override
    {
        if (m_Root.Find(entity.GetName()) == &entity)
            m_Root.Remove(entity.GetName());
    }
    void AddModelKey(cEntity& entity) override { m_Root.AddModelKey(entity); }
    void RemoveModelKey(cEntity& entity) override { m_Root.RemoveModelKey(entity); }
    uint32_t GetGameTime() const override { return 0; }

    cEffectServer* CreateLiveEffectServer(const CString& name) override
    {
        if (name != knownServer)
            return nullptr;
        calls.push_back({"create " + std::string(name.GetString()), ++serverCount, {}});
        return reinterpret_cast<cEffectServer*>(uintptr_t(0x1000) * uintptr_t(serverCount));
    }
    void SetEffectTransform(cEffectServer& server, const CString&, const tVec3<float>& position, const float*) override
    {
        calls.push_back({"pos", ServerNumber(server), position});
    }
    void StartEffect(cEffectServer& server, const CString& name) override
    {
        calls.push_back({"start " + std::string(name.GetString()), ServerNumber(server), {}});
    }

    // Ground rising along x by `slope` ("HeightMap").
    float slope = 0;
    cGroundMap ground{[this](float x, float) { return slope * x; }};
    bool paused = false;
    CString knownServer = "Water";
    int serverCount = 0;
    std::vector<cEffectCall> calls;

private:
    static int ServerNumber(cEffectServer& server) { return int(reinterpret_cast<uintptr_t>(&server) / 0x1000); }

    cRootEntityCollection& m_Root;
    iSceneRegistry& m_Scene;
    cEntityHost* m_Previous;
};

class cNatureFixture : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            warnings.emplace_back(text);
            return IDOK;
        });
        scene.CreateSectorGrid(8, 8, {0, 0, -100}, {256, 256, 100});
    }

    void TearDown() override
    {
        for (cEntity* entity : m_Entities)
            entity->Destruct();
        cModelFixture::TearDown();
    }

    // A prototype of the class, ended with the fixture.
    template <class tEntity>
    tEntity& Prototype(const char* name)
    {
        auto* entity = static_cast<tEntity*>(cClass::FindClass(tEntity::GetStaticClassName())->CreateObject());
        entity->SetName(name);
        m_Entities.push_back(entity);
        return *entity;
    }

    // A placed clone at the position, filed in the root collection (the
    // prototype's companions shared), then initialised; a unit as a member
    // of the fixture's squad, as a level's units are of theirs.
    template <class tEntity>
    tEntity& Place(tEntity& prototype, const char* name, const tVec3<float>& position)
    {
        auto* entity = static_cast<tEntity*>(prototype.Clone(&cEntity::kShareCompanions));
        entity->SetName(name);
        entity->SetPos(position);
        m_Entities.insert(m_Entities.begin(), entity); // placed entities end before their prototypes
        root.AddObject(entity);
        if (auto* unit = ObjectCast<cUnit>(entity))
            Squad().Join(*unit);
        entity->Reinit();
        return *entity;
    }

    // Ends a placed entity before the fixture does.
    void End(cEntity& entity)
    {
        std::erase(m_Entities, &entity);
        entity.Destruct();
    }

    std::vector<std::string> warnings;
    cScene scene;
    cGameEntities classes;
    cRootEntityCollection root{classes};
    cNatureHost host{root, scene};

private:
    // Made with the first unit placed.
    cTestSquad& Squad()
    {
        if (!m_Squad)
            m_Squad.reset(new cTestSquad);
        return *m_Squad;
    }

    tEntityOf<cTestSquad> m_Squad;
    std::vector<cEntity*> m_Entities;
};
