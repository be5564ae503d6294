// The whole program in its editor form, with the editor library's windows,
// on a copy of the bundled data tree holding the demo level.
#pragma once

#include "Editor/Windows/EditorWindows.h"
#include "Game/App/World.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "Game/App/Gui/AppTestFixture.h"

class EditorAppTest : public ReadBackAppTest
{
protected:
    void SetUp() override { previousFactory = SetEditorFormFactory(&MakeEditorWindows); }
    void TearDown() override
    {
        ReadBackAppTest::TearDown();
        SetEditorFormFactory(previousFactory);
    }

    // Starts the program on the demo level; the world it loaded.
    cWorld* StartOnDemoLevel()
    {
        MakeReadBackApp("", true);
        CopyDataTreeInEditorForm();
        if (!app->InitInstance())
            return nullptr;
        app->SetActive(true);
        return cGame::Existing()->GetWorld();
    }

    tEditorFormFactory previousFactory = nullptr;
};
