// The clock a movie is paced by. The program plays on the system clock;
// tests put a clock of their own here that jumps instead of sleeping.
#pragma once

#include <memory>

class cMovieClock
{
public:
    virtual ~cMovieClock() = default;

    // Seconds since some fixed point.
    virtual double Now() = 0;
    // Returns once Now() has reached `time`.
    virtual void WaitUntil(double time) = 0;

    // The steady system clock, sleeping while it waits.
    static std::shared_ptr<cMovieClock> System();
};
