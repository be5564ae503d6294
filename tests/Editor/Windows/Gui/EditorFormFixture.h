// The program made in its editor form on a small data tree: the game records
// what it asks of its services, every message box is answered "yes" and the
// frame makes the editor's own windows. The program is not started; a case
// calls InitInstance itself, and the fixture ends the program and puts the
// handlers back.
#pragma once

#include "Editor/Windows/EditorWindows.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/Shell/EditorForm.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/StartupData.h"
#include "Platform/Framework/MessageBox.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

template <class App = CVantrelApp>
class tEditorFormFixture : public testing::Test
{
protected:
    tEditorFormFixture()
    {
        WriteStartupData(tree);
        tree.Write("inf/program.inf", "[Default]\n{\nEditorMode = 1\n}\n");
        cGame::SetServiceFactory([this] { return RecordingServices(trace, app->GetSettings()); });
        previousBoxes = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDYES; });
        previousFactory = SetEditorFormFactory(&MakeEditorWindows);
        app = std::make_unique<App>();
    }

    ~tEditorFormFixture() override
    {
        if (CWnd* frame = app->GetMainWnd())
            frame->DestroyWindow();
        if (cGame::Existing())
            app->ExitInstance();
        app.reset();
        cGame::SetServiceFactory(nullptr);
        SetEditorFormFactory(previousFactory);
        SetMessageBoxHandler(std::move(previousBoxes));
    }

    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(app->GetMainWnd()); }

    cTempTree tree;
    cDataRootGuard dataRoot{tree.Root()};
    cTrace trace;
    std::unique_ptr<App> app;

private:
    tMessageBoxHandler previousBoxes;
    tEditorFormFactory previousFactory;
};
