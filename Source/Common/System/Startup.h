// The start-up pass: everything global that the program builds before the
// application object starts, in one explicit order, and its end at exit.
//
// Static initialisation only collects the steps; nothing of the game is built
// by it, because C++ leaves the order of static constructors in different
// files unspecified. The application calls RunStartupRegistration first
// thing, which runs the steps stage by stage, and RunExitSequence last (it is
// also registered to run at process exit), which runs the exit clean-up list
// of the singletons and then the steps' teardowns in reverse order.
//
// A subsystem adds its global in one line beside its definition:
//
//     // SpeechManager.cpp
//     STARTUP_STEP(kStartupSpeechKeys, "speech type keys", &BuildSpeechKeys, &FreeSpeechKeys);
//
// Every reflected class is forced by its IMPLEMENT_CLASS line (Class.h);
// nothing else is needed for it.
#pragma once

// The stages, in run order. The numbers leave room between them; steps of one
// stage must not depend on each other, since their order within the stage is
// that of static initialisation.
enum eStartupStage : int
{
    kStartupSoundEngine = 600,    // the sound engine object (its lock; no device, no thread)
    kStartupProgramVersion = 700, // the version record the log channels print
    kStartupLogChannels = 800,    // the twelve channels' switches from inf/program.inf
    kStartupMessageLog = 900,     // the message log; the directory finder's tags
    kStartupConstantTables = 1400, // texts and tables indexed by type codes
    kStartupTimerServers = 1700,  // the game clock, after the visual timer server
    kStartupTagLists = 1800,      // the light kind test's tag lists
    kStartupNameTables = 3000,    // AI command names, speech type keys and the like
    kStartupMetaclasses = 4000,   // every reflected class, after every global it may read
};

class cStartupStep
{
public:
    using tFunction = void (*)();

    // Links the step into the program's list; `teardown` may be null.
    cStartupStep(int stage, const char* name, tFunction build, tFunction teardown);
    cStartupStep(const cStartupStep&) = delete;
    cStartupStep& operator=(const cStartupStep&) = delete;

    int GetStage() const { return m_Stage; }
    const char* GetName() const { return m_Name; }
    const cStartupStep* GetNext() const { return m_Next; }

    // Every step linked so far, newest first.
    static const cStartupStep* GetFirst();

private:
    friend void RunStartupRegistration();
    friend void RunExitSequence();

    int m_Stage;
    const char* m_Name;
    tFunction m_Build;
    tFunction m_Teardown;
    const cStartupStep* m_Next;
};

#define STARTUP_CONCAT_INNER(a, b) a##b
#define STARTUP_CONCAT(a, b) STARTUP_CONCAT_INNER(a, b)

// One step of the pass, defined at namespace scope beside what it builds.
#define STARTUP_STEP(stage, name, build, teardown)                                                                     \
    static const cStartupStep STARTUP_CONCAT(s_StartupStep, __COUNTER__)(stage, name, build, teardown)

// Runs every step in stage order, once; later calls do nothing. Registers
// RunExitSequence to run at process exit.
void RunStartupRegistration();
bool IsStartupRegistrationDone();

// The exit clean-up list (newest first), then the teardowns of the steps that
// ran, last built first. Runs once; later calls do nothing.
void RunExitSequence();
