// The .inf text reader: what the lexer and parser make of file text, and the
// syntax error reports.
#include "InfTestSupport.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfTokenizer.h"

#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
// One input text and the dump expected from it. In the dump an item is its key with the values in
// brackets, words stand in single quotes, and a section's items come before its subsections.
struct cParseCase
{
    const char* name;
    std::string text;
    const char* tree;
};

class InfParse : public testing::TestWithParam<cParseCase>
{
};

// The first report is streamed only when the expectation fails, that is when the list has an
// entry, so indexing it here cannot run past an empty list.
TEST_P(InfParse, BuildsTheTree)
{
    cCapturedReports reports;
    EXPECT_EQ(ParseDump(GetParam().text), GetParam().tree);
    EXPECT_TRUE(cCapturedReports::Reports().empty()) << cCapturedReports::Reports()[0];
}

// In SectionsNestByName the name [B] opens a section inside A without a brace, the first closing
// brace ends B, and X therefore lands in A. In NumberThenWord the number stops at the first
// letter, so 12abc gives the value 12 and a new key abc. The literal "\xE9" "A" is split because A
// is a hex digit and would otherwise become part of the escape. Case names become test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfParse,
    testing::Values(
        cParseCase{"Values", "KEY = 1, 2.5, abc\r\n", "KEY(1,2.5,'abc')"},
        cParseCase{"WordWithBlanks", "Name = Hello World\r\n", "Name('Hello World')"},
        cParseCase{"CommentAfterWord", "Name = Hello World ; note\r\n", "Name('Hello World')"},
        cParseCase{"QuotedKeepsSeparators", "T = \"a,b;c={x} [y]\"\r\n", "T('a,b;c={x} [y]')"},
        cParseCase{"QuotedAcrossLines", "T = \"a\r\nb\"\r\n", "T('a\rb')"},
        cParseCase{"QuotedAcrossLinesLineFeedOnly", "T = \"a\nb\"\n", "T('a\rb')"},
        cParseCase{"QuotedNotTrimmed", "T = \"  x \"\r\n", "T('  x ')"},
        cParseCase{"SectionNameTrimmed", "[ Foo ]\r\n{\r\n}\r\n", "[Foo]{}"},
        cParseCase{"SectionsNestByName", "[A] [B] } X = 1 }", "[A]{X(1) [B]{}}"},
        cParseCase{"SectionWithoutBraces", "[A]\r\n[B]\r\nX = 1\r\n", "[A]{[B]{X(1)}}"},
        cParseCase{"DuplicatesKept", "Pos = 1\r\nPos = 2\r\n", "Pos(1) Pos(2)"},
        cParseCase{"Define", "#define SIZE 12\r\nW = SIZE\r\nw = size\r\n", "W(12) w(12)"},
        cParseCase{"DefineWithEqual", "#define X=5\r\nA = X\r\n", "A(5)"},
        cParseCase{"DefineNameAnyCase", "#define Big 7\r\nv = BIG\r\n", "v(7)"},
        cParseCase{"DefineAsKey", "#define K Key\r\nK = 1\r\n", "Key(1)"},
        cParseCase{"DefineValueBeforeComment", "#define V abc  ; note\r\nA = V\r\n", "A('abc')"},
        cParseCase{"DefineLaterReplaces", "#define V 1\r\n#define v 2\r\nA = V\r\n", "A(2)"},
        cParseCase{"DefineNotInQuotes", "#define X 5\r\nA = \"X\"\r\n", "A('X')"},
        cParseCase{"DefineNotInSectionNames", "#define X 5\r\n[X]\r\n{\r\n}\r\n", "[X]{}"},
        cParseCase{"DefineSplicesTokens", "#define PAIR 1, 2\r\nA = PAIR\r\n", "A(1,2)"},
        cParseCase{"NumberThenWord", "x = 12abc = 3\r\n", "x(12) abc(3)"},
        cParseCase{"NoExponent", "a = 1e5 = 2\r\n", "a(1) e5(2)"},
        cParseCase{"NumberForms", "a = -, 1.2.3, .5, -.25, 007\r\n", "a(0,1.2,0.5,-0.25,7)"},
        cParseCase{"KeyWithoutEqual", "KEY 5\r\nB\r\nC\r\n", "KEY 5('C')"},
        cParseCase{"HighByteSkippedAtStart", "\xE9" "A = 1\r\n", "A(1)"},
        cParseCase{"HighByteKeptInWord", "A\xE9 = 1\r\n", "A\xE9(1)"},
        cParseCase{"CommentsAndBlanksOnly", "  ; nothing here\r\n\r\n\t; more\r\n", ""},
        cParseCase{"LastLineWithoutLineEnd", "A = 1\r\nName = Hello", "A(1) Name('Hello')"},
        cParseCase{"LastQuoteWithoutLineEnd", "A = \"x y\"", "A('x y')"},
        cParseCase{"UnclosedQuoteToEnd", "A = \"x\r\ny", "A('x\ry')"},
        cParseCase{"LineFeedOnlyComment", "; c\nA = 1\nB = 2\r\nC = 3\r\n", "A(1) B(2) C(3)"},
        cParseCase{"LineFeedOnlyDefine", "#define X 5\nA = 1\r\nB = X\r\n", "A(1) B(5)"},
        cParseCase{"LineFeedEndsWords", "A = Hello\nB = World\n", "A('Hello') B('World')"},
        cParseCase{"DefineWithoutValue", "#define EMPTY\r\nA = 1\r\n", "A(1)"},
        cParseCase{"UnknownDirectiveDropped", "#pragma\r\nA = 1\r\n", "A(1)"}),
    [](const testing::TestParamInfo<cParseCase>& info) { return std::string(info.param.name); });

