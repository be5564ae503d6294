// Message boxes: the one way the program asks the user a question or shows
// an error outside its own GUI.
//
// Without a GUI (tests, batch runs) the text goes to stderr and the answer is
// the box's default button. The application installs a handler that shows a
// real dialog; tests install one that answers as a user would.
#pragma once

#include <functional>

// Button sets and flags, with the values the program's code is written against.
enum : unsigned
{
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};

// Answers.
enum : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

using tMessageBoxHandler = std::function<int(const char* text, const char* caption, unsigned type)>;

// Shows the box and returns the button pressed.
int MessageBox(const char* text, const char* caption, unsigned type);

// Replaces the handler; an empty handler restores the stderr default.
// Returns the previous one so a test can put it back.
tMessageBoxHandler SetMessageBoxHandler(tMessageBoxHandler handler);

// The answer a box of this type gives when nobody is there to press a button.
int DefaultMessageBoxAnswer(unsigned type);
