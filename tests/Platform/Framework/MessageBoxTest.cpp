/*
 * Checks which button a message box reports when nobody can click it. Without a handler the answer
 * follows from the default button in the type flags; with one, it is what the handler returns.
 */
#include "Platform/Framework/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageBox, WithoutAUserTheDefaultButtonAnswers)
{
    struct cCase
    {
        unsigned type;
        int answer;
    };
    const cCase cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(MessageBox("text", "caption", c.type), c.answer) << std::hex << c.type;
}

TEST(MessageBox, AnInstalledHandlerSeesTheBoxAndAnswers)
{
    std::string seen;
    tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned type) {
        seen = std::string(caption) + ":" + text + ":" + std::to_string(type);
        return IDNO;
    });
    EXPECT_EQ(MessageBox("Generate exception?", "ERROR", MB_YESNO), IDNO);
    // MB_YESNO is 4, hence the number at the end.
    EXPECT_EQ(seen, "ERROR:Generate exception?:4");
    // The handler refers to the local string, so it must be gone before the test returns.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(MessageBox("x", "y", MB_YESNO), IDYES);
}
