// The network threads' log lines wait, bounded, for the main thread.
#include "Game/Multiplayer/NetworkLogQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(NetworkLogQueue, LinesFromAnotherThreadComeOutInOrderUpToTheBound)
{
    // The queue and its count of dropped lines are shared by the whole process, so old lines are
    // drained and the count is taken as a starting point.
    NetworkLogQueue::Drain([](const CString&) {});
    const int dropped = NetworkLogQueue::Dropped();
    std::thread network([] {
        for (int i = 0; i < static_cast<int>(NetworkLogQueue::kMaxQueuedLines) + 10; ++i)
            NetworkLogQueue::Queue("ProgLog", ("Add Client: " + std::to_string(i)).c_str());
    });
    network.join();
    std::vector<std::string> lines;
    NetworkLogQueue::Drain([&](const CString& line) { lines.push_back(line.GetString()); });
    // 266 lines go in and 256 stay, numbers 0 to 255: a full queue drops the newest.
    ASSERT_EQ(lines.size(), NetworkLogQueue::kMaxQueuedLines);
    EXPECT_EQ(lines.front(), "Add Client: 0");
    EXPECT_EQ(lines.back(), "Add Client: 255");
    EXPECT_EQ(NetworkLogQueue::Dropped() - dropped, 10);
}
