#include "Common/System/TimerServer.h"

#include "Common/System/RuntimeRand.h"
#include "Common/System/Time.h"

#include <algorithm>
#include <vector>

namespace
{
struct cSlotDefinition
{
    int32_t period; // ms
    uint32_t flags; // category bit and options
};

// The fixed slots. Slot 0 re-arms one millisecond after the clock, so it runs
// once in every step that advances the clock.
const cSlotDefinition kSlots[kTimerSlotCount] = {
    {1, 0x1 | kTimerFromClock},
    {25, 0x1}, {25, 0x1}, {25, 0x1}, {25, 0x1}, {25, 0x1},
    {50, 0x2}, {50, 0x2}, {10, 0x20}, {1000, 0x2}, {500, 0x2},
    {200, 0x2}, {100, 0x2}, {33, 0x2}, {20, 0x2}, {10, 0x2},
    {1000, 0x8}, {100, 0x8}, {40, 0x8}, {25, 0x8}, {10, 0x8},
    {10, 0x4}, {1000, 0x4}, {50, 0x4}, {20, 0x4}, {1000, 0x8},
    {100, 0x8}, {50, 0x8}, {10, 0x20}, {100, 0x20}, {33, 0x40},
};

// The clock runs in 32-bit milliseconds and wraps at 2^32 ms.
int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t ReadGameClock()
{
    const cTime* time = cTime::Instance();
    return time ? time->GetMs() : 0;
}

} // namespace

// Slots 13 and 30 run every 33 ms but hand a delta of 1/30 s.
const float TimerSlotRates[kTimerSlotCount] = {
    1000, 40, 40, 40, 40, 40, 20, 20, 100, 1, 2, 5, 10, 30, 50, 100,
    1,    10, 25, 40, 100, 100, 1, 20, 50, 1, 10, 20, 100, 10, 30,
};

uint32_t TimerCategoryMask = 0xFFFFFFFFu;
int32_t TimerCategoryLocks[kTimerCategoryCount] = {};

void LockTimerCategories(uint32_t bits)
{
    TimerCategoryMask &= ~bits;
    for (int i = 0; i < kTimerCategoryCount; ++i)
        if (bits & (1u << i))
            ++TimerCategoryLocks[i];
}

void UnlockTimerCategories(uint32_t bits)
{
    // An unlock nobody locked is ignored: counted below zero it would keep
    // the category disabled after the next lock and unlock pair (the game's
    // "Paused" property set by hand, then a resume, did that to every
    // visual game timer for the rest of the run).
    for (int i = 0; i < kTimerCategoryCount; ++i)
        if ((bits & (1u << i)) && TimerCategoryLocks[i] > 0 && --TimerCategoryLocks[i] == 0)
            TimerCategoryMask |= 1u << i;
}

void ResetTimerCategoryLocks()
{
    std::fill(std::begin(TimerCategoryLocks), std::end(TimerCategoryLocks), 0);
    TimerCategoryMask = 0xFFFFFFFFu;
}

struct cTimerServer::cCallback
{
    cTimerBinding binding;
    bool removed = false;
};

namespace
{
// How many callbacks ahead a slot's walk asks for the target's memory.
constexpr size_t kPrefetchAhead = 4;

// What a step needs of a slot callback, half a cache line: the step reads
// these side by side and the rest of the binding only when one goes. A
// removed callback has no invoke.
struct cSlotCall
{
    void* object;
    cTimerBinding::tMethodKey method;
    uint32_t (*invoke)(void* object, const cTimerBinding::tMethodKey& method, int id);
};
} // namespace

struct cTimerServer::cSchedule
{
    int id = 0;
    int32_t due = 0;
    int32_t previousDue = 0;
    uint32_t flags = 0;
    int32_t period = 0;
    bool removed = false;
    // A slot's callbacks side by side in registration order: a step walks
    // thousands of them, and the array keeps its room when records go, so
    // effects registering and removing a callback on every shot do not
    // allocate each time.
    std::vector<cCallback> callbacks;
    std::vector<cSlotCall> calls; // the same records' hot halves, index for index
    // The one record of a timed schedule.
    cCallback timed;
    cSchedule* next = nullptr;
    cSchedule* prev = nullptr;

    bool IsSlot() const { return id < kTimerSlotCount; }
};

// Runs while a step walks the schedules; a nested step of the same server
// (a callback stepping every server) only accounts its time.
namespace
{
struct cStepGuard
{
    explicit cStepGuard(bool& flag) : flag(flag) { flag = true; }
    ~cStepGuard() { flag = false; }
    bool& flag;
};
} // namespace

