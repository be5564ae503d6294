// Every case starts as a run of the program of its own: no data fault met,
// no warning box shown, no file left unread. A fault is told once in a run, and the cases of a
// test program share one process; without this a case would lose the box
// it expects to whichever case met the same fault before it.
#include "Common/System/DataErrors.h"
#include "Common/System/UnreadFiles.h"

#include <gtest/gtest.h>

namespace
{
class cFreshRun : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        cDataErrors::NewRun();
        cUnreadFiles::Forget();
    }
};

const bool g_FreshRun = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new cFreshRun);
    return true;
}();
} // namespace
