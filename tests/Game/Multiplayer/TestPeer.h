// One peer of a test game: a multiplayer service with timer servers, clock
// and world of its own, so that several peers play one game in one process.
//
// The world double stands in for squads, entities and chat. Its state moves
// only through the commands it is given and its own game-logic tick, which
// draws on its own synchronised random streams: peers that run the same
// commands at the same game-logic times end with the same state hash, and a
// command run a tick early or late on one peer shows in its hash. It records
// every order it is given, stamped with the game-logic time it ran at.
#pragma once

#include "Common/Network/ClientInfo.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AICommand.h"
#include "Game/Multiplayer/GameServices.h"
#include "Game/Multiplayer/MPApi.h"
#include "TestSupport/EntityTableDouble.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cWorldDouble : public cCommandExecutor, public cSyncStateSource, public cChatSink
{
public:
    static constexpr int kStreams = 20;
    static constexpr int kFormations = 4;
    static constexpr int kTickSlot = 12; // 100 ms of game-logic time

    struct tEntity
    {
        int32_t id;
        int owner; // 0 for entities that are no squad
        int32_t value;
        bool simulated;
    };

    explicit cWorldDouble(cTimerServer& gameLogic) : m_GameLogic(gameLogic)
    {
        JoinSharedEntities();
        // Squads 100.. are Allied (2), 200.. Insurgent (1); 300.. are other entities.
        for (int32_t i = 0; i < 4; ++i)
        {
            entities.push_back({100 + i, 2, 0, true});
            entities.push_back({200 + i, 1, 0, true});
            entities.push_back({300 + i, 0, 0, i % 2 == 0});
        }
    }
    ~cWorldDouble() override
    {
        m_GameLogic.RemoveCallbacks(this);
        LeaveSharedEntities();
    }
    cWorldDouble(const cWorldDouble&) = delete;
    cWorldDouble& operator=(const cWorldDouble&) = delete;

    // The lobby's start of play: the same seed on every peer, the game-logic
    // timer reset, the world ticking.
    void OnGameStart(uint32_t seed)
    {
        for (int i = 0; i < kStreams; ++i)
            m_Streams[i] = static_cast<int32_t>(seed * 31 + static_cast<uint32_t>(i));
        ResetOnOwnTime(m_GameLogic);
        m_GameLogic.AddTimer(kTickSlot, this, &cWorldDouble::Tick);
    }

    uint32_t Tick(int)
    {
        for (tEntity& entity : entities)
            if (entity.simulated)
                entity.value += Draw(5) % 7;
        return 0;
    }

    bool FindSquad(int32_t squadId, int& owner) override
    {
        const tEntity* squad = Find(squadId);
        if (!squad || squad->owner == 0)
            return false;
        owner = squad->owner;
        return true;
    }
    int GetFormationCount() override { return kFormations; }
    // The entity as the object a command aims at, named after its id. Beside
    // a running game (see JoinSharedEntities) the world names none.
    cNamedObject* FindEntity(int32_t entityId) override
    {
        cEntityTableDouble* table = Shared().table.get();
        if (!table || !Find(entityId))
            return nullptr;
        if (cNamedObject* entity = table->FindEntityById(uint32_t(entityId)))
            return entity;
        return &table->Place(CString("Entity") + std::to_string(entityId).c_str(), {}, uint32_t(entityId));
    }
    void ReplaceOrders(int32_t squadId, const cAICommand& command) override
    {
        const cCommandTarget& target = command.GetTarget();
        const CString entity = target.HasEntityId() ? target.GetEntityName() : CString("-");
        char line[192];
        std::snprintf(line, sizeof line, "%d orders %d type %d target %d (%g,%g,%g) entity %s float %g user %d",
                      m_GameLogic.GetCurrentDue(), squadId, command.GetType(), target.GetType(), target.GetPos().x,
                      target.GetPos().y, target.GetPos().z, entity.GetString(), command.GetFloatParam(),
                      command.GetIssuedByUser() ? 1 : 0);
        Record(line);
        // The squad hands the order on after a delay drawn from a synchronised stream.
        Find(squadId)->value += command.GetType() * 100 + Draw(2) % 13;
    }
    void SetFormation(int32_t squadId, int formation) override
    {
        Record(Format("%d formation %d %d", m_GameLogic.GetCurrentDue(), squadId, formation));
        Find(squadId)->value ^= formation << 8;
    }
    void SetMovementStyle(int32_t squadId, int style) override
    {
        Record(Format("%d style %d %d", m_GameLogic.GetCurrentDue(), squadId, style));
        Find(squadId)->value += style * 1000;
    }

    int32_t GetRandomState(int stream) override { return m_Streams[stream]; }
    void ForEachSimulatedEntity(const tVisit& visit) override
    {
        for (const tEntity& entity : entities)
            if (entity.simulated)
                visit(entity.id, static_cast<uint16_t>(entity.value * 2654435761u));
    }
    bool DescribeEntity(int32_t entityId, CString& properties, CString& name) override
    {
        const tEntity* entity = Find(entityId);
        if (!entity)
            return false;
        properties.Format("Value = %d", entity->value);
        name.Format("Entity%d", entity->id);
        return true;
    }

    void AddChatLine(const CString& line) override { chat.push_back(line.GetString()); }

    uint64_t StateHash() const
    {
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&](int64_t value) { hash = (hash ^ static_cast<uint64_t>(value)) * 1099511628211ull; };
        for (const tEntity& entity : entities)
            mix(entity.value);
        for (int32_t state : m_Streams)
            mix(state);
        return hash;
    }

    tEntity* Find(int32_t id)
    {
        for (tEntity& entity : entities)
            if (entity.id == id)
                return &entity;
        return nullptr;
    }

    std::vector<tEntity> entities;
    std::vector<std::string> trace;
    std::vector<std::string> chat;
    bool recordTrace = true;