cTimerServer::cTimerServer(int kind) : m_Kind(kind)
{
    // Each new slot goes to the front: at equal due times slot 30 runs first.
    for (int id = 0; id < kTimerSlotCount; ++id)
    {
        cSchedule* slot = new cSchedule;
        slot->id = id;
        slot->flags = kSlots[id].flags;
        slot->period = kSlots[id].period;
        slot->next = m_First;
        (m_First ? m_First->prev : m_Last) = slot;
        m_First = slot;
        m_Slots[static_cast<size_t>(id)] = slot;
    }
    // The first step counts from source time 0, what a clock not yet
    // calibrated answers: a server built while the game clock runs steps by
    // the source times it is given, not by how long the process has run.
}

cTimerServer::~cTimerServer()
{
    while (m_First)
    {
        cSchedule* schedule = m_First;
        Unlink(schedule);
        DestroyTimer(schedule);
    }
}

void cTimerServer::DestroyTimer(cSchedule* schedule)
{
    delete schedule;
}

void cTimerServer::MarkRemoved(cSchedule* slot, size_t index)
{
    slot->callbacks[index].removed = true;
    slot->calls[index].invoke = nullptr;
}

void cTimerServer::FreeRemovedCallbacks(cSchedule* slot)
{
    std::erase_if(slot->callbacks, [](const cCallback& callback) { return callback.removed; });
    std::erase_if(slot->calls, [](const cSlotCall& call) { return !call.invoke; });
}

void cTimerServer::Link(cSchedule* schedule)
{
    cSchedule* after = m_First;
    while (after && after->due <= schedule->due)
        after = after->next;
    schedule->next = after;
    schedule->prev = after ? after->prev : m_Last;
    (schedule->prev ? schedule->prev->next : m_First) = schedule;
    (after ? after->prev : m_Last) = schedule;
}

void cTimerServer::Unlink(cSchedule* schedule)
{
    (schedule->prev ? schedule->prev->next : m_First) = schedule->next;
    (schedule->next ? schedule->next->prev : m_Last) = schedule->prev;
    schedule->next = schedule->prev = nullptr;
}

int cTimerServer::AddBinding(int id, const cTimerBinding& binding, uint32_t flags, float period)
{
    if (id < 0)
        return -1;
    if (id < kTimerSlotCount)
    {
        cSchedule& slot = *m_Slots[static_cast<size_t>(id)];
        slot.callbacks.push_back({binding});
        slot.calls.push_back({binding.object, binding.method, binding.invoke});
        return id;
    }
    if (id == kTimerAutoId)
        id = ++m_NextTimedId;
    cSchedule* schedule = new cSchedule;
    schedule->id = id;
    schedule->flags = flags;
    // A period under a millisecond would re-arm at the same time for ever.
    schedule->period = std::max(static_cast<int32_t>(period * 1000.0f), int32_t{1});
    schedule->timed.binding = binding;
    // The same generator the random streams seed, so peers seeded alike agree
    // on the delay.
    const int32_t firstDelay = (flags & kTimerRandomStart) ? CrtRand() % schedule->period : schedule->period;
    schedule->due = schedule->previousDue = Add32(m_CurrentDue, firstDelay);
    Link(schedule);
    return id;
}

void cTimerServer::RemoveMatching(int id, const void* identity, const cTimerBinding::tMethodKey* method)
{
    auto matches = [&](const cCallback& callback) {
        return !callback.removed && callback.binding.identity == identity &&
               (!method || callback.binding.method == *method);
    };
    if (id < kTimerSlotCount)
    {
        for (cSchedule* slot : m_Slots)
            if (id < 0 || slot->id == id)
            {
                for (size_t i = 0; i < slot->callbacks.size(); ++i)
                    if (matches(slot->callbacks[i]))
                        MarkRemoved(slot, i);
                if (!m_InStep)
                    FreeRemovedCallbacks(slot);
            }
    }
    if (id >= 0 && id < kTimerSlotCount)
        return;
    for (cSchedule* schedule = m_First; schedule;)
    {
        cSchedule* next = schedule->next;
        if (!schedule->IsSlot() && !schedule->removed && (id < 0 || schedule->id == id) &&
            matches(schedule->timed))
            schedule->removed = true;
        if (schedule->removed && !m_InStep)
        {
            Unlink(schedule);
            DestroyTimer(schedule);
        }
        schedule = next;
    }
}

bool cTimerServer::HasBinding(const void* identity, const cTimerBinding::tMethodKey& method) const
{
    auto matches = [&](const cCallback& callback) {
        return !callback.removed && callback.binding.identity == identity && callback.binding.method == method;
    };
    for (const cSchedule* slot : m_Slots)
        for (const cCallback& callback : slot->callbacks)
            if (matches(callback))
                return true;
    for (const cSchedule* schedule = m_First; schedule; schedule = schedule->next)
        if (!schedule->IsSlot() && !schedule->removed && matches(schedule->timed))
            return true;
    return false;
}

