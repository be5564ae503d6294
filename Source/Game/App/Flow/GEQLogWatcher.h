// cGEQLogWatcher: notes the world's game time ten times a second while a
// level is played. The world holds one, starts it at the start of play and
// stops it when play stops.
#pragma once

#include "Common/Reflection/Object.h"

#include <cstdint>

class cTimerServer;

class cGEQLogWatcher : public cObject
{
    DECLARE_CLASS(cGEQLogWatcher, cObject);

public:
    // The game-logic slot of the check, ten times a second.
    static constexpr int kCheckSlot = 12;

    explicit cGEQLogWatcher(cTimerServer& server) : m_Server(server) {}
    ~cGEQLogWatcher() override;
    cGEQLogWatcher(const cGEQLogWatcher&) = delete;
    cGEQLogWatcher& operator=(const cGEQLogWatcher&) = delete;

    // Registers the check and notes the game time.
    void Start();
    // Removes the check.
    void Stop();
    // The timer callback: notes the game time; keeps itself.
    uint32_t Check(int slot);

    int GetLastCheckTime() const { return m_LastCheckTime; }

private:
    cTimerServer& m_Server;
    int m_LastCheckTime = 0;
};
