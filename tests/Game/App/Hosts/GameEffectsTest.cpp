// The effects in the real game on the bundled data, through the game's
// effect host: a rifle shot is heard through the game's sound wrapper, a
// claymore placed for a soldier joins his squad's list under the traps'
// numbering, and a conversation an effect asks for is queued.
#include "Common/Reflection/NamedObject.h"
#include "Common/System/TimerServer.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Trap.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr uint32_t kCloneSharing = 1;

class GameEffectsTest : public cBundledTreeTest
{
protected:
    GameEffectsTest()
    {
        m_Game = std::make_unique<cGame>(ClockedRecordingServices(m_Trace, m_Now));
        // The recording subsystems load no effects: the bundled file is read here.
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
        m_Game->LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        m_Game->StartGame();
    }
    ~GameEffectsTest() override
    {
        m_Game.reset();
        m_SquadKind->Destruct();
    }

    tVec3<float> Ground(float x, float y) const { return {x, y, GetEntityHost().GetGroundHeight(x, y)}; }

    // A live server of the bundled template with the shot's parameters published.
    static cEffectServer* Shot(const char* server, const char* weaponType, const char* owner,
                               const tVec3<float>& from, const tVec3<float>& to)
    {
        cEffectServer* shot = cEffectServerCollection::Instance().CreateLiveServer(server);
        EXPECT_NE(shot, nullptr) << server;
        auto* type = new cNamedObject;
        type->SetName(weaponType);
        shot->SetParameter("WeaponType", type);
        auto* shooter = new cNamedObject;
        shooter->SetName(owner);
        shot->SetParameter("Owner", shooter);
        shot->SetParameter("SourcePos", new cEffectTransform(from));
        shot->SetParameter("TargetPos", new cEffectTransform(to));
        return shot;
    }

    // A unit of the bundled prototype, the only member of a squad of side 1.
    cUnit& PlaceUnit(const char* prototype, const char* name, const tVec3<float>& at)
    {
        const std::string squadName = std::string(name) + "Squad";
        auto* squad = ObjectCast<cSquad>(m_SquadKind->Clone(&kCloneSharing));
        squad->SetName(squadName.c_str());
        squad->SetOwner(1);
        squad->SetPos(at);
        squad->Init();
        auto* unit = ObjectCast<cUnit>(m_Game->GetPrototypes()->Find(prototype)->Clone(&kCloneSharing));
        unit->SetName(name);
        unit->SetSquadName(squadName.c_str());
        unit->SetPos(at);
        unit->Init();
        return *unit;
    }

    cTrace m_Trace;
    int32_t m_Now = 0;
    // The squads' prototype outlives the game and the squad made of it.
    cSquad* m_SquadKind = ObjectCast<cSquad>(cSquad::GetStaticClass()->CreateObject());
    std::unique_ptr<cGame> m_Game;
};
} // namespace

TEST_F(GameEffectsTest, ARifleShotIsHeardThroughTheSoundWrapper)
{
    const int before = cSoundWrapper::Instance()->GetEntryCount();
    Shot("Rifle", "Rifle", "Nobody", Ground(100, 100) + tVec3<float>{0, 0, 1}, Ground(110, 100))->StartEffect("Shot");
    EXPECT_EQ(cSoundWrapper::Instance()->GetEntryCount(), before + 1) << "the shot's sound plays";
}

TEST_F(GameEffectsTest, AClaymoreJoinsTheSquadOfTheSoldierWhoPlacedItUnderTheTrapsNumbering)
{
    cUnit& sapper = PlaceUnit("Rifleman", "Sapper1", Ground(120, 200));
    ASSERT_TRUE(sapper.IsDerivedFrom(cSoldier::GetStaticClass()));
    cEffectServer* place = Shot("Claymore", "Claymore", "Sapper1", sapper.GetPos(), Ground(121, 200));
    place->StartEffect("Place");
    const auto* squad = ObjectCast<cSquad>(&sapper.GetSquad()->GetOwnedEntity());
    ASSERT_NE(squad->GetClaymores(), nullptr);
    ASSERT_EQ(squad->GetClaymores()->traps.GetCount(), 1);
    cEntity* claymore = squad->GetClaymores()->traps[0];
    EXPECT_TRUE(claymore->IsDerivedFrom(cTrap::GetStaticClass()));
    EXPECT_EQ(m_Game->GetWorld()->GetEntities().Find(claymore->GetName()), claymore) << "placed in the world";
    // The traps' own counter named it: the next trap takes the next number.
    const std::string name = Str(claymore->GetName());
    ASSERT_EQ(name.rfind("Trap_", 0), 0u) << name;
    EXPECT_EQ(Str(cTrap::NextName()), "Trap_" + std::to_string(std::stoi(name.substr(5)) + 1));
    place->StopEffect("Place");
    EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount(), 0);
}

TEST_F(GameEffectsTest, AConversationAnEffectAsksForIsQueued)
{
    cMessages* messages = m_Game->GetMessages();
    ASSERT_NE(messages, nullptr);
    const int before = messages->GetQueueLength();
    GetEffectHost().PlayConversation("Contact", 0);
    ASSERT_EQ(messages->GetQueueLength(), before + 1);
    EXPECT_EQ(Str(messages->GetQueued(before)->GetID()), "Contact");
}
