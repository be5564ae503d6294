// The console's commands: one stateless class per keyword, each printing
// its help line and running on the tokens of a command line (token 0 is the
// keyword as typed). They print through the console window they run in.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <vector>

class cConsoleWindow;

// A command line's words as SplitCommandLine gives them.
using tConsoleTokens = tArray<CString>;

class cConsoleCommand
{
public:
    virtual ~cConsoleCommand() = default;
    virtual const char* GetKeyword() const = 0;
    virtual const char* GetHelp() const = 0;
    void PrintHelp(cConsoleWindow& console) const;
    virtual void Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const = 0;
};

// The commands in matching order.
const std::vector<const cConsoleCommand*>& ConsoleCommands();

#define VANTREL_CONSOLE_COMMAND(name)                                                                                  \
    class name : public cConsoleCommand                                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        const char* GetKeyword() const override;                                                                       \
        const char* GetHelp() const override;                                                                          \
        void Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const override;                           \
    }

VANTREL_CONSOLE_COMMAND(cConsolePrint);
VANTREL_CONSOLE_COMMAND(cConsoleClear);
VANTREL_CONSOLE_COMMAND(cConsoleSave);
VANTREL_CONSOLE_COMMAND(cConsoleEventExecute);
VANTREL_CONSOLE_COMMAND(cConsoleEventEvaluate);
VANTREL_CONSOLE_COMMAND(cConsoleVariablePrint);
VANTREL_CONSOLE_COMMAND(cConsoleVariablePrintAll);
VANTREL_CONSOLE_COMMAND(cConsoleVariableSet);
VANTREL_CONSOLE_COMMAND(cConsoleEntityInfo);
VANTREL_CONSOLE_COMMAND(cConsoleLineOfSight);
VANTREL_CONSOLE_COMMAND(cConsoleDisplayMessage);

#undef VANTREL_CONSOLE_COMMAND
