// A network game of test peers on the in-memory network: peer 0 hosts, the
// others join; every packet is delivered within the step that sent it
// unless the test holds or drops it.
#pragma once

#include "TestPeer.h"

#include "TestSupport/FakeSessionNetwork.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class cFakeGame
{
public:
    static constexpr int32_t kFrameMs = 16;
    static constexpr uint32_t kTransportTickMs = 50;

    explicit cFakeGame(int players)
    {
        for (int i = 0; i < players; ++i)
        {
            names.push_back(i == 0 ? "Host" : "Player" + std::to_string(i));
            claimsSetup.push_back(i == 0);
        }
        for (int i = 0; i < players; ++i)
            peers.push_back(std::make_unique<cTestPeer>(folder.Root() / ("desync" + std::to_string(i) + ".log"),
                                                        cTestPeer::tTransports{network.ServerFactory(),
                                                                               network.ClientFactory()}));
    }

    cTestPeer& Host() { return *peers[0]; }

    // Hosts, joins and describes everyone; the host starts the session once
    // it knows every player, and the game runs until every peer is in it.
    void Start()
    {
        EXPECT_TRUE(Host().api->Host(false, static_cast<int>(peers.size())));
        Host().Describe(names[0].c_str(), true, lobbySides[0]);
        for (size_t i = 1; i < peers.size(); ++i)
        {
            peers[i]->api->Join("127.0.0.1", 1000, 3);
            RunUntil([&] { return peers[i]->api->IsConnected(); });
            peers[i]->Describe(names[i].c_str(), claimsSetup[i], lobbySides[i]);
        }
        RunUntil([&] {
            cVantrelClientInfo info;
            for (size_t i = 0; i < peers.size(); ++i)
                if (!Host().api->GetClientInfoById(static_cast<int>(i), info))
                    return false;
            return true;
        });
        Host().api->StartSession();
        RunUntil([&] {
            for (auto& peer : peers)
                if (!peer->api->IsInGame())
                    return false;
            return true;
        });
    }

    // Every peer advances by its own step (all by `ms` when no steps are set).
    void Step(int32_t ms = kFrameMs)
    {
        for (size_t i = 0; i < peers.size(); ++i)
            if (!paused[i])
                peers[i]->Step(steps.empty() ? ms : steps[i]);
        m_SinceTick += static_cast<uint32_t>(ms);
        for (; m_SinceTick >= kTransportTickMs; m_SinceTick -= kTransportTickMs)
            network.TickAll();
        if (deliver)
            network.DeliverAll();
    }

    template <class Condition>
    void RunUntil(Condition condition, int maxSteps = 2000)
    {
        for (int i = 0; i < maxSteps && !condition(); ++i)
            Step();
        ASSERT_TRUE(condition()) << "did not happen in " << maxSteps << " steps";
    }

    // Frames executed so far by a peer (its callback 4 is free).
    void CountFrames()
    {
        frames.assign(peers.size(), {});
        for (size_t i = 0; i < peers.size(); ++i)
            peers[i]->api->SetCallback(cMPApi::eTurnExecuted, [this, i](const cMPApi::cCallbackArgument&, int frame) {
                frames[i].push_back({frame, peers[i]->gameLogic.GetCurrentDue()});
            });
    }

    cTempTree folder;
    cFakeSessionNetwork network;
    std::vector<std::unique_ptr<cTestPeer>> peers;
    std::vector<std::string> names; // the players' names in their descriptions
    std::vector<bool> claimsSetup;  // the host's description, and a forger's
    std::vector<uint32_t> lobbySides = std::vector<uint32_t>(16, 0);
    std::vector<int32_t> steps;
    std::vector<bool> paused = std::vector<bool>(16, false);
    bool deliver = true;
    struct tFrame
    {
        int number;
        int32_t due;
        bool operator==(const tFrame&) const = default;
    };
    std::vector<std::vector<tFrame>> frames;

private:
    uint32_t m_SinceTick = 0;
};
