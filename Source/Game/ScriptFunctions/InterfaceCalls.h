// The calls a level's events stage cut scenes with on the Covers screen:
// the in-game interface faded out (optionally behind letterbox bars) and
// back, and a full-screen text, named by its identifier in the interface
// texts (cUserInterfaceLanguage), faded in and out.
//
//     UserInterface.SwitchOff()   UserInterface.TextScreenOn()   ...
//
// All four answer true; without a Covers screen they change nothing.
#pragma once

#include "Common/Script/ESDebug.h"
#include "Platform/Framework/String.h"

// The group of the interface calls; abstract.
class cSUserInterface : public cESProcedure
{
    DECLARE_CLASS(cSUserInterface, cESProcedure);

public:
    ~cSUserInterface() override = 0;

    static void DeclareClass(cClass1& c);
};

// "UserInterface.TextScreenOn": fades the text of Message in over the view,
// unless the game's own cover or waiting text holds the screen.
class cSUserInterfaceTextScreenOn : public cSUserInterface
{
    DECLARE_CLASS(cSUserInterfaceTextScreenOn, cSUserInterface);

public:
    bool Execute(cESContext* context) override;

    virtual CString GetMessage() const { return m_Message; }
    virtual void SetMessage(const CString& message) { m_Message = message; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Message;
};

// "UserInterface.TextScreenOff": fades the text out (0.1 a tick), leaving it
// on the cover.
class cSUserInterfaceTextScreenOff : public cSUserInterface
{
    DECLARE_CLASS(cSUserInterfaceTextScreenOff, cSUserInterface);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "UserInterface.SwitchOn": the letterbox bars leave and the interface
// comes back.
class cSUserInterfaceSwitchOn : public cSUserInterface
{
    DECLARE_CLASS(cSUserInterfaceSwitchOn, cSUserInterface);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "UserInterface.SwitchOff": the interface fades out, with the letterbox
// bars after it when WideScreenMode is set.
class cSUserInterfaceSwitchOff : public cSUserInterface
{
    DECLARE_CLASS(cSUserInterfaceSwitchOff, cSUserInterface);

public:
    bool Execute(cESContext* context) override;

    virtual bool GetWideScreenMode() const { return m_WideScreenMode; }
    virtual void SetWideScreenMode(bool wide) { m_WideScreenMode = wide; }

    static void DeclareClass(cClass1& c);

private:
    bool m_WideScreenMode = false;
};
