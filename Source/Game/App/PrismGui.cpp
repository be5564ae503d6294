#include "Game/App/PrismGui.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismScreen.h"
#include "Game/App/Controls.h"
#include "Game/Screens/ScreenDialogs.h"
#include "Game/Screens/UserInterface.h"

namespace
{
cPrismCursor ReadControlsCursor() { return {Controls.cursorX, Controls.cursorY}; }

cPrismScreen* FindScreen(const char* name)
{
    cPrism* root = cPrism::Instance();
    return root ? root->FindScreen(name) : nullptr;
}
} // namespace

cPrismGui::cPrismGui() { cPrism::SetCursorReader(&ReadControlsCursor); }

cPrismGui::~cPrismGui()
{
    cPrism::DeleteInstance();
    m_UserInterface.reset();
    cPrism::SetCursorReader(nullptr);
}

void cPrismGui::Render()
{
    cStandInGui::Render();
    if (cPrism* root = cPrism::Instance())
        root->Render();
}

void cPrismGui::Update()
{
    if (cPrism* root = cPrism::Instance())
        root->Update();
}

void cPrismGui::PressKey(UINT virtualKey) { ::PressKey(int(virtualKey)); }

void cPrismGui::PressKeyOnce(UINT virtualKey) { ::PressKeyOnce(int(virtualKey)); }

void cPrismGui::UpdatePressedKeys() { ::UpdatePressedKeys(); }

void cPrismGui::SetTypedChar(char ch) { SetTypedCharacter(ch); }

void cPrismGui::AddWheel(int delta)
{
    if (cPrism* root = cPrism::Instance())
        root->AddWheel(delta);
}

bool cPrismGui::IsScreenActive(const char* name) const
{
    const cPrismScreen* screen = FindScreen(name);
    return screen && screen->IsActive();
}

void cPrismGui::SetScreenActive(const char* name, bool active)
{
    cPrismScreen* screen = FindScreen(name);
    if (!screen)
        return;
    if (active)
        screen->Activate();
    else
        screen->Deactivate();
}

void cPrismGui::CreatePrism(const char* file) { cPrism::Create(file); }

void cPrismGui::CreateScreens()
{
    m_UserInterface = std::make_unique<cUserInterface>();
    if (auto* editor = static_cast<cEditor*>(m_UserInterface->FindDialog(cEditor::kName)))
        editor->onShown = onEditorScreen;
}