// The messages are the full list in the order of reporting, so a missing, extra or swapped report
// fails the case.
struct cErrorCase
{
    const char* name;
    std::string text;
    std::vector<std::string> messages;
};

class InfSyntaxError : public testing::TestWithParam<cErrorCase>
{
};

// Only the reports count here, so the dumped tree is dropped. The capture object must exist before
// the parse, or the reports would go to another sink.
TEST_P(InfSyntaxError, ReportsEachError)
{
    cCapturedReports reports;
    ParseDump(GetParam().text);
    EXPECT_EQ(reports.Messages(), GetParam().messages);
}

// One mistake can give two reports. In EqualAlone the equal sign is reported and passed over,
// which leaves the 2 out of place as well. In BlockStartWithoutName the refused opening brace
// opens nothing, so its closing brace is one too many. In MinusStartsANumber the text 1-2 is the
// numbers 1 and -2 with no comma between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfSyntaxError,
    testing::Values(
        cErrorCase{"BlockStartWithoutName", "{\r\n}\r\n",
                   {"BlockStart '{' without [SectionName] !!!", "More BlockEnd ('}') than BlockStart('{')!"}},
        cErrorCase{"StrayBlockEnd", "A = 1\r\n}\r\n", {"More BlockEnd ('}') than BlockStart('{')!"}},
        cErrorCase{"LastTokenIsWord", "A = 1\r\nB", {"Valoszinuleg nincs bezarva egy idezojel!"}},
        cErrorCase{"ValueIsBlockEnd", "[S]\r\n{\r\nKEY =\r\n}\r\n", {"tok->Type mismatch"}},
        cErrorCase{"EqualAlone", "A = 1\r\n= 2\r\n", {"Egyenlosegjel rossz helyen!", "Szam rossz helyen!"}},
        cErrorCase{"NumberAlone", "5\r\n", {"Szam rossz helyen!"}},
        cErrorCase{"MinusStartsANumber", "a = 1-2\r\n", {"Szam rossz helyen!"}},
        cErrorCase{"CommaAlone", ", A = 1\r\n", {"Vesszo rossz helyen!"}}),
    [](const testing::TestParamInfo<cErrorCase>& info) { return std::string(info.param.name); });

