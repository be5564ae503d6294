// An interface: the sockets of one network endpoint and the thread that
// waits on all of them.
//
// The thread turns the network events of its sockets into calls of the
// handlers below (read, write, close, connect, accept), runs commands posted
// from other threads, and ticks the owner every 50 ms. Socket failures inside
// the loop go to OnError, whose answer decides whether the thread goes on.
// StopThread asks the thread to end and joins it: the thread finishes the
// handler it is in and leaves; it is never killed. Owners stop the thread
// before they delete the interface; each interface class also stops it in
// its destructor, before its own members go.
//
// Bytes from a peer that its owner refuses as malformed (cMalformedData)
// are dropped and counted here, their cause logged once; they never end the
// thread.
#pragma once

#include "Common/Network/NetworkClock.h"
#include "Common/Network/Socket.h"
#include "Common/Network/SocketUser.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Network
{
class cNetworkException;

class cInterface : public cNetBase
{
public:
    enum eState
    {
        eCreated = 0,
        eRunning = 1,
        eStopping = 2,
        eStopped = 3,
    };
    using tCommand = uint32_t (*)(void* context, uint32_t argument);
    using tSocketFactory = std::function<cSocket*()>;

    // Milliseconds between two ticks of the owner.
    static constexpr uint32_t kTickPeriodMs = 50;
    // How long StopThread waits for the thread to say it has stopped.
    static constexpr uint32_t kStopWaitMs = 1000;

    explicit cInterface(cSocketUser* owner);
    // Stops a thread still running, then closes and deletes the sockets left in the table.
    ~cInterface() override;
    cInterface(const cInterface&) = delete;
    cInterface& operator=(const cInterface&) = delete;

    virtual int GetSocketType() const = 0;
    virtual void OnRead(Winsock::WSAEVENT, cSocket*) {}
    virtual void OnWrite(Winsock::WSAEVENT, cSocket*) {}
    virtual void OnClose(Winsock::WSAEVENT, cSocket*) {}
    virtual void OnConnect(Winsock::WSAEVENT, cSocket*) {}
    virtual void OnAccept(Winsock::WSAEVENT, cSocket*) {}
    virtual void ExecuteCommand(Winsock::WSAEVENT event);
    // True: the thread goes on.
    virtual bool OnError(const cNetworkException& error, cSocket* socket);
    virtual void OnThreadStart() {}

    // Starts the thread and waits until it has set up its sockets; throws
    // cNetworkError when it could not.
    void StartThread();
    void StopThread();
    eState State() const { return m_State; }
    // Frames or datagrams the owner refused as malformed.
    int MalformedDropped() const { return m_MalformedDropped; }

    // A socket of this interface's type, bound (to any address and port 0
    // without `bindAddress`), selected and added to the table.
    // With `shareAddress` other sockets may bind the same address.
    cSocket* CreateSocket(const tSocketAddress* bindAddress, bool shareAddress = false);
    int AddSocket(Winsock::WSAEVENT event, cInterface* owner, cSocket* socket);
    void RemoveSocket(cSocket* socket, cInterface* owner);
    // Runs function(context, argument) on the thread and returns its result;
    // 0 when the thread has failed or ended.
    uint32_t PostCommand(tCommand function, void* context, uint32_t argument);

    // Seams: how sockets are made (a test wraps them) and the clock of the tick.
    void SetSocketFactory(tSocketFactory factory) { m_SocketFactory = std::move(factory); }
    void SetClock(tClock clock) { m_Clock = std::move(clock); }

protected:
    // A frame or datagram the owner refused, counted as malformed. Its cause
    // is written to the log once: a peer that sends the same thing again
    // and again fills no log. Only the interface's thread calls these.
    void RefuseMalformed(const cNetworkException& refused);
    void RefuseFrame(const CString& why);
    // The line, unless this interface has written it before.
    void LogOnce(const CString& line);

    cSocketUser* m_Owner;
    tClock m_Clock;

private:
    struct tEntry
    {
        Winsock::WSAEVENT event;
        cSocket* socket; // null for the command entry
        cInterface* owner;
    };

    void ThreadBody();
    void RunLoop();
    bool Step(uint32_t& lastTick);
    void Dispatch(const tEntry& entry);
    void Signal(bool& flag);
    void CloseEvents();

    tSocketFactory m_SocketFactory;
    std::recursive_mutex m_TableMutex;
    std::vector<tEntry> m_Table;

    std::thread m_Thread;
    std::atomic<eState> m_State{eCreated};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<int> m_MalformedDropped{0};
    std::set<std::string> m_LoggedLines; // the thread's own
    Winsock::WSAEVENT m_StopEvent = nullptr;
    Winsock::WSAEVENT m_CommandEvent = nullptr;

    std::mutex m_SignalMutex;
    std::condition_variable m_Signal;
    bool m_Started = false;
    bool m_Failed = false;
    bool m_Stopped = false;
    bool m_CommandDone = false;

    std::mutex m_CommandMutex;
    tCommand m_CommandFunction = nullptr;
    void* m_CommandContext = nullptr;
    uint32_t m_CommandArgument = 0;
    uint32_t m_CommandResult = 0;
};
} // namespace Network
