// Unit script calls made for the tests with their node arguments set: the
// first argument, then the second, where the class takes them.
#pragma once

#include "Game/ScriptFunctions/TargetReturns.h"

#include <memory>

template <class X, class tFirst = cCommandTargetReturn, class tSecond = cCommandTargetReturn>
std::unique_ptr<X> UnitCall(tFirst* argument = nullptr, tSecond* second = nullptr)
{
    auto call = std::make_unique<X>();
    if constexpr (requires { &X::SetArgument; })
        call->SetArgument(argument);
    if constexpr (requires { &X::SetSecond; })
        call->SetSecond(second);
    return call;
}