// The expected value is strtod's double rounded to float, so the reader must match that result bit
// for bit, for chosen edge values and for generated texts.
TEST(InfNumbers, ConvertAsTheRuntimeConversionDoes)
{
    cCapturedReports reports;
    // The edges include 16777217, the first whole number a float cannot hold, which becomes
    // 16777216. The 39-digit number lies halfway between the largest float and 2 to the power 128,
    // where rounding leaves the finite range. The 400-digit texts go past the range of a double at
    // both ends, and 1.2.3 must stop at its second dot.
    std::vector<std::string> texts = {"0", "-0", "007", "0.1", "0.3", "1.2.3", "-.25", ".5", "5.", "16777217",
                                      "123456789012345", "1234567890123456789", "0.000000000000000000000001",
                                      "340282356779733661637539395458142568448",
                                      "999999999999999999999999999999999999999999", "0.1000000000000000055511151231257827",
                                      "-" + std::string(400, '9'), "0." + std::string(400, '0') + "1",
                                      std::string(400, '0') + "5"};
    // The fixed start value gives the same 2000 texts on every run, so a failure can be repeated.
    uint32_t state = 12345;
    // The unsigned state wraps at 32 bits. The callers shift out the low 16 bits because the low
    // bits of such a generator repeat after few steps; the lowest one merely alternates.
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int i = 0; i < 2000; ++i)
    {
        std::string text = (next() >> 16) % 2 ? "-" : "";
        // Up to 11 digits come before the dot and up to 25 after it. Both counts can be 0, which
        // leaves "." or "-."; strtod finds no number there and returns zero, and the reader has to
        // agree.
        const int whole = int((next() >> 16) % 12);
        for (int d = 0; d < whole; ++d)
            text += char('0' + (next() >> 16) % 10);
        text += '.';
        const int fraction = int((next() >> 16) % 26);
        for (int d = 0; d < fraction; ++d)
            text += char('0' + (next() >> 16) % 10);
        texts.push_back(text);
    }
    for (const std::string& text : texts)
    {
        cInfAnalyzer inf;
        const std::string file = "a = " + text + "\r\n";
        inf.ReadImage("n.inf", CString(file.data(), int(file.size())));
        const float expected = float(std::strtod(text.c_str(), nullptr));
        const float got = inf.GetRoot()->GetItem("a")->GetNumber(0);
        // Comparing the bytes tells 0 from -0, which the == operator takes as equal.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof(float)), 0) << text << " " << got << " " << expected;
    }
}

// The same lines are joined with each of three line ends, a lone carriage return included, and
// must give one tree. The list holds the places where a line end matters: after a comment, after a
// define with and without a value, and inside a quoted text.
TEST(InfLineEnds, LineFeedOnlyFilesReadAsCarriageReturnLineFeedFiles)
{
    cCapturedReports reports;
    const std::string lines[] = {"; settings of the test", "#define SCREEN_W 640 ; pixels",
                                 "#define TANK_NAME Big Tank", "#define NOTHING", "Width = SCREEN_W",
                                 "Name = TANK_NAME, \"two", "lines\"", "[Screen] ; the screen", "{",
                                 "\tFull Screen = 0", "\tModes = 1, 2.5, x", "}"};
    std::string crlf;
    std::string lf;
    std::string cr;
    for (const std::string& line : lines)
    {
        crlf += line + "\r\n";
        lf += line + "\n";
        cr += line + "\r";
    }
    // The quoted text keeps a single carriage return for its line break, whichever line end the
    // file used.
    const std::string expected = "Width(640) Name('Big Tank','two\rlines') [Screen]{Full Screen(0) Modes(1,2.5,'x')}";
    EXPECT_EQ(ParseDump(crlf), expected);
    EXPECT_EQ(ParseDump(lf), expected);
    EXPECT_EQ(ParseDump(cr), expected);
    EXPECT_TRUE(cCapturedReports::Reports().empty());
}

// The misplaced equal sign is the fourth and last token. It ends the previous list and also opens
// the following one. The line number and path at the top do not point into the .inf file, whose
// error is on its second line.
TEST(InfSyntaxErrorReport, ShowsTheTokensAroundTheErrorFromTheStart)
{
    cCapturedReports reports;
    ParseDump("A = 1\r\n=\r\n");
    ASSERT_EQ(cCapturedReports::Reports().size(), 1u);
    EXPECT_EQ(cCapturedReports::Reports()[0],
              "Error at line: 116\nIn file: \\Projects\\Vantrel\\Source\\Common\\System\\InfAnalyzer\\InfAnalyzer"
              "\n\n\nInfAnalyzer: Error in inf file: test.inf\nEgyenlosegjel rossz helyen!"
              "\n\n Previous 10 tokens:\n'A' = 1.00 = \n\n Following 10 tokens:\n= ");
}

