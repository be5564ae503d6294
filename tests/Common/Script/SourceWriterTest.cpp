// The source writer's indentation: each new line starts with the indent
// level's tabs, once, and only completed lines count.
#include "Common/Script/SourceWriter.h"

#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

// The indent level is 2 by the time "b" is written, so that line gets two tabs, while "a" before
// it has none.
TEST(SourceWriter, NewLinesTakeTheIndentationOnce)
{
    cSourceWriter writer;
    writer.WriteLine("a");
    writer.Indent();
    writer.Indent();
    writer.WriteLine("b");
    EXPECT_EQ(Str(writer.GetText()), "a\n\t\tb\n");
    // "c" opens a line and takes the two tabs, "d" continues it and takes none, and the break
    // inside the second piece makes "e" take them again.
    writer.Write("c");
    writer.Write("d\ne");
    EXPECT_EQ(Str(writer.GetText()), "a\n\t\tb\n\t\tcd\n\t\te") << "a piece goes on the line; its breaks indent";
    // The text holds three breaks by now, yet the count is 2: the two WriteLine calls count, the
    // break inside a written piece does not.
    EXPECT_EQ(writer.GetLineCount(), 2);
}

TEST(SourceWriter, TheFirstPieceIsNotIndented)
{
    cSourceWriter writer;
    writer.Indent();
    writer.Write("x\ny");
    EXPECT_EQ(Str(writer.GetText()), "x\n\ty");
}

TEST(SourceWriter, EmptyTextsWriteNothingButAnEmptyLineCounts)
{
    cSourceWriter writer;
    writer.Indent();
    writer.Write("");
    EXPECT_EQ(Str(writer.GetText()), "");
    writer.WriteLine("");
    writer.WriteLine("");
    EXPECT_EQ(Str(writer.GetText()), "\n\n") << "the break itself is never indented";
    EXPECT_EQ(writer.GetLineCount(), 2);
}
