// Faults in the designer's data met where the code reads it: a global
// parameter, a file or a name that is not there. They are raised like any
// other error, so that a typo does not change the game in silence: a level
// whose unit names a squad nobody placed does not load, and a time missing
// from the parameters shows the shell's box at the end of the frame.
//
// The editor form is the exception. There a raised error could cost the
// designer the level in hand (the shell's box for it offers to end the
// program; a load that fails leaves him without the level he came to mend),
// so each fault is told once in a "Vantrel" box and the code goes on with
// what it has. The handler of the fault decides what that is:
//
//     catch (const cItemNotFoundException& missing)
//     {
//         cDataErrors::PassOn(missing); // raised again, or told once
//         return kDefaultMs;
//     }
#pragma once

#include "Platform/Framework/String.h"

class cException;

class cDataErrors
{
public:
    // The game object's start: whether the program runs in the editor form.
    // Faults met before stay met: a start retried after the shell's box tells
    // none of the faults again that the failed one told.
    static void Start(bool editorForm);
    static bool IsEditorForm();
    // A new run of the program in the same process, as each case of the
    // tests is: every fault may be told again, and every warning box shows
    // again.
    static void NewRun();

    // A fault the caller finds itself: raises the error; in the editor form
    // tells it once instead and returns.
    template <class tError>
    static void Raise(const tError& error)
    {
        if (!IsEditorForm())
            throw error;
        TellOnce(error);
    }
    // The same for work done every frame or tick, which would meet the same
    // fault each time: raised or told at its first meeting only; after it
    // the caller goes on without a word, in either form.
    template <class tError>
    static void RaiseOnce(const tError& error)
    {
        if (IsEditorForm())
            TellOnce(error);
        else if (FirstMeeting(error.GetMessage()))
            throw error;
    }
    // Only from inside a handler of `error`: the same for an error raised
    // further down, which goes on as the very object, its class kept.
    static void PassOn(const cException& error);
    // The same for an error met reading the file `fileName`, as a file error
    // naming the file when it is not one already (a column lookup, a picture
    // or model reader says no file).
    static void PassOnNamingFile(const cException& error, const CString& fileName);
    // The same for work done every frame or tick, which would meet the same
    // fault each time: after its first meeting the caller goes on without a
    // word, in either form.
    static void PassOnOnce(const cException& error);
    // The two together: an error met reading `fileName`, as a file error
    // naming it, raised or told at its first meeting only.
    static void PassOnOnceNamingFile(const cException& error, const CString& fileName);
    // The same as PassOnOnce for a handler above the helpers here (a script
    // event's run), its meetings counted apart under `handler`: an error a
    // helper further down raised at its own first meeting goes on through
    // it, and one raised at every meeting goes on once.
    static void PassOnOnceAbove(const cException& error, const char* handler);

    // A fault of the data that the error channel reports, whose box ends
    // the program: in the editor form the warning channel writes the line
    // instead, its box shown once in the run, and the caller goes on.
    static void Report(const char* line);

    // For a fault told in a box of its own rather than raised (the sound
    // system's report): true only the first time the run meets its text.
    static bool FirstMeeting(const char* fault);

private:
    static void TellOnce(const cException& error);
};
