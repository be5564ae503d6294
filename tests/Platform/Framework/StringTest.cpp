/*
 * Exercises a copy-on-write string: copies share one reference-counted buffer, and a writing call
 * first gives its string a buffer of its own. Around that rule the tests fix the results callers
 * can build on, such as substrings that clamp instead of failing and searches that answer -1.
 */
#include "Platform/Framework/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(CString, CopiesShareStorageUntilOneIsWritten)
{
    CString a("terrain");
    CString b = a;
    CString c;
    c = b;
    EXPECT_EQ(a.GetRefCount(), 3);
    EXPECT_EQ(a.GetString(), c.GetString());

    // Writing detaches b alone, so the count on the buffer still shared by a and c drops from 3 to
    // 2.
    b.MakeUpper();
    EXPECT_EQ(b, "TERRAIN");
    EXPECT_EQ(a, "terrain");
    EXPECT_EQ(c, "terrain");
    EXPECT_EQ(a.GetRefCount(), 2);
    EXPECT_EQ(b.GetRefCount(), 1);
    EXPECT_NE(a.GetString(), b.GetString());
}

TEST(CString, EveryWriteUnsharesFirst)
{
    using cWrite = void (*)(CString&);
    // Each entry must really alter "Tank attack", since the loop also expects the copy to differ.
    // GetBuffer has to unshare before it returns, because the write through its pointer comes
    // later.
    const cWrite writes[] = {
        [](CString& s) { s.SetAt(0, 'X'); },
        [](CString& s) { s += "!"; },
        [](CString& s) { s.Replace('a', 'o'); },
        [](CString& s) { s.Replace("a", "oo"); },
        [](CString& s) { s.MakeLower(); },
        [](CString& s) { s.Trim('T'); },
        [](CString& s) { s.Delete(0, 2); },
        [](CString& s) { s.Insert(1, "zz"); },
        [](CString& s) { s.Remove('a'); },
        [](CString& s) { s.GetBuffer(0)[0] = 'Q'; },
        [](CString& s) { s.Format("%d", 5); },
    };
    for (cWrite write : writes)
    {
        const CString original("Tank attack");
        CString copy = original;
        write(copy);
        EXPECT_EQ(original, "Tank attack");
        EXPECT_NE(copy, original);
    }
}

TEST(CString, FormatProducesLongOutput)
{
    CString line;
    const std::string filler(5000, 'x');
    line.Format("%s|%d|%.2f", filler.c_str(), -42, 2.5);
    // The tail "|-42|2.50" is nine characters: two bars, three for -42 and four for 2.50.
    EXPECT_EQ(line.GetLength(), 5000 + 9);
    EXPECT_EQ(line.Right(9), "|-42|2.50");
    line.AppendFormat("%c%s", '#', "end");
    EXPECT_EQ(line.Right(4), "#end");
}

TEST(CString, HoldsEmbeddedBytes)
{
    const char bytes[] = {'a', '\0', 'b', '\xff'};
    // The explicit length keeps the bytes after the zero, where a plain C string would stop.
    CString s(bytes, 4);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s[1], '\0');
    EXPECT_EQ(s[3], '\xff');
    EXPECT_EQ(s.Find('b'), 2);
    CString t = s + CString(bytes, 2);
    EXPECT_EQ(t.GetLength(), 6);
    EXPECT_EQ(0, std::memcmp(t.GetString() + 4, bytes, 2));
    // Comparison has to use the length: strcmp would stop at the zero and call these two equal.
    EXPECT_NE(s, CString("a"));
    EXPECT_EQ(s.Left(1), "a");
}