void cTimerServer::StampTime()
{
    m_SourceTime = ReadGameClock();
}

cTimerServer::cSchedule* cTimerServer::FirstLiveSchedule()
{
    while (m_First && m_First->removed)
    {
        cSchedule* dead = m_First;
        Unlink(dead);
        DestroyTimer(dead);
    }
    return m_First;
}

void cTimerServer::Update()
{
    const uint32_t elapsed = static_cast<uint32_t>(m_SourceTime) - static_cast<uint32_t>(m_LastSourceTime);
    m_ScaledTime = Add32(m_ScaledTime, static_cast<int32_t>(elapsed * static_cast<uint32_t>(m_Speed)));
    m_LastSourceTime = m_SourceTime;
    if (m_Paused || m_InStep)
        return;
    const int32_t advance = Sub32(m_ScaledTime, m_ScaledAtLastStep);
    m_ScaledAtLastStep = m_ScaledTime;
    m_Clock = Add32(m_Clock, std::min(advance, kMaxTimerStepMs));

    const cStepGuard guard(m_InStep);
    for (cSchedule* schedule = FirstLiveSchedule(); schedule && schedule->due <= m_Clock;
         schedule = FirstLiveSchedule())
    {
        m_CurrentDue = schedule->due;
        if (schedule->flags & TimerCategoryMask & kTimerCategoryBits)
        {
            if (schedule->IsSlot())
                RunSlot(schedule);
            else if (!RunTimed(schedule))
                continue; // dropped: freed when it is met at the head
        }
        Rearm(schedule);
        DeleteQueued();
        if (m_Paused)
            break;
    }
    DeleteQueued();
    m_CurrentDue = m_Clock;
    m_Delta = -1.0f;
}

void cTimerServer::RunSlot(cSchedule* slot)
{
    const float delta = (slot->flags & kTimerFromClock) ? Sub32(slot->due, slot->previousDue) * 0.001f
                                                        : 1.0f / TimerSlotRates[slot->id];
    m_Delta = delta;
    std::vector<cSlotCall>& calls = slot->calls;
    bool anyRemoved = false;
    // The count is read again after each call, so a callback appended to
    // this slot during the walk runs in the same walk; a call may move the
    // array, so the record is found again by its index after it.
    for (size_t i = 0; i < calls.size(); ++i)
    {
        // The targets lie scattered on the heap: ask for one a few calls
        // ahead while this one runs.
        if (i + kPrefetchAhead < calls.size())
            __builtin_prefetch(calls[i + kPrefetchAhead].object);
        const cSlotCall& call = calls[i];
        if (!call.invoke)
        {
            anyRemoved = true;
            continue;
        }
        const uint32_t result = call.invoke(call.object, call.method, slot->id);
        if (result & kTimerRemovalBits)
        {
            MarkRemoved(slot, i);
            anyRemoved = true;
            HandleResult(cTimerBinding(slot->callbacks[i].binding), result);
        }
    }
    if (anyRemoved)
        FreeRemovedCallbacks(slot);
}

bool cTimerServer::RunTimed(cSchedule* schedule)
{
    const cTimerBinding& binding = schedule->timed.binding;
    m_Delta = schedule->period * 0.001f;
    uint32_t result = binding.invoke(binding.object, binding.method, schedule->id);
    if (result == 0)
        result = schedule->flags;
    if (!(result & kTimerRemovalBits))
        return true;
    HandleResult(binding, result);
    schedule->removed = true;
    return false;
}

void cTimerServer::HandleResult(const cTimerBinding& binding, uint32_t result)
{
    if (result & kTimerDeleteTarget)
        QueueDeletion(binding);
    if (result & kTimerRemoveTarget)
        RemoveMatching(-1, binding.identity, nullptr);
}

void cTimerServer::QueueDeletion(const cTimerBinding& binding)
{
    // Two callbacks of one target may both ask for its deletion: delete it once.
    for (const cDeletion& queued : m_Deletions)
        if (queued.identity == binding.identity)
            return;
    m_Deletions.Add({binding.deletable, binding.identity, binding.destroy});
}

void cTimerServer::DeleteQueued()
{
    for (int i = 0; i < m_Deletions.count; ++i)
    {
        const cDeletion deletion = m_Deletions[i];
        deletion.destroy(deletion.target);
    }
    m_Deletions.Clear();
}

void cTimerServer::Rearm(cSchedule* schedule)
{
    Unlink(schedule);
    schedule->previousDue = schedule->due;
    schedule->due = Add32((schedule->flags & kTimerFromClock) ? m_Clock : schedule->due, schedule->period);
    Link(schedule);
}

