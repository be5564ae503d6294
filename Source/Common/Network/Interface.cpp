// The interface thread: its wait, its tick, its commands and its stop.
#include "Common/Network/Interface.h"
#include "Common/Network/Addresses.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/NetworkLog.h"
#include "Common/System/Exception.h"

#include <algorithm>
#include <chrono>

namespace Network
{
namespace
{
// Carried by the exception Step throws when the wait's result is no timeout, no failure and no
// index into the copied table.
constexpr const char* kInvalidWaitText =
    "The following error occured: WSAWaitForMultipleEvents returned invalid value";
}

cInterface::cInterface(cSocketUser* owner)
    : m_Owner(owner), m_Clock(ProcessClockMs), m_SocketFactory([] { return new cRealSocket; })
{
    StartNetwork();
}

cInterface::~cInterface()
{
    // The thread reads m_Table and calls into the sockets, so it has to be gone before they are
    // closed and deleted.
    StopThread();
    for (const tEntry& entry : m_Table)
    {
        // The command entry has no socket; its event belongs to CloseEvents.
        if (!entry.socket)
            continue;
        entry.socket->Close();
        delete entry.socket;
    }
}

bool cInterface::OnError(const cNetworkException& error, cSocket*)
{
    return m_Owner->OnError(error, -1);
}

void cInterface::StartThread()
{
    m_StopEvent = Winsock::WSACreateEvent();
    m_CommandEvent = Winsock::WSACreateEvent();
    if (!m_StopEvent || !m_CommandEvent)
    {
        CloseEvents();
        throw cNetworkError();
    }
    m_Thread = std::thread(&cInterface::ThreadBody, this);
    std::unique_lock<std::mutex> lock(m_SignalMutex);
    // The flags make the order harmless: a thread that signals before this wait begins is still
    // noticed. After a failure the thread object stays joinable until StopThread joins it.
    m_Signal.wait(lock, [this] { return m_Started || m_Failed; });
    if (m_Failed)
        throw cNetworkError();
}

void cInterface::StopThread()
{
    // Only a completed stop returns here. A call made on the thread itself leaves the state at
    // eStopping, so a later outside call still gets through to the join.
    if (m_State == eStopped)
        return;
    m_State = eStopping;
    // Set before the event: Step tests this flag as soon as its wait returns, and would take the
    // stop event's index for an invalid result if the flag were still false.
    m_StopRequested = true;
    if (m_StopEvent)
        Winsock::WSASetEvent(m_StopEvent);
    // Called from a handler on the thread itself: the thread leaves when the
    // handler returns, and a later call from outside joins it.
    if (std::this_thread::get_id() == m_Thread.get_id())
        return;
    if (m_Thread.joinable())
    {
        {
            std::unique_lock<std::mutex> lock(m_SignalMutex);
            m_Signal.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return m_Stopped; });
        }
        // The thread leaves at its next check of the stop request; a handler
        // still running is finished first rather than cut off.
        m_Thread.join();
    }
    // Comes after the join because the thread waits on both events until it leaves.
    CloseEvents();
    m_State = eStopped;
}

void cInterface::CloseEvents()
{
    if (m_StopEvent)
        Winsock::WSACloseEvent(m_StopEvent);
    if (m_CommandEvent)
        Winsock::WSACloseEvent(m_CommandEvent);
    // Cleared handles make a second call do nothing.
    m_StopEvent = m_CommandEvent = nullptr;
}

void cInterface::Signal(bool& flag)
{
    {
        // The flag changes under the mutex the waiters test it with; otherwise a waiter could find
        // it false, miss the notification and sleep on.
        std::lock_guard<std::mutex> lock(m_SignalMutex);
        flag = true;
    }
    m_Signal.notify_all();
}

cSocket* cInterface::CreateSocket(const tSocketAddress* bindAddress, bool shareAddress)
{
    cSocket* socket = m_SocketFactory();
    try
    {
        socket->Create(GetSocketType());
        if (shareAddress)
            socket->ShareAddress();
        socket->Bind(bindAddress ? *bindAddress : MakeSocketAddress(0, 0));
        // Last step on purpose: if anything throws, the socket is not in the table, so the handler
        // below can delete it without leaving an entry that points to it.
        AddSocket(socket->SelectEvents(), this, socket);
    }
    catch (...)
    {
        socket->Close();
        delete socket;
        throw;
    }
    return socket;
}

