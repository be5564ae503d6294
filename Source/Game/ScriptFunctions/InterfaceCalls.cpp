/*
 * Passes each of the four interface statements on to the covers of the current world script host,
 * which are looked up afresh at every execution. The nodes hold nothing but their own properties,
 * so whatever shows on the screen is the covers' doing. The two text statements also give way to
 * the game's own cover, while the two switch statements do not ask about it.
 */
#include "Game/ScriptFunctions/InterfaceCalls.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Script/NodeProperties.h"
#include "Game/ScriptFunctions/ScriptCovers.h"
#include "Game/ScriptFunctions/UserInterfaceLanguage.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"

IMPLEMENT_CLASS(cSUserInterface);
IMPLEMENT_CLASS(cSUserInterfaceTextScreenOn);
IMPLEMENT_CLASS(cSUserInterfaceTextScreenOff);
IMPLEMENT_CLASS(cSUserInterfaceSwitchOn);
IMPLEMENT_CLASS(cSUserInterfaceSwitchOff);

namespace
{
// How fast the text leaves, per cover tick.
constexpr float kTextScreenFadeOut = 0.1f;

// Null both without a host and with a host that has no covers, so the callers need just one test.
cScriptCovers* RunningCovers()
{
    cWorldScriptHost* host = GetWorldScriptHost();
    return host ? host->GetCovers() : nullptr;
}
} // namespace

// The destructor is pure virtual but still needs this body, because the destructors of the derived
// calls run it.
cSUserInterface::~cSUserInterface() = default;

void cSUserInterface::DeclareClass(cClass1& c) { SetScriptName(c, "UserInterface"); }

bool cSUserInterfaceTextScreenOn::Execute(cESContext*)
{
    const CString text = cUserInterfaceLanguage::Instance().GetText(m_Message);
    cScriptCovers* covers = RunningCovers();
    if (covers && !covers->IsGameCoverUp())
    {
        covers->SetTextTarget(1.0f);
        covers->SetText(text);
    }
    return true;
}

void cSUserInterfaceTextScreenOn::DeclareClass(cClass1& c)
{
    SetScriptName(c, "UserInterface.TextScreenOn");
    c.AddProperty("Message", &cSUserInterfaceTextScreenOn::GetMessage, &cSUserInterfaceTextScreenOn::SetMessage)
        .SetAttribute(kAttrEnum, new cUserInterfaceLanguageEnum);
}

bool cSUserInterfaceTextScreenOff::Execute(cESContext*)
{
    if (cScriptCovers* covers = RunningCovers())
    {
        // The speed is set even while the game's cover is up. Only the target is held back then,
        // so a script cannot fade out text the game itself is showing.
        covers->SetTextFadeSpeed(kTextScreenFadeOut);
        if (!covers->IsGameCoverUp())
            covers->SetTextTarget(0.0f);
    }
    return true;
}

void cSUserInterfaceTextScreenOff::DeclareClass(cClass1& c) { SetScriptName(c, "UserInterface.TextScreenOff"); }

bool cSUserInterfaceSwitchOn::Execute(cESContext*)
{
    if (cScriptCovers* covers = RunningCovers())
        covers->ShowInterface();
    return true;
}

void cSUserInterfaceSwitchOn::DeclareClass(cClass1& c) { SetScriptName(c, "UserInterface.SwitchOn"); }

bool cSUserInterfaceSwitchOff::Execute(cESContext*)
{
    if (cScriptCovers* covers = RunningCovers())
        covers->HideInterface(m_WideScreenMode);
    return true;
}

void cSUserInterfaceSwitchOff::DeclareClass(cClass1& c)
{
    SetScriptName(c, "UserInterface.SwitchOff");
    c.AddProperty("WideScreenMode", &cSUserInterfaceSwitchOff::GetWideScreenMode,
                  &cSUserInterfaceSwitchOff::SetWideScreenMode);
}