// The extra closing brace is token 15 of 24. The previous list holds tokens 5 to 14, from 1.00 to
// the brace that closes S, and the following list holds tokens 15 to 24, starting with the wrong
// brace itself.
TEST(InfSyntaxErrorReport, ShowsTenTokensOnEachSide)
{
    cCapturedReports reports;
    ParseDump("[S]\r\n{\r\na = 1, x\r\nb = \"q\"\r\nc = 2\r\n}\r\n}\r\n[T]\r\n{\r\nd = 3\r\ne = 4\r\n}\r\n");
    ASSERT_EQ(cCapturedReports::Reports().size(), 1u);
    const std::string& report = cCapturedReports::Reports()[0];
    // The head of the report is cut off, so this test depends on the two token lists alone.
    const std::string windows = report.substr(report.find("\n\n Previous"));
    EXPECT_EQ(windows, "\n\n Previous 10 tokens:\n1.00 , 'x' 'b' = 'q' 'c' = 2.00 }\n"
                       "\n\n Following 10 tokens:\n}\n[T]\n{\n'd' = 3.00 'e' = 4.00 }\n");
}

TEST(InfSyntaxErrorReport, SectionsNestOnlySoDeep)
{
    cCapturedReports reports;
    std::string text;
    // Two names more than the limit are written, and no braces are needed because each name nests
    // in the one before. With a limit of 1024, S0 to S1023 open, while S1024 and S1025 are
    // reported and left out.
    for (int i = 0; i < cIASection::kMaxDepth + 2; ++i)
        text += "[S" + std::to_string(i) + "]\r\n";
    text += "A = 1\r\n";
    cInfAnalyzer inf;
    inf.ReadImage("deep.inf", CString(text.data(), int(text.size())));
    cIASection* section = inf.GetRoot();
    int depth = 0;
    while (section->GetSectionCount() > 0)
    {
        section = section->GetSectionAt(0);
        ++depth;
    }
    EXPECT_EQ(depth, cIASection::kMaxDepth);
    // The item after the refused names still lands in the deepest section that was opened.
    EXPECT_EQ(section->GetItem("A")->GetNumber(0), 1.0f);
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"Sections nested too deep: S1024",
                                                           "Sections nested too deep: S1025"}));
    // The binary form holds the deepest tree the readers allow, and no deeper.
    cInfAnalyzer back;
    back.ReadImage("deep.inf", inf.WriteBinary("deep.inf"));
    EXPECT_TRUE(back.IsEqual(inf));
    // AddSection goes past the limit that the text reader keeps, so WriteBinary needs its own
    // check and has to throw.
    section->AddSection("Deeper");
    EXPECT_THROW(inf.WriteBinary("deep.inf"), cFileException);
}

// The first brace and the one after the end of S are each reported and skipped. C then belongs to
// the root again, and the dump shows it before S because items come first.
TEST(InfSyntaxErrorReport, ParsingGoesOnWhenTheSinkReturns)
{
    cCapturedReports reports;
    EXPECT_EQ(ParseDump("}\r\nA = 1\r\n[S]\r\n{\r\nB = 2\r\n}\r\n}\r\nC = 3\r\n"), "A(1) C(3) [S]{B(2)}");
    EXPECT_EQ(cCapturedReports::Reports().size(), 2u);

    cCapturedReports::Reports().clear();
    // The number of reports is capped, but the skipping is not: A is still read after 500 stray
    // braces.
    EXPECT_EQ(ParseDump(std::string(500, '}') + "A = 1\r\n"), "A(1)");
    EXPECT_EQ(cCapturedReports::Reports().size(), size_t(cInfTokenizer::kMaxReports));
}

// Each test gets its own data tree and captures the reports, so an expected syntax error neither
// ends the program nor reaches another sink.
class InfFiles : public testing::Test
{
protected:
    cInfDataTree m_Tree;
    cCapturedReports m_Reports;
};

TEST_F(InfFiles, CharacterDumpReplacesATextFileInTheCurrentFolder)
{
    m_Tree.Write("Inf/a.txt", "an older and longer dump");
    cPathResolver::Instance().SetCurrentFolder("inf");
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The old dump has 24 characters against these 11, so leftovers would show if the file were
    // not cut.
    const std::string buffer("x = 1\r\n\0[S]", 11);
    DumpCharacterBuffer(buffer.data(), int(buffer.size()));
    EXPECT_EQ(m_Tree.Read("Inf/a.txt"), buffer);
    EXPECT_THROW(DumpCharacterBuffer(buffer.data(), 0), cFileException);
    cPathResolver::Instance().SetCurrentFolder("");
}

