/*
 * Checks the text and kind that each exception type carries, which handlers catch it, and how an
 * exception is shown in a message box. The table test reads everything through the root type, and
 * the catch tests then throw single types to establish which belong to the family. The message box
 * test swaps in its own handler, so no window opens, and puts the former one back.
 */
#include "Common/System/Exception.h"

#include "Platform/Framework/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

TEST(Exception, EachMemberCarriesItsMessageAndKind)
{
    struct cCase
    {
        const char* name;
        // Held by value as the root type, so the derived part of each exception is cut off.
        // Message and kind therefore have to be stored in cException itself and survive the copy.
        cException exception;
        const char* message;
        const char* kind;
    };
    // Several types build their message from the arguments: a file error joins name and detail on
    // two lines. cFileOpenException keeps the kind of cFileException, so the kind does not tell
    // the two apart.
    const cCase cases[] = {
        {"root", cException("cIndexBuffer: Error in Lock operation!", kSimpleExceptionKind),
         "cIndexBuffer: Error in Lock operation!", "Simple Exception"},
        {"root empty", cException(), "", ""},
        {"file", cFileException(0, "inf/a.inf", "No such file or directory"),
         "File Error: inf/a.inf\nDetail: No such file or directory", "FileException"},
        {"file open", cFileOpenException(0, "x.dat", "denied"), "File Error: x.dat\nDetail: denied", "FileException"},
        {"file not found", cFileNotFoundException("Inf\\Gamelogic\\UnitXPTable.inf"),
         "Inf\\Gamelogic\\UnitXPTable.inf", "Simple Exception"},
        {"class not found", cClassNotFoundException("cTank"), "Couldn't find class cTank", "Simple Exception"},
        {"item not found", cItemNotFoundException("Tank"), "Item 'Tank' not found int HashMap", ""},
        {"key not found", cKeyNotFoundException("2"), "Key '2' not found int HashMap", ""},
        {"column not found", cColumnNotFoundException("Name"), "Name", "Simple Exception"},
        {"log", cLogException("Effect not found: Boom"), "Effect not found: Boom", ""},
        {"tga", cTgaException("bad header"), "bad header", "TGAException"},
        {"dds", cDDSException("bad magic"), "bad magic", "DDSException"},
        {"user error", cUserError("The file is read-only"), "The file is read-only", "Simple Exception"},
        {"script break", cESBreakException(), "", ""},
    };
    for (const cCase& c : cases)
    {
        EXPECT_EQ(std::string(c.exception.GetMessage()), c.message) << c.name;
        EXPECT_EQ(std::string(c.exception.GetKind()), c.kind) << c.name;
    }
}

TEST(Exception, FileExceptionKeepsCodeAndFileName)
{
    const cFileException e(0, "inf/a.inf", "No such file or directory");
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_EQ(std::string(e.GetFileName()), "inf/a.inf");
}

TEST(Exception, FileOpenIsCaughtAsFileExceptionAndAsRoot)
{
    try
    {
        throw cFileOpenException(0, "a", "b");
    }
    catch (const cFileException& e)
    {
        EXPECT_EQ(std::string(e.GetKind()), "FileException");
    }

    try
    {
        throw cFileOpenException(0, "a", "b");
    }
    catch (const cException& e)
    {
        // Catching by reference keeps the thrown object whole, so its exact type can still be
        // recovered from the root.
        EXPECT_NE(dynamic_cast<const cFileOpenException*>(&e), nullptr);
    }
}

TEST(Exception, LogExceptionCaughtAsRootKeepsItsMessage)
{
    try
    {
        throw cLogException("missing transform");
    }
    catch (const cException& e)
    {
        EXPECT_EQ(std::string(e.GetMessage()), "missing transform");
    }
}

// cSyntaxError does not derive from cException, so the inner handler must let it through to the
// outer one. Deriving it from the root would let general handlers swallow it.
TEST(Exception, SyntaxErrorPassesAHandlerOfTheFamily)
{
    bool caughtByFamily = false;
    bool caughtOutside = false;
    try
    {
        try
        {
            throw cSyntaxError("ERROR box text");
        }
        catch (const cException&)
        {
            caughtByFamily = true;
        }
    }
    catch (const cSyntaxError& e)
    {
        caughtOutside = std::string(e.GetMessage()) == "ERROR box text";
    }
    EXPECT_FALSE(caughtByFamily);
    EXPECT_TRUE(caughtOutside);
}

TEST(Exception, ShowExceptionBoxShowsTheMessageWithOk)
{
    std::string seen;
    // Starts at a value other than MB_OK, which is 0, so a handler that never ran cannot pass the
    // check.
    unsigned seenType = 0xFFFF;
    // The handler refers to local variables, so it must be removed before the test returns.
    tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned type) {
        seen = std::string(caption) + "|" + text;
        seenType = type;
        return IDOK;
    });
    ShowExceptionBox(cException("Something broke", kSimpleExceptionKind), "Exception caught");
    SetMessageBoxHandler(previous);
    EXPECT_EQ(seen, "Exception caught|Something broke");
    EXPECT_EQ(seenType, unsigned(MB_OK));
}
