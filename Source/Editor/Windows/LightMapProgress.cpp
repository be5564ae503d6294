/*
 * Pumps waiting messages at each poll, so that a Cancel click can register.
 */
#include "Editor/Windows/LightMapProgress.h"

#include "Platform/Framework/WinApp.h"

bool CLightMapProgress::KeepGoing()
{
    PumpWaitingMessages([](UINT, WPARAM, LPARAM) { return false; });
    return !m_Dialog.IsCancelled() && !IsQuitPosted();
}