// Names resolve from the folder of the file being loaded, not from the current folder inf/, and
// match in any case: part.inf finds Part.inf. The included items take the place of their
// directive, hence L before C. The file name is kept as the caller gave it.
TEST_F(InfFiles, LoadsFromTheFileFolderAndRestoresTheCurrentFolder)
{
    m_Tree.Write("Inf/Sub/Main.inf", "A = 1\r\n#include \"part.inf\"\r\nC = 3\r\n");
    m_Tree.Write("Inf/Sub/Part.inf", "B = 2\r\n#include \"more/last.inf\"\r\n");
    m_Tree.Write("Inf/Sub/more/last.inf", "L = 9");
    cPathResolver::Instance().SetCurrentFolder("inf");

    cInfAnalyzer inf("sub/main.inf", true);
    EXPECT_EQ(DumpSection(*inf.GetRoot()), "A(1) B(2) L(9) C(3)");
    EXPECT_EQ(inf.GetFileName(), "sub/main.inf");
    EXPECT_EQ(cPathResolver::Instance().GetCurrentFolder(), "inf/");
    EXPECT_TRUE(cCapturedReports::Reports().empty());
}

// A full path from the caller may leave the data tree, but a name read from a file may not climb
// out of that file's folder, even though ../shared.inf exists here.
TEST_F(InfFiles, AFileChosenOutsideTheDataTreeLoadsWithItsIncludesFromItsOwnFolder)
{
    const cTempTree outside;
    outside.Write("Levels/Hills.world", "A = 1\r\n#include \"part.inf\"\r\n");
    outside.Write("Levels/part.inf", "B = 2\r\n");
    outside.Write("Levels/climbing.world", "#include \"../shared.inf\"\r\n");
    outside.Write("shared.inf", "C = 3\r\n");
    cPathResolver::Instance().SetCurrentFolder("inf");

    cInfAnalyzer inf((outside.Root() / "levels/hills.world").string().c_str(), true);
    EXPECT_EQ(DumpSection(*inf.GetRoot()), "A(1) B(2)");
    EXPECT_TRUE(cCapturedReports::Reports().empty()) << cCapturedReports::Reports()[0];
    EXPECT_EQ(cPathResolver::Instance().GetCurrentFolder(), "inf/");
    EXPECT_THROW(cInfAnalyzer((outside.Root() / "Levels/climbing.world").string().c_str(), true), cFileException)
        << "names read from the file stay below its folder";
    // The current folder has to come back after a failed load too, or later relative names would
    // resolve from the wrong place.
    EXPECT_EQ(cPathResolver::Instance().GetCurrentFolder(), "inf/");
    cPathResolver::Instance().SetCurrentFolder("");
}

// The tokenizer must add no blank or line end after an included file: Long and the Name that
// follows the directive's closing quote join into one key.
TEST_F(InfFiles, IncludedFileContinuesTheIncludingText)
{
    // The included text ends inside a word that the including text finishes.
    m_Tree.Write("main.inf", "#include \"a.inf\"Name = 1\r\n");
    m_Tree.Write("a.inf", "Long");
    cInfAnalyzer inf("main.inf", true);
    EXPECT_EQ(DumpSection(*inf.GetRoot()), "LongName(1)");
}

// Defines work in both directions across an include: W is set before a.inf and used inside it,
// while H is set inside and used after it.
TEST_F(InfFiles, DefinesReachIntoIncludedFiles)
{
    m_Tree.Write("main.inf", "#define W 640\r\n#include \"a.inf\"\r\nB = H\r\n");
    m_Tree.Write("a.inf", "#define H 480\r\nA = W\r\n");
    cInfAnalyzer inf("main.inf", true);
    EXPECT_EQ(DumpSection(*inf.GetRoot()), "A(640) B(480)");
}

// The open file is recognised in any case, and the report gives the name as the directive wrote
// it. Only that include is dropped; both files are read on to their ends.
TEST_F(InfFiles, SelfIncludeIsAnErrorAndIsLeftOut)
{
    m_Tree.Write("main.inf", "A = 1\r\n#include \"b.inf\"\r\nC = 3\r\n");
    m_Tree.Write("b.inf", "B = 2\r\n#include \"MAIN.INF\"");
    cInfAnalyzer inf("main.inf", true);
    EXPECT_EQ(DumpSection(*inf.GetRoot()), "A(1) B(2) C(3)");
    EXPECT_EQ(m_Reports.Messages(), std::vector<std::string>{"#include of a file that is already being read: MAIN.INF"});
}

