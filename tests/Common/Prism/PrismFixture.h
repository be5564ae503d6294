// What the GUI toolkit's tests share: a recording device of 800 x 600 (or
// another size), a data tree of the test's own with the image material,
// a GUI root built from .inf text, a cursor the test moves, keys and
// buttons pressed and released as the window's messages do it, and frames
// run as the game runs them (render, update, ageing of the key list).
//
// "Probe" controls and screen bindings write what they receive into one
// log, so a frame reads as a list of "target:what" lines:
//   control inputs as "Name:type" (key inputs "Name:type/key"), screen
//   events as "Screen#key".
#pragma once

#include "Common/Prism/PressedKeys.h"
#include "KeyMessages.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/DataErrors.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/Win32/Drawing/DrawingFixture.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct cPrismLog
{
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Add(const std::string& line) { Lines().push_back(line); }
    // What a probe does when it receives an input type (a handler's side effects).
    static std::map<std::string, std::function<void()>>& Actions()
    {
        static std::map<std::string, std::function<void()>> actions;
        return actions;
    }
};

// A control that logs every input record it receives, then reacts as the base.
class cProbeControl : public cPrismControl
{
public:
    using cPrismControl::cPrismControl;

    void OnInput(const cPrismUserInput& input) override
    {
        std::string line = GetName().GetString() + std::string(":") + std::to_string(input.GetType());
        if (input.GetType() <= cPrismUserInput::eKeyReleased && input.GetKey() != 0)
            line += "/" + std::to_string(input.GetKey());
        if (input.GetType() == cPrismUserInput::eFocusOffered && takesFocus)
            cPrism::Instance()->TakeFocus(this);
        cPrismLog::Add(line);
        cPrismControl::OnInput(input);
        const auto action = cPrismLog::Actions().find(line);
        if (action != cPrismLog::Actions().end())
            action->second();
    }

    bool takesFocus = true;
};

// Logs the events of one screen as "Name#key".
struct cScreenProbe
{
    std::string name;
    void On(uint32_t key) { cPrismLog::Add(name + "#" + std::to_string(key)); }
};

class cPrismFixture : public cDrawingFixture
{
protected:
    void SetUp() override
    {
        cDrawingFixture::SetUp();
        cursor = {};
        cPrism::SetCursorReader(&ReadCursor);
        ClearPressedKeys();
        ResetInputState();
        cPrismLog::Lines().clear();
        cPrismLog::Actions().clear();
    }

    void TearDown() override
    {
        root.reset();
        // Screen models are read again by the next test, which may write other files under their names.
        cModelServer::Instance()->RemoveAllModels();
        probes.clear();
        cPrism::SetCursorReader(nullptr);
        ClearPressedKeys();
        ResetInputState();
        cPrismLog::Actions().clear();
        cDrawingFixture::TearDown();
    }

    // A new device of that size (the areas read it when they are built).
    void UseBackBuffer(unsigned width, unsigned height)
    {
        cGfxApi::Shutdown();
        StartDevice(width, height);
    }

    cPrism& Build(const std::string& text)
    {
        root.reset();
        m_Inf = std::make_unique<cInfAnalyzer>();
        m_Inf->ReadImage("prism.inf", text.c_str());
        root = std::make_unique<cPrism>(*m_Inf->GetRoot());
        return *root;
    }

    // Builds the GUI in the editor form, where each fault of its data is
    // told once in a box and the building goes on; the boxes shown.
    std::vector<std::string> BuildInTheEditorForm(const std::string& text)
    {
        std::vector<std::string> boxes;
        const tMessageBoxHandler previous =
            SetMessageBoxHandler([&boxes](const char* text, const char* caption, unsigned) {
                boxes.push_back(std::string(caption) + ": " + text);
                return IDOK;
            });
        cDataErrors::NewRun();
        cDataErrors::Start(true);
        try
        {
            Build(text);
        }
        catch (...)
        {
            cDataErrors::Start(false);
            SetMessageBoxHandler(previous);
            throw;
        }
        cDataErrors::Start(false);
        SetMessageBoxHandler(previous);
        return boxes;
    }

    cPrismScreen& Screen(const char* name) const
    {
        cPrismScreen* screen = root->FindScreen(name);
        EXPECT_NE(screen, nullptr) << name;
        return *screen;
    }

    cPrismControl& Control(const char* screen, const char* name) const
    {
        cPrismControl* control = Screen(screen).FindControl(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    // Logs the listed events of the screen.
    void Watch(const char* screen, std::initializer_list<int> keys)
    {
        probes.push_back(std::make_unique<cScreenProbe>(cScreenProbe{screen}));
        for (int key : keys)
            Screen(screen).GetEvents().AddEvent(MakeEvent(key, probes.back().get(), &cScreenProbe::On, uint32_t(key)));
        Screen(screen).GetEvents().Purge();
    }

    // Logs the listed events of one control as "Name#key".
    void WatchControl(const char* screen, const char* name, std::initializer_list<int> keys)
    {
        probes.push_back(std::make_unique<cScreenProbe>(cScreenProbe{name}));
        cEventHolder& events = Control(screen, name).GetEvents();
        for (int key : keys)
            events.AddEvent(MakeEvent(key, probes.back().get(), &cScreenProbe::On, uint32_t(key)));
        events.Purge();
    }

    void Activate(std::initializer_list<const char*> screens)
    {
        for (const char* name : screens)
            Screen(name).Activate();
    }

    // One frame as the game runs it; returns the log lines it wrote.
    std::vector<std::string> Frame()
    {
        cPrismLog::Lines().clear();
        root->Render();
        root->Update();
        UpdatePressedKeys();
        return cPrismLog::Lines();
    }

    void MoveTo(float x, float y) { cursor = {x, y}; }
    static void Down(int key) { KeyDown(key); }
    static void Up(int key) { KeyUp(key); }

    static cPrismCursor ReadCursor() { return cursor; }

    static inline cPrismCursor cursor;
    std::unique_ptr<cPrism> root;
    std::vector<std::unique_ptr<cScreenProbe>> probes;

private:
    std::unique_ptr<cInfAnalyzer> m_Inf;
};
