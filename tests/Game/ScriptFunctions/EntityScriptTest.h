// What the tests of the statements on real entities share: the entity host
// and the script scene (the AI world that finds entities by name and
// records the script errors), entities placed in both, and machines that
// run as a unit's or as the world's.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/VMVariables.h"
#include "Game/Entities/Entity.h"
#include "ScriptCallTestSupport.h"

#include "Game/Entities/EntityTestHost.h"

#include <gtest/gtest.h>

#include <memory>

class cEntityScriptTest : public testing::Test
{
protected:
    // A prototype of the class, to place entities from.
    template <class T>
    static tEntityOf<T> MakePrototype()
    {
        return tEntityOf<T>(static_cast<T*>(T::GetStaticClass()->CreateObject()));
    }
    // An entity made from the prototype, named and placed in the world.
    template <class T>
    T& Place(const T& prototype, const char* name, const tVec3<float>& position = {})
    {
        auto* entity = static_cast<T*>(prototype.Clone(&cEntity::kShareCompanions));
        entity->SetName(name);
        entity->SetPos(position);
        Enter(*entity);
        return *entity;
    }
    // Found by name by the scripts, and by identifier by the targets.
    void Enter(cEntity& entity)
    {
        m_Scene.entities.Enter(entity, entity.GetPos());
        host.world.push_back(&entity);
    }
    void RunAs(cEntity& unit) { m_Unit.SetVariable("ThisUnit", &unit, kVarKept); }

    static bool Run(cESProcedure& call, cESVirtualMachine& machine)
    {
        cESContext context(&machine);
        return call.Execute(&context);
    }
    bool RunAsUnit(cESProcedure& call) { return Run(call, m_Unit); }
    bool RunAsWorld(cESProcedure& call) { return Run(call, m_World); }

    static std::string Parameters(const cESDebug& call)
    {
        cSourceWriter writer;
        call.WriteParameters(writer);
        return Str(writer.GetText());
    }

    cAITestScene m_Scene;
    cEntityTestHost host;
    cESVirtualMachine m_Unit;
    cESVirtualMachine m_World;
};
