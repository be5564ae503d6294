// tMutexedClass: gives a class one recursive mutex of its own.
//
// Objects touched by the main thread and a worker thread (the sound engine
// and its streaming thread, the network interfaces and theirs) derive from
// it and lock around what both threads share. The mutex is re-entrant for
// its owner, so a locked operation may call another that locks again.
//
//     class cSoundEngine : public tMutexedClass<cEmptyClass> { ... };
//     std::lock_guard lock(engine.GetMutex());
#pragma once

#include <mutex>

class cEmptyClass
{
};

template <class Base>
class tMutexedClass : public Base
{
public:
    tMutexedClass() = default;
    tMutexedClass(const tMutexedClass&) = delete;
    tMutexedClass& operator=(const tMutexedClass&) = delete;

    void Lock() const { m_Mutex.lock(); }
    void Unlock() const { m_Mutex.unlock(); }
    std::recursive_mutex& GetMutex() const { return m_Mutex; }

private:
    mutable std::recursive_mutex m_Mutex;
};
