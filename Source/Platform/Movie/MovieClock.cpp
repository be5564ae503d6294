/*
 * Paces by the steady clock, so changing the system date does not disturb a wait.
 */
#include "Platform/Movie/MovieClock.h"

#include <chrono>
#include <thread>

namespace
{
class cSystemMovieClock : public cMovieClock
{
public:
    double Now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void WaitUntil(double time) override
    {
        // A time already past gives no positive wait, and the call returns at once.
        const double wait = time - Now();
        if (wait > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
};
} // namespace

std::shared_ptr<cMovieClock> cMovieClock::System() { return std::make_shared<cSystemMovieClock>(); }
