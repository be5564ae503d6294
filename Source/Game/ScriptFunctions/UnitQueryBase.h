// The shapes the unit value functions and conditions share: a call of some
// script base holding one or two node arguments. Each call names the
// arguments' properties itself ("Entity", "Unit", "Target" ...); the
// arguments are owned child nodes, empty until set.
#pragma once

#include "Game/ScriptFunctions/TargetReturns.h"

template <class tBase, class tArgument = cCommandTargetReturn>
class tUnitArgumentCall : public tBase
{
public:
    virtual tArgument* GetArgument() const { return m_Argument.Get(); }
    virtual void SetArgument(tArgument* node) { m_Argument.Set(node); }

protected:
    tESOwnedNode<tArgument> m_Argument;
};

template <class tBase, class tArgument = cCommandTargetReturn>
class tUnitTwoArgumentCall : public tUnitArgumentCall<tBase, tArgument>
{
public:
    virtual tArgument* GetSecond() const { return m_Second.Get(); }
    virtual void SetSecond(tArgument* node) { m_Second.Set(node); }

protected:
    tESOwnedNode<tArgument> m_Second;
};

// Declares a call class of that base with the value operation given
// (`Result Operation(cESContext*)`), and nothing else of its own.
#define VANTREL_UNIT_CALL(X, Base, Result, Operation)                                                                 \
    class X : public Base                                                                                               \
    {                                                                                                                   \
        DECLARE_CLASS(X, Base);                                                                                         \
                                                                                                                        \
    public:                                                                                                             \
        Result Operation(cESContext* context) override;                                                                 \
        static void DeclareClass(cClass1& c);                                                                           \
    }

// The same with WriteParameters of its own.
#define VANTREL_UNIT_CALL_WRITTEN(X, Base, Result, Operation)                                                         \
    class X : public Base                                                                                               \
    {                                                                                                                   \
        DECLARE_CLASS(X, Base);                                                                                         \
                                                                                                                        \
    public:                                                                                                             \
        Result Operation(cESContext* context) override;                                                                 \
        void WriteParameters(cSourceWriter& writer) const override;                                                     \
        static void DeclareClass(cClass1& c);                                                                           \
    }