private:
    int32_t Draw(int stream)
    {
        const uint32_t state = static_cast<uint32_t>(m_Streams[stream]) * 214013u + 2531011u;
        m_Streams[stream] = static_cast<int32_t>(state);
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }
    void Record(const std::string& line)
    {
        if (recordTrace)
            trace.push_back(line);
    }
    template <class... T>
    static std::string Format(const char* format, T... values)
    {
        char line[96];
        std::snprintf(line, sizeof line, format, values...);
        return line;
    }

    // Every peer's world holds the same entities, so the world doubles alive
    // at one time share one table of them. That table is the process's entity
    // interface while they live, but only if none was installed when the
    // first of them was made: a game running beside a test peer keeps its
    // own entity lookups, which its attack targets, mines and vehicles need.
    struct tSharedEntities
    {
        int worlds = 0;
        std::unique_ptr<cEntityTableDouble> table;
    };
    static tSharedEntities& Shared()
    {
        static tSharedEntities s_Shared;
        return s_Shared;
    }
    static void JoinSharedEntities()
    {
        tSharedEntities& shared = Shared();
        if (shared.worlds++ == 0 && !GetEntityIdentity())
            shared.table = std::make_unique<cEntityTableDouble>();
    }
    static void LeaveSharedEntities()
    {
        tSharedEntities& shared = Shared();
        if (--shared.worlds == 0)
            shared.table.reset();
    }

    cTimerServer& m_GameLogic;
    int32_t m_Streams[kStreams] = {};
};

// A peer: its service and everything the service is handed.
class cTestPeer
{
public:
    struct tTransports
    {
        Network::tServerTransportFactory server;
        Network::tClientTransportFactory client;
    };

    using tAdjust = std::function<void(cMPApi::cServices& services)>;

    // `adjust` may change the services before the service is made.
    cTestPeer(const std::filesystem::path& desyncLog, const tTransports& transports, const tAdjust& adjust = {})
    {
        cMPApi::cServices services;
        services.gameLogicTimers = &gameLogic;
        services.networkTimers = &network;
        services.clock = [this] { return now.load(); };
        services.settings.serverPort = 0;
        services.settings.finderPort = 0;
        services.executor = &world;
        services.syncState = &world;
        services.chat = &world;
        services.desyncLog = desyncLog;
        services.progLog = [this](const CString& line) { progLog.push_back(line.GetString()); };
        services.multiLog = [this](const CString& line) { multiLog.push_back(line.GetString()); };
        services.serverTransport = transports.server;
        services.clientTransport = transports.client;
        if (adjust)
            adjust(services);
        api = std::make_unique<cMPApi>(std::move(services));
        api->SetCallback(cMPApi::eSessionStarted, [this](const cMPApi::cCallbackArgument&, int) {
            world.OnGameStart(kSeed);
        });
        api->SetCallback(cMPApi::eClientLeft, [this](const cMPApi::cCallbackArgument&, int id) {
            leftClients.push_back(id);
        });
    }
    ~cTestPeer() { api.reset(); }

    // Advances every clock of the peer by `ms` and steps its timer servers as a frame does.
    void Step(int32_t ms)
    {
        now += static_cast<uint32_t>(ms);
        sourceTime += ms;
        gameLogic.SetSourceTime(sourceTime);
        network.SetSourceTime(sourceTime);
        gameLogic.Update();
        network.Update();
    }

    // Describes this player to the others; the host's description carries
    // the setup (a forger's may claim it too), with the host's lobby side.
    void Describe(const char* name, bool claimsSetup, uint32_t lobbySide = 0)
    {
        cVantrelClientInfo info;
        info.SetName(name);
        info.HasSetup = claimsSetup ? 1 : 0;
        info.Side = lobbySide;
        api->SetLocalClientInfo(info);
    }

    static constexpr uint32_t kSeed = 7;

    cTimerServer gameLogic{kGameLogicTimerKind};
    cTimerServer network{kNetworkTimerKind};
    std::atomic<uint32_t> now{1000};
    int32_t sourceTime = 0;
    cWorldDouble world{gameLogic};
    std::vector<std::string> progLog;
    std::vector<std::string> multiLog;
    std::vector<int> leftClients;
    std::unique_ptr<cMPApi> api;
};
