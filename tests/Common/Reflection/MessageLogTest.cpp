/*
 * Checks a message log that counts each posted line and passes it, as a reflected argument object,
 * to observers registered for kMessagePosted. A probe object records text and kind, so a test can
 * compare what reached it with what was posted. The last test uses the shared global log and must
 * allow for lines already in it.
 */
#include "Common/Reflection/MessageLog.h"

#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class cConsoleProbe
{
public:
    void OnMessage(cObject* argument)
    {
        const cLogEventArg* line = ObjectCast<cLogEventArg>(argument);
        // A failed assertion returns from this handler only, which keeps the null pointer from
        // being dereferenced below.
        ASSERT_NE(line, nullptr);
        seen.emplace_back(std::string(line->text), line->kind);
    }
    std::vector<std::pair<std::string, int>> seen;
};
} // namespace

TEST(MessageLog, CountsEveryLineAndHandsObserversTextAndKind)
{
    cMessageLog log;
    log.Post("before anyone listens", kMessageInfo);
    EXPECT_EQ(log.GetMessageCount(), 1);

    cConsoleProbe console;
    log.AddEvent(MakeEvent(kMessagePosted, &console, &cConsoleProbe::OnMessage));
    log.Post("EffectServer: 'smoke' not found. Referring weapon: 'mortar'", kMessageDataWarning);
    log.Post("[UGetCommandType] ThisUnit not found", kMessageScriptError);
    EXPECT_EQ(log.GetMessageCount(), 3);
    // The first line is missing because it was posted before the probe was registered; earlier
    // messages are not replayed.
    const std::vector<std::pair<std::string, int>> expected = {
        {"EffectServer: 'smoke' not found. Referring weapon: 'mortar'", 2},
        {"[UGetCommandType] ThisUnit not found", 8}};
    EXPECT_EQ(console.seen, expected);

    log.RemoveEvent(kMessagePosted, &console);
    log.Post("after", kMessageInfo);
    EXPECT_EQ(console.seen.size(), 2u);
    EXPECT_EQ(log.GetMessageCount(), 4);
}

TEST(MessageLog, TheArgumentClassIsReflectedButNotCreatable)
{
    cClass* metaclass = cClass::FindClass("cLogEventArg");
    ASSERT_NE(metaclass, nullptr);
    EXPECT_THROW(metaclass->CreateObject(), cException);
    const cLogEventArg line("x", 1);
    EXPECT_EQ(line.GetClass(), metaclass);
}

TEST(MessageLog, OneGlobalLog)
{
    // Only the difference is checked, since the global count depends on what ran earlier in the
    // process.
    const int before = MessageLog.GetMessageCount();
    MessageLog.Post("level loaded", kMessageInfo);
    EXPECT_EQ(MessageLog.GetMessageCount(), before + 1);
}
