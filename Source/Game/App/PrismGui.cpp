#include "Game/App/PrismGui.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismToolTip.h"
#include "Game/App/Controls.h"
#include "Game/App/Mouse.h"
#include "Game/Audio/InGameMessages.h"
#include "Game/Screens/ScreenDialogs.h"
#include "Game/Screens/UserInterface.h"

namespace
{
// The GUI whose cursor the tool tips read.
const cPrismGui* s_CursorOwner = nullptr;

cPrismCursor ReadControlsCursor() { return {Controls.cursorX, Controls.cursorY}; }

// The mouse's current cursor picture: a tool tip starts at its lower right
// corner. Without a mouse or a picture it starts at the cursor point; none
// shows while the cursor is not drawn.
cPrismCursorPicture ReadCursorPicture()
{
    cPrismCursorPicture picture;
    picture.hidden = s_CursorOwner && s_CursorOwner->GetCursorSuppressed();
    const cMouse* mouse = cMouse::Existing();
    if (!mouse)
        return picture;
    picture.hidden = picture.hidden || mouse->GetCursorSuppressed() || !mouse->GetDrawCursor();
    picture.scales = mouse->GetScaleCursors();
    const cMouse::cCursor* cursor = mouse->GetCurrentCursor();
    if (cursor && cursor->image)
    {
        const auto [width, height] = cursor->image->GetSize();
        picture.offsetX = static_cast<float>(width) - cursor->centerX;
        picture.offsetY = static_cast<float>(height) - cursor->centerY;
    }
    return picture;
}

cPrismScreen* FindScreen(const char* name)
{
    cPrism* root = cPrism::Instance();
    return root ? root->FindScreen(name) : nullptr;
}
} // namespace

// The cursor readers are in place before any screen is made.
cPrismGui::cPrismGui()
{
    s_CursorOwner = this;
    cPrism::SetCursorReader(&ReadControlsCursor);
    cPrismToolTip::SetCursorPictureReader(&ReadCursorPicture);
}

cPrismGui::~cPrismGui()
{
    // The panel lets go of its screen's bindings before the screens go.
    m_MessagePanel.reset();
    cPrism::DeleteInstance();
    m_UserInterface.reset();
    cPrism::SetCursorReader(nullptr);
    if (s_CursorOwner == this)
    {
        cPrismToolTip::SetCursorPictureReader(nullptr);
        s_CursorOwner = nullptr;
    }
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
    m_MessagePanel = std::make_unique<cInGameMessages>();
}

void cPrismGui::LoadSpeakerHeads()
{
    if (m_MessagePanel)
        m_MessagePanel->PreloadMessageHeads();
}
