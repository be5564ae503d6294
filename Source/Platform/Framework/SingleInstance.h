// cSingleInstance: tells whether another copy of the program already runs,
// by a lock named after the application that lives as long as this object.
#pragma once

#include <memory>

class wxSingleInstanceChecker;

class cSingleInstance
{
public:
    cSingleInstance();
    ~cSingleInstance();

    // True when this process now holds the lock; false when another process
    // holds it (or the lock cannot be made).
    bool Acquire(const char* name);
    void Release();

private:
    std::unique_ptr<wxSingleInstanceChecker> m_Checker;
};
