// The start-up pass: everything global that the program builds before the
// application object starts, in one explicit order, and its end at exit.
//
// Static initialisation builds only the log channels and the timer servers
// (ProgramGlobals.cpp, one file, so their order is fixed) and collects the
// steps; everything else waits for the pass, because C++ leaves the order of
// static constructors in different files unspecified. The application calls RunStartupRegistration first
// thing, which runs the steps stage by stage, and RunExitSequence last (it is
// also registered to run at process exit), which runs the exit clean-up list
// of the singletons and then the steps' teardowns in reverse order.
//
// A subsystem adds its global in one line beside its definition:
//
//     // NetCommandManager.cpp
//     STARTUP_STEP(kStartupGameParameters, "network commands", &CreateNetCommands, &DeleteNetCommands);
//
// Every reflected class is forced by its IMPLEMENT_CLASS line (Class.h);
// nothing else is needed for it.
#pragma once

// The stages, in run order: the program's global constructions in their
// order. The numbers leave room between them; steps of one
// stage must not depend on each other, since their order within the stage is
// that of static initialisation. Of the order, the program relies on the
// version before the channels, the channels before everything that logs, and
// the visual timer server before anything reads the game clock.
enum eStartupStage : int
{
    kStartupIntroMovie = 100,         // the intro-movie player
    kStartupMovementList = 200,       // the movement-list description
    kStartupEditorLayoutRules = 300,  // the resizable dialogs' layout rules
    kStartupGraphics = 400,           // the graphics layer's tables, lists and font factory
    kStartupMpegTables = 500,         // the MPEG audio decoder's constant tables
    kStartupSoundEngine = 600,        // the sound engine object (its lock; no device, no thread)
    kStartupProgramVersion = 700,     // the version record the log channels print
    kStartupLogChannels = 800,        // the twelve channels' switches from inf/program.inf
    kStartupMessageLog = 900,         // the message log, the prime table, the image cache
    kStartupGraphCreators = 1000,     // the key-frame graph view's data creators
    kStartupEditorControlRules = 1100, // the editor dialogs' control layout rules
    kStartupGuiTags = 1200,           // the GUI controls' tag lists
    kStartupEffects = 1300,           // the effects' arrays
    kStartupPropertyTypeNames = 1400, // the property type names
    kStartupMultiplayerFile = 1500,   // the multiplayer settings file name
    kStartupMatrices = 1600,          // the identity and zero matrices
    kStartupTimerServers = 1700,      // the game clock, after the visual timer server
    kStartupTagLists = 1800,          // the root's and the event callbacks' tag lists
    kStartupScene = 1900,             // the 3D scene engine's globals
    kStartupInput = 2000,             // the input state and the mission objective description
    kStartupScriptTexts = 2100,       // the script functions' texts, the editor's array
    kStartupEntityConstants = 2200,   // the entities' constants and descriptions
    kStartupSquadGoalNames = 2300,    // the squad goals' script names
    kStartupHelicopterEffects = 2400, // the helicopter effect names
    kStartupEntityEvents = 2500,      // the entity event description
    kStartupApplication = 2600,       // the application object
    kStartupGameParameters = 2700,    // prototype description, game parameters, network commands
    kStartupScriptDescriptions = 2800, // the event descriptions, the sound sub-effect map
    kStartupSightArrays = 2900,       // line-of-sight, folder list, AI and speech arrays
    kStartupSpeechKeys = 3000,        // the speech type keys
    kStartupLanguage = 3100,          // the current language name
    kStartupSkills = 3200,            // the skills description
    kStartupCommandNames = 3300,      // the AI command type names
    kStartupMetaclasses = 4000,       // every reflected class, after every global it may read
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
