/*
 * Implements the console's commands and builds the list that offers them. A command holds no data:
 * it receives the split command line and the console window, prints its output there, and reaches
 * the game through the console's GetGame, which may be null. Commands that take a fixed number of
 * words count them first, keyword included, and answer a wrong count with their help line. Saving
 * the log is the one command that deals with a file, and it turns a failure into a line of the
 * log.
 */
#include "Editor/Windows/ConsoleCommands.h"

#include "Common/System/DecimalNumber.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Editor/Windows/ConsoleGame.h"
#include "Editor/Windows/ConsoleWindow.h"

#include <cmath>

namespace
{
// The keyword and four coordinates.
constexpr int kLineOfSightTokens = 5;
// A saved line ends in a lone carriage return, with no line feed.
constexpr char kSavedLineEnd = '\r';

// Reads the number as the C library does (a trailing comma ends it); false
// for text that gives no finite number.
bool ReadCoordinate(const CString& token, float& value)
{
    const char* text = token.GetString();
    // An end that has not moved from the start means there is no number. On each false return
    // `value` keeps what it had.
    if (SkipDecimalDouble(text) == text)
        return false;
    const double number = ReadDecimalDouble(text);
    // The limit lies below the largest float, about 3.4e38, so the cast below cannot overflow:
    // 1e38 passes, while 1e39 is refused although it is a finite double.
    if (!std::isfinite(number) || std::fabs(number) > 3.0e38)
        return false;
    value = static_cast<float>(number);
    return true;
}

// Catches nothing itself: a cException passes to cConsoleSave::Execute. The explicit Close comes
// before the return, so the success message is printed after the file is closed.
void SaveLog(const CString& name, const std::vector<CString>& lines)
{
    cFile file(name, kFileWrite);
    for (const CString& line : lines)
    {
        file.Write(line.GetString(), line.GetLength());
        file.Write(&kSavedLineEnd, 1);
    }
    file.Close();
}
} // namespace

void cConsoleCommand::PrintHelp(cConsoleWindow& console) const { console.Print(GetHelp()); }

const std::vector<const cConsoleCommand*>& ConsoleCommands()
{
    // The commands are built on the first call and live until the program ends, so the pointers in
    // the list stay valid. A new command needs both an object here and an entry in the list, at
    // the place where it should be matched.
    static const cConsolePrint print;
    static const cConsoleClear clear;
    static const cConsoleSave save;
    static const cConsoleEventExecute eventExecute;
    static const cConsoleEventEvaluate eventEvaluate;
    static const cConsoleVariablePrint variablePrint;
    static const cConsoleVariablePrintAll variablePrintAll;
    static const cConsoleVariableSet variableSet;
    static const cConsoleEntityInfo entityInfo;
    static const cConsoleLineOfSight lineOfSight;
    static const cConsoleDisplayMessage displayMessage;
    static const std::vector<const cConsoleCommand*> commands = {
        &print,         &clear,      &save,        &eventExecute, &eventEvaluate, &variablePrint,
        &variablePrintAll, &variableSet, &entityInfo, &lineOfSight,  &displayMessage};
    return commands;
}

const char* cConsolePrint::GetKeyword() const { return "Print"; }
const char* cConsolePrint::GetHelp() const { return "Print - Prints the text after the command to the log window."; }
void cConsolePrint::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    CString line;
    // Starts at 1 to leave out the keyword. A space follows every word, the last one too: tokens
    // "Print", "a", "b" give "a b ". The keyword alone prints an empty line.
    for (int i = 1; i < tokens.GetCount(); ++i)
        line += tokens[i] + " ";
    console.Print(line);
}

const char* cConsoleClear::GetKeyword() const { return "Clear"; }
const char* cConsoleClear::GetHelp() const { return "Clear - clears the log window."; }
void cConsoleClear::Execute(const tConsoleTokens&, cConsoleWindow& console) const { console.ClearLog(); }

const char* cConsoleSave::GetKeyword() const { return "Save"; }
const char* cConsoleSave::GetHelp() const { return "Save - saves the console log to a file specified in param1."; }
void cConsoleSave::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    // One word after the keyword is required; further words are ignored.
    if (tokens.GetCount() < 2)
    {
        console.Print("Filename not specified!");
        return;
    }
    try
    {
        // The lines are written before the confirmation is printed, so the file does not contain
        // its own "Log saved" message.
        SaveLog(tokens[1], console.GetLines());
    }
    catch (const cException& exception)
    {
        // The log stays as it was; the user reads why in it.
        console.Print(exception.GetMessage());
        // Leaves before the success message below.
        return;
    }
    console.Print("Log saved to: " + tokens[1] + ".");
}

