// cTimerServer: the scheduler behind every periodic piece of work.
//
// Nothing in the game ticks itself. Objects register member functions with
// one of the three global servers, which call them at fixed rates measured
// in the server's own game time, independent of the frame rate:
//   - 31 fixed-rate slots (ids 0 to 30), each a list of callbacks sharing one
//     period and one category bit;
//   - timed callbacks (ids 31 and up), each with its own period.
// Once per frame the game stamps every server with the game clock's reading
// and steps it. A step advances the server's clock by the elapsed time times
// its speed, at most 2000 ms, and runs every schedule that has fallen due in
// due-time order, once per elapsed period (catch-up). Lock-step play depends
// on this order being exactly the same on every peer.
//
// A callback returns result flags: 0 keeps it; kTimerRemove drops it;
// kTimerDeleteTarget deletes its object after the step's re-arm;
// kTimerRemoveTarget drops every callback of its object. Removal during a
// step only marks, so objects may remove (and delete) themselves from inside
// a callback; outside a step the records go at once, so that registering and
// removing again and again between steps keeps the lists short.
//
//     class cUnit : public cEntity { uint32_t Think(int slot); ... };
//     GameLogicTimerServer.AddTimer(12, unit, &cUnit::Think);
//     GameLogicTimerServer.RemoveCallbacks(unit); // in cUnit's destructor
#pragma once

#include "Common/System/Array.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Callback results (and timed registration flags).
enum : uint32_t
{
    kTimerRemove = 0x10000,       // remove this callback
    kTimerDeleteTarget = 0x20000, // delete the target later in the same step
    kTimerFromClock = 0x40000,    // re-arm from the clock, delta from the real spacing
    kTimerRandomStart = 0x80000,  // first run after a random part of the period
    kTimerRemoveTarget = 0x100000, // remove every callback of the target
    kTimerTurn = 0x200000,         // carried by the multiplayer turn callbacks; no effect here
    kTimerRemovalBits = kTimerRemove | kTimerDeleteTarget | kTimerRemoveTarget,
    kTimerCategoryBits = 0xFFFF,
};

// The kinds of the three servers; equal to their category bits.
enum : int
{
    kGameLogicTimerKind = 0x2,
    kVisualTimerKind = 0x8,
    kNetworkTimerKind = 0x20,
};

inline constexpr int kTimerSlotCount = 31;
// Timed callbacks have ids from here on; registering with kTimerAutoId numbers them.
inline constexpr int kFirstTimedId = 31;
inline constexpr int kTimerAutoId = 32;
inline constexpr int kTimerPauseSourceCount = 4;
inline constexpr int kTimerCategoryCount = 16;
// The most a server's clock advances in one step; the rest is lost.
inline constexpr int32_t kMaxTimerStepMs = 2000;

// Calls per second of each slot; the delta a slot callback sees is 1 / rate.
extern const float TimerSlotRates[kTimerSlotCount];

// Category state shared by all three servers: enabled bits and lock counts.
extern uint32_t TimerCategoryMask;
extern int32_t TimerCategoryLocks[kTimerCategoryCount];
void LockTimerCategories(uint32_t bits);
void UnlockTimerCategories(uint32_t bits);
void ResetTimerCategoryLocks();

// One registered member function, with the target's type erased.
struct cTimerBinding
{
    using tMethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    const void* identity = nullptr; // the whole target object, for comparisons
    void* object = nullptr;         // the target as the method's class
    void* deletable = nullptr;      // the target as its own class
    tMethodKey method{};
    uint32_t (*invoke)(void* object, const tMethodKey& method, int id) = nullptr;
    void (*destroy)(void* target) = nullptr;

    template <class C>
    using tMethod = uint32_t (C::*)(int);

    template <class C>
    static tMethodKey KeyOf(tMethod<C> method)
    {
        static_assert(sizeof method <= sizeof(tMethodKey));
        tMethodKey key{};
        std::memcpy(key.data(), &method, sizeof method);
        return key;
    }

    template <class T>
    static const void* IdentityOf(const T* target)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(target);
        else
            return target;
    }

    template <class T, class C>
    static cTimerBinding Make(T* target, tMethod<C> method)
    {
        static_assert(std::is_base_of_v<C, T>, "the method must belong to the target's class");
        cTimerBinding binding;
        binding.identity = IdentityOf(target);
        binding.object = static_cast<C*>(target);
        binding.deletable = target;
        binding.method = KeyOf(method);
        binding.invoke = &Invoke<C>;
        binding.destroy = &Destroy<T>;
        return binding;
    }

    template <class C>
    static uint32_t Invoke(void* object, const tMethodKey& key, int id)
    {
        tMethod<C> method;
        std::memcpy(&method, key.data(), sizeof method);
        return (static_cast<C*>(object)->*method)(id);
    }

    template <class T>
    static void Destroy(void* target)
    {
        delete static_cast<T*>(target);
    }
};

// Where a server's clock and its fixed slots stand: each slot's due and
// previous due time and its place among the slots in the run order, which
// decides the order of slots due at the same time. A game saved and loaded
// again resumes its periodic work in the same phases and order.
struct cTimerPhases
{
    int32_t clock = 0;
    std::array<int32_t, kTimerSlotCount> due{};
    std::array<int32_t, kTimerSlotCount> previousDue{};
    std::array<int32_t, kTimerSlotCount> rank{}; // 0 for the slot that runs first
};

class cTimerServer
{
public:
    explicit cTimerServer(int kind);
    virtual ~cTimerServer();
    cTimerServer(const cTimerServer&) = delete;
    cTimerServer& operator=(const cTimerServer&) = delete;