cTimerPhases cTimerServer::GetPhases() const
{
    cTimerPhases phases;
    phases.clock = m_Clock;
    int rank = 0;
    for (const cSchedule* schedule = m_First; schedule; schedule = schedule->next)
        if (schedule->IsSlot())
        {
            const auto id = static_cast<size_t>(schedule->id);
            phases.due[id] = schedule->due;
            phases.previousDue[id] = schedule->previousDue;
            phases.rank[id] = rank++;
        }
    return phases;
}

void cTimerServer::SetPhases(const cTimerPhases& phases)
{
    if (m_InStep)
        return;
    const int32_t shift = Sub32(phases.clock, m_Clock);
    std::vector<cSchedule*> slots(m_Slots.begin(), m_Slots.end());
    std::vector<cSchedule*> timed;
    for (cSchedule* schedule = m_First; schedule; schedule = schedule->next)
        if (!schedule->IsSlot())
            timed.push_back(schedule);
    std::sort(slots.begin(), slots.end(), [&phases](const cSchedule* a, const cSchedule* b) {
        return phases.rank[static_cast<size_t>(a->id)] < phases.rank[static_cast<size_t>(b->id)];
    });
    m_First = m_Last = nullptr;
    // Linked in rank order, equal due times keep that order (Link puts a
    // schedule after those due no later).
    for (cSchedule* slot : slots)
    {
        slot->due = phases.due[static_cast<size_t>(slot->id)];
        slot->previousDue = phases.previousDue[static_cast<size_t>(slot->id)];
        Link(slot);
    }
    for (cSchedule* schedule : timed)
    {
        schedule->due = Add32(schedule->due, shift);
        schedule->previousDue = Add32(schedule->previousDue, shift);
        Link(schedule);
    }
    m_Clock = m_CurrentDue = phases.clock;
    m_ScaledAtLastStep = m_ScaledTime;
}

int32_t cTimerServer::GetSlotPeriod(int slot) { return kSlots[slot].period; }

void cTimerServer::Reset()
{
    m_Speed = 1;
    m_Delta = -1.0f;
    m_ScaledTime = 0;
    // The next step counts from now, not from the frame's stamp: the network
    // start resets the game logic from a handler well after the stamp, and
    // that time belongs to no step of the new game.
    m_LastSourceTime = ReadGameClock();
    m_Clock = 0;
    m_CurrentDue = 0;
    m_ScaledAtLastStep = 0;
    m_ScaledAtPause = 0;
    std::vector<cSchedule*> schedules;
    for (cSchedule* schedule = m_First; schedule; schedule = schedule->next)
        schedules.push_back(schedule);
    std::stable_sort(schedules.begin(), schedules.end(),
                     [](const cSchedule* a, const cSchedule* b) { return a->id < b->id; });
    m_First = m_Last = nullptr;
    for (cSchedule* schedule : schedules)
    {
        schedule->due = schedule->previousDue = 0;
        schedule->next = nullptr;
        schedule->prev = m_Last;
        (m_Last ? m_Last->next : m_First) = schedule;
        m_Last = schedule;
    }
}

void cTimerServer::SetPauseSource(int index)
{
    if (index < 0 || index >= kTimerPauseSourceCount)
        return;
    m_PauseSources[index] = 1;
    RefreshPause();
}

void cTimerServer::ClearPauseSource(int index)
{
    if (index < 0 || index >= kTimerPauseSourceCount)
        return;
    m_PauseSources[index] = 0;
    RefreshPause();
}

void cTimerServer::RefreshPause()
{
    const int old = m_Paused;
    m_Paused = std::count(std::begin(m_PauseSources), std::end(m_PauseSources), 1) > 0 ? 1 : 0;
    if (!old && m_Paused)
        m_ScaledAtPause = m_ScaledTime;
    else if (old && !m_Paused)
        // Steps taken while paused went on adding to the scaled time: take that back.
        m_ScaledAtLastStep = Add32(m_ScaledAtLastStep, Sub32(m_ScaledTime, m_ScaledAtPause));
}

void cTimerServer::ResetPause()
{
    m_Paused = 0;
    RefreshPause();
}

void cTimerServer::SetSpeed(int speed)
{
    m_Speed = speed;
}

int* cTimerServer::GetSpeedRef()
{
    return &m_Speed;
}

void cTimerServer::PurgeRemoved()
{
    if (m_InStep)
        return;
    for (cSchedule* slot : m_Slots)
        FreeRemovedCallbacks(slot);
    for (cSchedule* schedule = m_First; schedule;)
    {
        cSchedule* next = schedule->next;
        if (schedule->removed)
        {
            Unlink(schedule);
            DestroyTimer(schedule);
        }
        schedule = next;
    }
}
