/*
 * Runs a tokenizer over short texts and compares the outcome of successive NextToken calls. A
 * helper records each token, or "!" for a false return, so that a table can state whole call
 * sequences. The last test looks at the delimiter remembered after each token.
 */
#include "Common/System/StringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every call's result, as "token" or "!" for a false return, for `calls` calls.
std::vector<std::string> Read(const char* text, const char* delimiters, int calls)
{
    cStringTokenizer tokenizer(text, delimiters);
    std::vector<std::string> results;
    for (int i = 0; i < calls; ++i)
    {
        // The old content shows whether a false return empties the token.
        CString token = "stale";
        const bool found = tokenizer.NextToken(token);
        if (found)
        {
            results.push_back(std::string(token));
        }
        else
        {
            EXPECT_TRUE(token.IsEmpty()) << text << " call " << i;
            results.push_back("!");
        }
    }
    return results;
}
} // namespace

TEST(StringTokenizer, Table)
{
    struct cCase
    {
        const char* text;
        const char* delimiters;
        std::vector<std::string> results;
    };
    // An empty field also returns false, as "1,,3" shows, so false alone does not mean the text
    // has ended.
    const cCase cases[] = {
        {"1,2,3", ",", {"1", "2", "3", "!", "!"}},
        {"1,,3", ",", {"1", "!", "3", "!"}},
        {",1", ",", {"!", "1"}},
        {"", ",", {"!", "!"}},
        {"1,2,", ",", {"1", "2", "!", "!"}},
        {"1 2,3", ", ", {"1", "2", "3"}},
        {"1, 2", ", ", {"1", "!", "2"}},
        {"12.5,-3", ",", {"12.5", "-3", "!"}},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(Read(c.text, c.delimiters, int(c.results.size())), c.results) << c.text;
}

TEST(StringTokenizer, RemembersTheDelimiterThatEndedTheToken)
{
    cStringTokenizer tokenizer("a;b", ",;");
    CString token;
    ASSERT_TRUE(tokenizer.NextToken(token));
    EXPECT_EQ(tokenizer.GetDelimiterFound(), ';');
    ASSERT_TRUE(tokenizer.NextToken(token));
    // The last token ended with the text, not at a delimiter, which is reported as 0.
    EXPECT_EQ(tokenizer.GetDelimiterFound(), 0);
}