int cInterface::AddSocket(Winsock::WSAEVENT event, cInterface* owner, cSocket* socket)
{
    std::lock_guard<std::recursive_mutex> lock(m_TableMutex);
    // One place is kept free for the stop event, which Step appends to its list. With the Winsock
    // limit of 64 events the table takes 63 entries, the command entry included.
    if (m_Table.size() >= Winsock::WSA_MAXIMUM_WAIT_EVENTS - 1)
        throw cNetworkException(Winsock::WSAEMFILE, socket, "socket table full");
    m_Table.push_back({event, socket, owner});
    return static_cast<int>(m_Table.size()) - 1;
}

void cInterface::RemoveSocket(cSocket* socket, cInterface* owner)
{
    std::lock_guard<std::recursive_mutex> lock(m_TableMutex);
    // Only the entry goes: the socket is neither closed nor deleted, and the destructor will no
    // longer do so, so that falls to the caller.
    m_Table.erase(std::remove_if(m_Table.begin(), m_Table.end(),
                                 [&](const tEntry& e) { return e.socket == socket && e.owner == owner; }),
                  m_Table.end());
}

uint32_t cInterface::PostCommand(tCommand function, void* context, uint32_t argument)
{
    // The thread cannot wait for itself to reach the command event, so a command posted from a
    // handler runs at once.
    if (std::this_thread::get_id() == m_Thread.get_id())
        return function(context, argument);
    // There is a single command slot. This lock is held until the result is read, so a second
    // poster cannot overwrite the function, context or result of the first.
    std::lock_guard<std::mutex> commandLock(m_CommandMutex);
    {
        std::lock_guard<std::mutex> lock(m_SignalMutex);
        if (m_Failed || m_Stopped || !m_Started)
            return 0;
        m_CommandFunction = function;
        m_CommandContext = context;
        m_CommandArgument = argument;
        m_CommandDone = false;
    }
    Winsock::WSASetEvent(m_CommandEvent);
    std::unique_lock<std::mutex> lock(m_SignalMutex);
    // Failure and stop also end the wait, since a thread that has left its loop will not run the
    // command.
    m_Signal.wait(lock, [this] { return m_CommandDone || m_Failed || m_Stopped; });
    return m_CommandDone ? m_CommandResult : 0;
}

void cInterface::ExecuteCommand(Winsock::WSAEVENT event)
{
    // Reset before the command is reported done: the next poster may set the event right after
    // that, and a later reset would wipe out its wake-up.
    Winsock::WSAResetEvent(event);
    const uint32_t result = m_CommandFunction(m_CommandContext, m_CommandArgument);
    {
        std::lock_guard<std::mutex> lock(m_SignalMutex);
        m_CommandResult = result;
    }
    Signal(m_CommandDone);
}

void cInterface::ThreadBody()
{
    try
    {
        AddSocket(m_CommandEvent, this, nullptr);
        OnThreadStart();
    }
    catch (const cNetworkException& error)
    {
        OnError(error, error.source);
        // The failure flag releases StartThread, which then throws; the stopped flag spares
        // StopThread its timed wait.
        Signal(m_Failed);
        Signal(m_Stopped);
        return;
    }
    catch (const cException& error)
    {
        LogLine(kProgLog, "Network thread not started: %s", error.GetMessage().GetString());
        Signal(m_Failed);
        Signal(m_Stopped);
        return;
    }
    // Set before the signal, so the state is already updated when StartThread wakes.
    m_State = eRunning;
    Signal(m_Started);
    RunLoop();
    Signal(m_Stopped);
}