// The top file counts as the first level. With a limit of 32, f0 to f31 are read and give one item
// each, and f32 is refused. The chain of 40 files is longer than that, so its missing last target
// is not reached.
TEST_F(InfFiles, IncludeDepthIsBounded)
{
    for (int i = 0; i < 40; ++i)
        m_Tree.Write("f" + std::to_string(i) + ".inf",
                     "V" + std::to_string(i) + " = " + std::to_string(i) + "\r\n#include \"f" + std::to_string(i + 1) + ".inf\"\r\n");
    cInfAnalyzer inf("f0.inf", true);
    EXPECT_EQ(inf.GetRoot()->GetItemCount(), cInfTokenizer::kMaxIncludeDepth);
    EXPECT_EQ(m_Reports.Messages(), std::vector<std::string>{"#include nested too deep: f32.inf"});
}

TEST_F(InfFiles, IncludeCountIsBounded)
{
    std::string text;
    // The loop runs once more than the limit allows. Repeating one.inf is no self-include, because
    // each reading has ended before the next begins.
    for (int i = 0; i <= cInfTokenizer::kMaxIncludes; ++i)
        text += "#include \"one.inf\"\r\n";
    m_Tree.Write("many.inf", text);
    m_Tree.Write("one.inf", "V = 1\r\n");
    cInfAnalyzer inf("many.inf", true);
    EXPECT_EQ(inf.GetRoot()->GetItemCount(), cInfTokenizer::kMaxIncludes);
    EXPECT_EQ(m_Reports.Messages(), std::vector<std::string>{"Too many #include directives: one.inf"});
}

TEST_F(InfFiles, EndlessDefineIsBounded)
{
    m_Tree.Write("main.inf", "#define A B\r\n#define B A\r\nX = A\r\nY = 2\r\n");
    cInfAnalyzer inf("main.inf", true);
    // A and B replace each other until the limit is reached; the name left at that moment becomes
    // a plain word, and Y is read as usual.
    EXPECT_EQ(m_Reports.Messages(), std::vector<std::string>{"Too many #define substitutions, the rest are left out: A"});
    EXPECT_EQ(DumpSection(*inf.GetRoot()), "X('A') Y(2)");

    // A value that starts with its own name nests deeper with every
    // substitution; one that ends with it repeats until the total runs out.
    struct cCase
    {
        const char* define;
        int values;
    };
    // Each substitution adds one value, so the count is the limit plus one. With "A, 1" two
    // substitutions make A, 1, 1, with A still in front and nested deeper. With "1, A" they make
    // 1, 1, A, where each 1 is read before the next substitution, so the depth limit does not stop
    // it and the total does.
    const cCase cases[] = {{"A, 1", cInfTokenizer::kMaxSubstitutionDepth + 1},
                           {"1, A", cInfTokenizer::kMaxSubstitutionsInPlace + 1}};
    for (const cCase& c : cases)
    {
        cCapturedReports::Reports().clear();
        m_Tree.Write("nested.inf", std::string("#define A ") + c.define + "\r\nV = A\r\nW = 2\r\n");
        cInfAnalyzer nested("nested.inf", true);
        EXPECT_EQ(m_Reports.Messages(), std::vector<std::string>{"Too many #define substitutions, the rest are left out: A"});
        EXPECT_EQ(nested.GetRoot()->GetItem("V")->GetValueCount(), c.values);
        EXPECT_EQ(nested.GetRoot()->GetItem("W")->GetNumber(0), 2.0f);
    }
}

// The total is counted for one place in the text and not for the whole file. Ten lines more than
// the limit, with one substitution each, must pass without a report.
TEST_F(InfFiles, ManySubstitutionsAlongTheFileAreFine)
{
    std::string text = "#define V 1\r\n";
    for (int i = 0; i < cInfTokenizer::kMaxSubstitutionsInPlace + 10; ++i)
        text += "A = V\r\n";
    m_Tree.Write("many.inf", text);
    cInfAnalyzer inf("many.inf", true);
    EXPECT_EQ(inf.GetRoot()->GetItemCount(), cInfTokenizer::kMaxSubstitutionsInPlace + 10);
    EXPECT_TRUE(cCapturedReports::Reports().empty());
}

