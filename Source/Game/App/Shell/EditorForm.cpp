/*
 * Holds the one editor form factory and calls it for a frame, giving null while none is installed.
 */
#include "Game/App/Shell/EditorForm.h"

namespace
{
tEditorFormFactory g_Factory = nullptr;
} // namespace

tEditorFormFactory SetEditorFormFactory(tEditorFormFactory factory)
{
    const tEditorFormFactory previous = g_Factory;
    g_Factory = factory;
    return previous;
}

std::unique_ptr<cEditorForm> MakeEditorForm(CMainFrame& frame) { return g_Factory ? g_Factory(frame) : nullptr; }