void cInterface::RunLoop()
{
    uint32_t lastTick = m_Clock();
    for (;;)
    {
        try
        {
            if (!Step(lastTick))
                return;
        }
        catch (const cMalformedData& refused)
        {
            // Must be caught ahead of cNetworkException, its base, or malformed data would reach
            // OnError and could end the thread.
            RefuseMalformed(refused);
        }
        catch (const cNetworkException& error)
        {
            // Once a stop is requested, a network error is not reported to the owner.
            if (m_StopRequested)
                return;
            if (!OnError(error, error.source))
            {
                // Makes present and later PostCommand calls return 0; ThreadBody adds the stopped
                // flag afterwards.
                Signal(m_Failed);
                return;
            }
        }
        catch (const cException& error)
        {
            // A program exception of the owner's handler ends the step that
            // raised it, not the thread, which nothing stands above.
            LogOnce("Network thread: " + error.GetMessage());
        }
    }
}

void cInterface::RefuseMalformed(const cNetworkException& refused)
{
    RefuseFrame("malformed: " + refused.text);
}

void cInterface::RefuseFrame(const CString& why)
{
    // Every refusal counts, while the log line is written once per text: ten frames with the same
    // cause add 10 here and one line to the log.
    ++m_MalformedDropped;
    LogOnce("Frame dropped: " + why);
}

void cInterface::LogOnce(const CString& line)
{
    if (m_LoggedLines.insert(line.GetString()).second)
        LogLine(kProgLog, "%s", line.GetString());
}

bool cInterface::Step(uint32_t& lastTick)
{
    // Time left to the next tick, computed unsigned and read as signed so that it survives the
    // clock's wrap. With the last tick at 1000, a clock of 1030 leaves 20 ms; 1060 gives -10,
    // which skips the wait and ticks at once. Busy sockets therefore cannot hold off the tick.
    const int32_t timeout = static_cast<int32_t>(lastTick + kTickPeriodMs - m_Clock());
    std::vector<tEntry> entries;
    std::vector<Winsock::WSAEVENT> events;
    {
        std::lock_guard<std::recursive_mutex> lock(m_TableMutex);
        // Waiting on a copy keeps the table unlocked meanwhile, so handlers and other threads can
        // add or remove entries. The result indexes this copy, not the table, which may have
        // changed; additions join at the next step.
        entries = m_Table;
    }
    for (const tEntry& entry : entries)
        events.push_back(entry.event);
    events.push_back(m_StopEvent);
    const uint32_t result =
        timeout < 1 ? Winsock::WSA_WAIT_TIMEOUT
                    : Winsock::WSAWaitForMultipleEvents(static_cast<uint32_t>(events.size()), events.data(),
                                                        false, static_cast<uint32_t>(timeout), false);
    if (m_StopRequested)
        return false;
    if (result == Winsock::WSA_WAIT_TIMEOUT)
    {
        m_Owner->Tick();
        // Read after the tick, so the period runs from the end of one tick to the next.
        lastTick = m_Clock();
        return true;
    }
    if (result == Winsock::WSA_WAIT_FAILED)
        ThrowNetworkError(Winsock::WSAGetLastError(), nullptr);
    if (result >= entries.size())
        throw cNetworkException(0, nullptr, kInvalidWaitText);
    Dispatch(entries[result]);
    return true;
}

void cInterface::Dispatch(const tEntry& entry)
{
    if (!entry.socket)
    {
        entry.owner->ExecuteCommand(entry.event);
        return;
    }
    // One query serves all the tests below, so several handlers may run for one wake-up. Reading
    // comes before closing, so data that arrived together with the close is handled first.
    const long flags = entry.socket->EnumEvents();
    if (flags & Winsock::FD_READ)
        entry.owner->OnRead(entry.event, entry.socket);
    if (flags & Winsock::FD_WRITE)
        entry.owner->OnWrite(entry.event, entry.socket);
    if (flags & Winsock::FD_CONNECT)
        entry.owner->OnConnect(entry.event, entry.socket);
    if (flags & Winsock::FD_CLOSE)
        entry.owner->OnClose(entry.event, entry.socket);
    if (flags & Winsock::FD_ACCEPT)
        entry.owner->OnAccept(entry.event, entry.socket);
}
} // namespace Network
