// What the tests of the real game on the bundled data share: a copy of the
// bundled tree as the data root, the message boxes the game shows recorded
// (each answered OK) instead of opened, the bundled effect servers for the
// games whose recording subsystems read none, and a squad prototype.
#pragma once

#include "Common/Reflection/Class.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Entities/Squad.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class cBundledTreeTest : public ::testing::Test
{
protected:
    cBundledTreeTest()
    {
        std::filesystem::copy(VANTREL_DATA_DIR, m_Tree.Root(), std::filesystem::copy_options::recursive);
        m_Previous = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            m_Boxes.emplace_back(text);
            return IDOK;
        });
    }
    ~cBundledTreeTest() override { SetMessageBoxHandler(m_Previous); }

    const cTempTree m_Tree;
    const cDataRootGuard m_Root{m_Tree.Root()};
    std::vector<std::string> m_Boxes;
    tMessageBoxHandler m_Previous;
};

// The bundled effect servers for a scope, when asked for.
class cBundledEffects
{
public:
    explicit cBundledEffects(bool load) : m_Loaded(load)
    {
        if (m_Loaded)
            cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
    }
    ~cBundledEffects()
    {
        if (!m_Loaded)
            return;
        cEffectServerCollection::Instance().ReleaseAllLive();
        cEffectServerCollection::Instance().Load("Inf\\Effects\\none.inf");
    }
    cBundledEffects(const cBundledEffects&) = delete;
    cBundledEffects& operator=(const cBundledEffects&) = delete;

private:
    bool m_Loaded;
};

// The prototype a test's squads are cloned from; it outlives the game and
// the squads made of it.
struct cSquadKind
{
    cSquad* squad = ObjectCast<cSquad>(cSquad::GetStaticClass()->CreateObject());
    ~cSquadKind() { squad->Destruct(); }
    cSquadKind() = default;
    cSquadKind(const cSquadKind&) = delete;
    cSquadKind& operator=(const cSquadKind&) = delete;
};