// A name that climbs out and an absolute one both fail as files that cannot be opened. The current
// folder is empty again afterwards, although the first load started in inf/.
TEST_F(InfFiles, IncludeNamesStayInsideTheDataTree)
{
    m_Tree.Write("inf/main.inf", "#include \"../../secret.inf\"\r\n");
    m_Tree.Write("abs.inf", "#include \"/etc/passwd\"\r\n");
    EXPECT_THROW(cInfAnalyzer("inf/main.inf", true), cFileOpenException);
    EXPECT_THROW(cInfAnalyzer("abs.inf", true), cFileOpenException);
    EXPECT_EQ(cPathResolver::Instance().GetCurrentFolder(), "");
}

// An empty file is an error just like a missing one, whether it is loaded directly or through an
// include.
TEST_F(InfFiles, EmptyOrMissingFilesAreFileErrors)
{
    m_Tree.Write("empty.inf", "");
    m_Tree.Write("main.inf", "#include \"empty.inf\"\r\n");
    m_Tree.Write("missing.inf", "#include \"nothere.inf\"\r\n");
    EXPECT_THROW(cInfAnalyzer("empty.inf", true), cFileException);
    EXPECT_THROW(cInfAnalyzer("main.inf", true), cFileException);
    EXPECT_THROW(cInfAnalyzer("missing.inf", true), cFileException);
    EXPECT_THROW(cInfAnalyzer("nothere.inf", true), cFileException);
}

// When the folder in the name does not exist, the report goes out and the file is looked for in
// the current folder instead, where x.inf does exist.
TEST_F(InfFiles, MissingFolderIsReportedAndLoadingGoesOn)
{
    m_Tree.Write("x.inf", "A = 1\r\n");
    cInfAnalyzer inf("nofolder/x.inf", true);
    EXPECT_EQ(DumpSection(*inf.GetRoot()), "A(1)");
    ASSERT_EQ(cCapturedReports::Reports().size(), 1u);
    EXPECT_EQ(cCapturedReports::Reports()[0],
              "Assertion failed at line 222\nIn file \\Projects\\Vantrel\\Source\\Common\\System\\InfAnalyzer\\InfAnalyzer"
              "\n\nA nofolder/x.inf-nak kell egy nofolder path-t, de nincs ilyen!");
}

// Read whole, a file's syntax error is its own error, thrown with the first
// report for its reader's handler; nothing reaches the sink, and an outer
// catcher counts none of it.
TEST_F(InfFiles, ReadWholeASyntaxErrorIsTheFilesErrorWithItsFirstReport)
{
    m_Tree.Write("dir/good.inf", "A = 1\r\n");
    m_Tree.Write("dir/bad.inf", "A = 1\r\n=\r\n,\r\n");
    const cInfErrorCatcher outer;
    EXPECT_EQ(DumpSection(*ParseWholeInf("dir/good.inf")->GetRoot()), "A(1)");
    // This stays empty if nothing is thrown, and the prefix check below then fails, so a missing
    // exception cannot pass unnoticed.
    std::string raised;
    try
    {
        ParseWholeInf("dir/bad.inf");
    }
    catch (const cFileException& error)
    {
        EXPECT_EQ(std::string(error.GetFileName().GetString()), "dir/bad.inf");
        raised = error.GetMessage().GetString();
    }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(raised.rfind("File Error: dir/bad.inf\nDetail: ", 0), 0u) << raised;
    EXPECT_NE(raised.find("Error in inf file: bad.inf\nEgyenlosegjel rossz helyen!"), std::string::npos) << raised;
    EXPECT_EQ(raised.find("Vesszo"), std::string::npos) << "the first report only: " << raised;
    // The catcher inside ParseWholeInf takes the errors, so this outer one, though alive the whole
    // time, must still count 0.
    EXPECT_EQ(outer.GetCount(), 0);
    EXPECT_TRUE(cCapturedReports::Reports().empty());
}

// The mistake is in bad.inf, yet the report names main.inf, the file the analyzer was opened with,
// and leaves out its folder.
TEST_F(InfFiles, ErrorReportNamesTheTopLevelFile)
{
    m_Tree.Write("dir/main.inf", "#include \"bad.inf\"\r\n");
    m_Tree.Write("dir/bad.inf", "=\r\n");
    cInfAnalyzer inf("dir/main.inf", true);
    ASSERT_EQ(cCapturedReports::Reports().size(), 1u);
    EXPECT_NE(cCapturedReports::Reports()[0].find("Error in inf file: main.inf\n"), std::string::npos);
}
} // namespace