TEST(CString, SubstringsClampToTheText)
{
    const CString s("Squad.SetCommand");
    struct cCase
    {
        CString got;
        const char* expected;
    };
    // A negative start clamps to 0 without shortening the count, so Mid(-4, 5) gives five
    // characters, "Squad". A count past the end stops at the end.
    const cCase cases[] = {
        {s.Mid(6), "SetCommand"},   {s.Mid(6, 3), "Set"},     {s.Mid(-4, 5), "Squad"},
        {s.Mid(40), ""},            {s.Mid(10, 99), "ommand"}, {s.Left(5), "Squad"},
        {s.Left(-1), ""},           {s.Left(99), "Squad.SetCommand"}, {s.Right(7), "Command"},
        {s.Right(99), "Squad.SetCommand"},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(CString, Searches)
{
    const CString s("a\\b\\c.inf");
    EXPECT_EQ(s.Find('\\'), 1);
    EXPECT_EQ(s.Find('\\', 2), 3);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find(".inf"), 5);
    // The only match starts at 2, before the given start of 3.
    EXPECT_EQ(s.Find("b\\", 3), -1);
    EXPECT_EQ(s.Find("a", 99), -1);
    EXPECT_EQ(s.ReverseFind('\\'), 3);
    EXPECT_EQ(s.ReverseFind('q'), -1);
    // The earliest position in the text wins, not the order within the set: the backslash at 1
    // comes before the dot at 5.
    EXPECT_EQ(s.FindOneOf(".\\"), 1);
}

TEST(CString, ReplaceCountsAndHandlesGrowth)
{
    CString s("a-b-c");
    EXPECT_EQ(s.Replace("-", "<->"), 2);
    EXPECT_EQ(s, "a<->b<->c");
    EXPECT_EQ(s.Replace("x", "y"), 0);
    EXPECT_EQ(s.Replace('<', '('), 2);
    EXPECT_EQ(s, "a(->b(->c");
    CString t("aaa");
    // Inserted text is not searched again, or replacing "a" with "aa" would never end.
    EXPECT_EQ(t.Replace("a", "aa"), 3);
    EXPECT_EQ(t, "aaaaaa");
}

TEST(CString, CaseAndTrimming)
{
    CString s("  \tMixed Case\r\n");
    s.Trim();
    EXPECT_EQ(s, "Mixed Case");
    EXPECT_EQ(CString("xxabcxx").Trim('x'), "abc");
    EXPECT_EQ(CString("--abc;;").TrimLeft('-'), "abc;;");
    EXPECT_EQ(CString("--abc;;").TrimRight(";"), "--abc");
    EXPECT_EQ(CString("   ").Trim(), "");
    EXPECT_EQ(CString("Tank").MakeUpper(), "TANK");
    EXPECT_EQ(CString("Tank").MakeLower(), "tank");
}

TEST(CString, Comparisons)
{
    EXPECT_EQ(CString("abc").Compare("abd"), -1);
    EXPECT_EQ(CString("abd").Compare("abc"), 1);
    EXPECT_EQ(CString("ab").Compare("abc"), -1);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("ABC").CompareNoCase("abd"), 0);
    EXPECT_NE(CString("ABC"), "abc");
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE("x" == CString("x"));
}

TEST(CString, BufferAccess)
{
    CString s;
    char* buffer = s.GetBuffer(16);
    std::strcpy(buffer, "written");
    // Without an argument the length is measured up to the terminator that strcpy wrote.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "written");
    EXPECT_EQ(s.GetLength(), 7);

    CString shared = s;
    s.GetBuffer(0)[0] = 'W';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "Wri");
    EXPECT_EQ(shared, "written");

    // The length is already set to 2 here, so no ReleaseBuffer follows.
    char* fixed = s.GetBufferSetLength(2);
    fixed[1] = 'X';
    EXPECT_EQ(s, "WX");
}

TEST(CString, EmptyAndIndexing)
{
    CString s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(static_cast<const char*>(s), "");
    s = "abc";
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_THROW(s.GetAt(0), std::out_of_range);
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString('-', 0), "");
}

TEST(CString, AppendingItselfIsSafe)
{
    CString s("ab");
    s += s;
    EXPECT_EQ(s, "abab");
    // The source "bab" lies inside the string's own buffer, so it must stay readable while the
    // string grows.
    s += s.GetString() + 1;
    EXPECT_EQ(s, "ababbab");
}
