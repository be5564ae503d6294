// main() of the window-test programs. The toolkit, the sound layer and the
// software renderer stop threads of their own while a program winds down;
// the leak checker's end-of-process walk suspends every thread, and a thread
// caught half-way through its exit crashes that walk now and then ("Tracer
// caught signal 11") after every case has passed. Here the leak check runs
// once the cases are done and the process's threads have settled, and the
// end-of-process walk then does not run: it finds the same leaks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_LEAK_CHECKED 1
#endif
#endif

#if defined(VANTREL_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>

namespace
{
    long CountThreads()
    {
        const std::filesystem::directory_iterator tasks("/proc/self/task");
        return static_cast<long>(std::distance(tasks, std::filesystem::directory_iterator()));
    }

    // Waits until the thread count has stood still for a while, or gives up
    // after two seconds: a thread that never ends is walked as it stands.
    void WaitForThreadsToSettle()
    {
        using namespace std::chrono_literals;
        const auto giveUp = std::chrono::steady_clock::now() + 2s;
        long count = CountThreads();
        int stillRounds = 0;
        while (stillRounds < 4 && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for(50ms);
            const long now = CountThreads();
            stillRounds = now == count ? stillRounds + 1 : 0;
            count = now;
        }
    }
}
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#if defined(VANTREL_LEAK_CHECKED)
    WaitForThreadsToSettle();
    __lsan_do_leak_check();
#endif
    return result;
}