const char* cConsoleEventExecute::GetKeyword() const { return "evt_exec"; }
const char* cConsoleEventExecute::GetHelp() const
{
    return "evt_exec <name> - executes the specified event's instructions.";
}
void cConsoleEventExecute::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    if (tokens.GetCount() != 2)
        PrintHelp(console);
    else
        console.Print("Event '" + tokens[1] + "' executed.");
}

const char* cConsoleEventEvaluate::GetKeyword() const { return "evt_eval"; }
const char* cConsoleEventEvaluate::GetHelp() const
{
    return "evt_eval <name> - evaluates the specified event's conditions and prints the result.";
}
void cConsoleEventEvaluate::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    if (tokens.GetCount() != 2)
        PrintHelp(console);
}

const char* cConsoleVariablePrint::GetKeyword() const { return "var_print"; }
const char* cConsoleVariablePrint::GetHelp() const
{
    return "var_print <name> - prints the value of the specified variable.";
}
void cConsoleVariablePrint::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    if (tokens.GetCount() != 2)
        PrintHelp(console);
}

const char* cConsoleVariablePrintAll::GetKeyword() const { return "var_printall"; }
const char* cConsoleVariablePrintAll::GetHelp() const { return "var_printall - prints all variables."; }
void cConsoleVariablePrintAll::Execute(const tConsoleTokens&, cConsoleWindow& console) const
{
    console.Print("---------Dumping variables-----------");
}

const char* cConsoleVariableSet::GetKeyword() const { return "var_set"; }
const char* cConsoleVariableSet::GetHelp() const
{
    return "var_set <name> <value> - sets the value of the specified variable.";
}
void cConsoleVariableSet::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    if (tokens.GetCount() != 3)
        PrintHelp(console);
}

const char* cConsoleEntityInfo::GetKeyword() const { return "entity_info"; }
const char* cConsoleEntityInfo::GetHelp() const { return "entity_info <name> - dumps information about entity"; }
void cConsoleEntityInfo::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    if (tokens.GetCount() != 2)
        PrintHelp(console);
    else if (!console.GetGame() || !console.GetGame()->HasEntity(tokens[1]))
        console.Print("Entity '" + tokens[1] + "' not found");
}

const char* cConsoleLineOfSight::GetKeyword() const { return "HasLOS"; }
const char* cConsoleLineOfSight::GetHelp() const { return "HasLOS FromX, FromY, ToX, ToY - Returns the Line Of Sight"; }
void cConsoleLineOfSight::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    tVec3<float> from{}, to{};
    // The count is tested first, so tokens 1 to 4 exist when they are read. Typed as the help line
    // shows, a token such as "10," still reads as 10, because the comma ends the number.
    if (tokens.GetCount() != kLineOfSightTokens || !ReadCoordinate(tokens[1], from.x) ||
        !ReadCoordinate(tokens[2], from.y) || !ReadCoordinate(tokens[3], to.x) || !ReadCoordinate(tokens[4], to.y))
    {
        PrintHelp(console);
        return;
    }
    cConsoleGame* game = console.GetGame();
    // A valid command prints nothing when no game is running.
    if (!game)
        return;
    // The user gives no heights: both ends are put on the ground. A point outside the map gets
    // GroundHeight's -1 and the test still runs.
    from.z = game->GroundHeight(from.x, from.y);
    to.z = game->GroundHeight(to.x, to.y);
    // Two separate questions: the condition asks whether there is an answer at all, and *sees is
    // the answer. Without a sight service nothing is printed, rather than a misleading "no line of
    // sight".
    if (const std::optional<bool> sees = game->HasLineOfSight(from, to))
        console.Print(*sees ? "Has line of sight!" : "Has no line of sight!");
}

const char* cConsoleDisplayMessage::GetKeyword() const { return "DisplayMessage"; }
const char* cConsoleDisplayMessage::GetHelp() const
{
    return "DisplayMessage MSG_ID - Adds a message to the Message Queue of the Game";
}
void cConsoleDisplayMessage::Execute(const tConsoleTokens& tokens, cConsoleWindow& console) const
{
    if (tokens.GetCount() != 2)
        PrintHelp(console);
    else if (cConsoleGame* game = console.GetGame())
        game->PlayConversation(tokens[1]);
}
