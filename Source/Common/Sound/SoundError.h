// The audio engine's one way of reporting a failure: the "Sound System Error"
// box, then a Yes/No choice between going on (Yes) and ending the process
// with exit code -1 (No). DirectSound result codes are turned into their
// texts by CheckSoundResult.
#pragma once

#include "Platform/DirectSound/DirectSound.h"

// Passed to every report; carries no data.
class cSoundErrorReporter
{
};

// Longest report text, the line feed included; longer texts are cut.
inline constexpr int kSoundErrorTextSize = 256;
inline constexpr const char* kSoundErrorCaption = "Sound System Error";
inline constexpr const char* kSoundErrorChoiceCaption = "Choose an option";
inline constexpr const char* kSoundErrorChoiceText = "Press YES to debug, NO to quit";
inline constexpr int kSoundErrorExitCode = -1;

// The text of a result code; empty for every code without one.
const char* GetSoundResultText(HRESULT result);

// Formats the text printf-style (cut to fit), shows it and asks; returns only
// when the user chose to go on.
void SoundError(const cSoundErrorReporter& reporter, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same for a fault met again and again (the music tries a song that does
// not open anew every 33 ms): each text shows once in a run of the program.
// Main thread only.
void SoundErrorOnce(const cSoundErrorReporter& reporter, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Reports raised on the streaming thread are not shown there: a box would
// stop the refills of every sound while it waits, and the process may only
// be ended from the main thread. They wait, in order, until the main thread
// shows them with ShowDeferredSoundErrors (once per frame), with the same
// texts and the same Yes/No choice.
void MarkSoundStreamingThread(bool streaming);
void ShowDeferredSoundErrors();
int GetDeferredSoundErrorCount();

// Reports any result other than 0 and 1 with its text when `show` is set.
void CheckSoundResult(HRESULT result, const cSoundErrorReporter& reporter, bool show = true);

// The report text as SoundError builds it (tests and logs).
void FormatSoundErrorText(char (&text)[kSoundErrorTextSize], const char* format, ...)
    __attribute__((format(printf, 2, 3)));
