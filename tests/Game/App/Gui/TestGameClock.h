// A game clock a window test runs itself, so that the game goes at the same
// pace of game time a frame on any machine.
#pragma once

#include "Common/System/TimerServer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

// The game's clocks run by a test once started: each frame plays
// `stepsPerFrame` steps of `stepMs` of game logic one at a time, as a
// headless game plays them, and then the visual and network work up to the
// same time. The game then goes at a pace of its own, the same on any
// machine however fast it draws. Handed to the program as its `stepTimer`.
class cTestGameClock
{
public:
    cTestGameClock(int32_t stepMs, int stepsPerFrame) : m_StepMs(stepMs), m_StepsPerFrame(stepsPerFrame) {}
    cTestGameClock(const cTestGameClock&) = delete;
    cTestGameClock& operator=(const cTestGameClock&) = delete;

    // A game played faster than real time leaves the servers' source time
    // ahead of the game clock, and the next program of the test process
    // would see its clocks stand still until real time caught up. Each
    // server stepped that is ahead takes the game clock's time as its last
    // source time; its own clock and schedules stay where they were (the
    // step back runs nothing: all that was due has run).
    ~cTestGameClock()
    {
        for (cTimerServer* server : m_Stepped)
        {
            const int32_t played = server->GetSourceTime();
            server->StampTime();
            if (static_cast<int32_t>(static_cast<uint32_t>(server->GetSourceTime()) - static_cast<uint32_t>(played)) >= 0)
                continue;
            const cTimerPhases phases = server->GetPhases();
            server->Update();
            server->SetPhases(phases);
        }
    }

    // From the game-logic server's last stamp, so that no server sees its clock go back.
    void Start()
    {
        m_Now = GameLogicTimerServer.GetSourceTime();
        m_Start = m_Now;
        m_Running = true;
    }
    int32_t Played() const { return m_Running ? m_Now - m_Start : 0; }

    // The game's step of one timer server.
    void Step(cTimerServer& server)
    {
        if (std::find(m_Stepped.begin(), m_Stepped.end(), &server) == m_Stepped.end())
            m_Stepped.push_back(&server);
        if (!m_Running)
        {
            server.Update();
            return;
        }
        if (&server != &GameLogicTimerServer)
        {
            server.SetSourceTime(m_Now);
            server.Update();
            return;
        }
        for (int step = 0; step < m_StepsPerFrame; ++step)
        {
            m_Now += m_StepMs;
            server.SetSourceTime(m_Now);
            server.Update();
            if (afterStep)
                afterStep(Played());
        }
    }

    // Runs after each step of game logic with the game time played since the start.
    std::function<void(int32_t)> afterStep;

private:
    int32_t m_StepMs;
    int m_StepsPerFrame;
    bool m_Running = false;
    int32_t m_Now = 0;
    int32_t m_Start = 0;
    std::vector<cTimerServer*> m_Stepped;
};