    // Registers target->method. A slot id (0 to 30) appends to the slot's list
    // and ignores flags and period. Otherwise a timed callback every `period`
    // seconds: kTimerAutoId picks the next free id, any other id is used as
    // given. Returns the id; -1 for a negative id.
    template <class T, class C>
    int AddTimer(int id, T* target, cTimerBinding::tMethod<C> method, uint32_t flags = 0, float period = 0.0f)
    {
        return AddBinding(id, cTimerBinding::Make(target, method), flags, period);
    }

    // Marks removed every callback whose target is `target`.
    template <class T>
    void RemoveCallbacks(const T* target)
    {
        RemoveMatching(-1, cTimerBinding::IdentityOf(target), nullptr);
    }
    // A slot id removes that slot's callbacks of the target and method; a timed
    // id the timed schedules of that id with the target and method.
    template <class T, class C>
    void RemoveCallback(int id, const T* target, cTimerBinding::tMethod<C> method)
    {
        const cTimerBinding::tMethodKey key = cTimerBinding::KeyOf(method);
        RemoveMatching(id, cTimerBinding::IdentityOf(target), &key);
    }
    // The same for any method of the target.
    template <class T>
    void RemoveCallback(int id, const T* target)
    {
        RemoveMatching(id, cTimerBinding::IdentityOf(target), nullptr);
    }
    template <class T, class C>
    bool HasCallback(const T* target, cTimerBinding::tMethod<C> method) const
    {
        return HasBinding(cTimerBinding::IdentityOf(target), cTimerBinding::KeyOf(method));
    }

    // One step: advance the clock and run what has fallen due.
    void Update();
    // Source time = the game clock's milliseconds.
    void StampTime();
    void SetSourceTime(int32_t time) { m_SourceTime = time; }
    int32_t GetSourceTime() const { return m_SourceTime; }

    // Back to time 0 with every schedule due at once, in id order; callbacks,
    // pause sources and categories stay. The next step counts the source
    // time from the game clock's reading taken here.
    void Reset();
    cTimerPhases GetPhases() const;
    // Sets the clock and the slots' phases and order (not during a step);
    // timed schedules keep their distance to the clock. The time stamped but
    // not yet stepped is dropped.
    void SetPhases(const cTimerPhases& phases);
    // The period of a fixed slot, in ms.
    static int32_t GetSlotPeriod(int slot);

    void SetPauseSource(int index);
    void ClearPauseSource(int index);
    int GetPauseSource(int index) const { return m_PauseSources[index]; }
    void RefreshPause();
    void ResetPause();
    bool IsPaused() const { return m_Paused != 0; }

    virtual void SetSpeed(int speed);
    virtual int* GetSpeedRef();
    int GetSpeed() const { return m_Speed; }

    // Seconds handed to the running callback; -1 outside a step.
    float GetDelta() const { return m_Delta; }
    int32_t GetClock() const { return m_Clock; }
    // Due time of the schedule being run; the clock outside a step.
    int32_t GetCurrentDue() const { return m_CurrentDue; }
    int GetKind() const { return m_Kind; }

    // Frees every record and timed schedule marked removed (not during a step).
    void PurgeRemoved();

private:
    struct cCallback;
    struct cSchedule;

    int AddBinding(int id, const cTimerBinding& binding, uint32_t flags, float period);
    void RemoveMatching(int id, const void* identity, const cTimerBinding::tMethodKey* method);
    bool HasBinding(const void* identity, const cTimerBinding::tMethodKey& method) const;

    void Link(cSchedule* schedule);
    void Unlink(cSchedule* schedule);
    void DestroyTimer(cSchedule* schedule);
    void MarkRemoved(cSchedule* slot, size_t index);
    void FreeRemovedCallbacks(cSchedule* slot);
    void RunSlot(cSchedule* schedule);
    bool RunTimed(cSchedule* schedule);
    void Rearm(cSchedule* schedule);
    void HandleResult(const cTimerBinding& binding, uint32_t result);
    void QueueDeletion(const cTimerBinding& binding);
    void DeleteQueued();
    cSchedule* FirstLiveSchedule();

    float m_Delta = -1.0f;
    int32_t m_SourceTime = 0;
    int32_t m_NextTimedId = kTimerAutoId + 1;
    int32_t m_ScaledTime = 0;
    int32_t m_ScaledAtLastStep = 0;
    int32_t m_LastSourceTime = 0;
    int32_t m_Clock = 0;
    int32_t m_CurrentDue = 0;
    int32_t m_ScaledAtPause = 0;
    int m_Speed = 1;
    int m_Paused = 0;
    int m_PauseSources[kTimerPauseSourceCount] = {};
    int m_Kind;
    bool m_InStep = false;
    cSchedule* m_First = nullptr;
    cSchedule* m_Last = nullptr;
    std::array<cSchedule*, kTimerSlotCount> m_Slots{};
    // Targets to delete after the running schedule's re-arm, in order.
    struct cDeletion
    {
        void* target;
        const void* identity;
        void (*destroy)(void*);
    };
    tArray<cDeletion> m_Deletions;
};

// The three servers, built in this order (ProgramGlobals.cpp) before anything
// reads the game clock.
extern cTimerServer VisualTimerServer;
extern cTimerServer GameLogicTimerServer;
extern cTimerServer NetworkTimerServer;
// True once the three servers exist. Before that (during static
// initialisation of the files built before them) the game clock is not made.
bool AreTimerServersBuilt();
