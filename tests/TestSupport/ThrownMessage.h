// The message of the cException an action throws; empty when it throws none.
#pragma once

#include "Common/System/Exception.h"

#include <functional>
#include <string>

inline std::string ThrownMessage(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const cException& e)
    {
        return e.GetMessage().GetString();
    }
    return "";
}
