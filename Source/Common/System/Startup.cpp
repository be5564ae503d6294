#include "Common/System/Startup.h"

#include "Common/System/ExitCleanup.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Zero-initialised before any static constructor runs, so steps may link
// themselves in from any file in any order.
constinit const cStartupStep* s_First = nullptr;
bool s_Started = false;
bool s_Ended = false;
// The steps in the order they ran, for the teardowns.
std::vector<const cStartupStep*>* s_Ran = nullptr;

std::vector<const cStartupStep*> StepsInRunOrder()
{
    std::vector<const cStartupStep*> steps;
    for (const cStartupStep* step = cStartupStep::GetFirst(); step; step = step->GetNext())
        steps.push_back(step);
    // Linked newest first: reversed, a stage keeps the order of static initialisation.
    std::reverse(steps.begin(), steps.end());
    std::stable_sort(steps.begin(), steps.end(),
                     [](const cStartupStep* a, const cStartupStep* b) { return a->GetStage() < b->GetStage(); });
    return steps;
}
} // namespace

cStartupStep::cStartupStep(int stage, const char* name, tFunction build, tFunction teardown)
    : m_Stage(stage), m_Name(name), m_Build(build), m_Teardown(teardown), m_Next(s_First)
{
    s_First = this;
}

const cStartupStep* cStartupStep::GetFirst()
{
    return s_First;
}

void RunStartupRegistration()
{
    if (s_Started)
        return;
    s_Started = true;
    s_Ran = new std::vector<const cStartupStep*>;
    for (const cStartupStep* step : StepsInRunOrder())
    {
        if (step->m_Build)
            step->m_Build();
        s_Ran->push_back(step);
    }
    std::atexit(&RunExitSequence);
}

bool IsStartupRegistrationDone()
{
    return s_Started;
}

void RunExitSequence()
{
    if (s_Ended)
        return;
    s_Ended = true;
    RunExitCleanups();
    if (!s_Ran)
        return;
    for (auto step = s_Ran->rbegin(); step != s_Ran->rend(); ++step)
        if ((*step)->m_Teardown)
            (*step)->m_Teardown();
    delete s_Ran;
    s_Ran = nullptr;
}
