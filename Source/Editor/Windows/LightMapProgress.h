// CLightMapProgress: the progress window of a lightmap run, "Generating
// Lightmap, please wait...", whose title shows the run's phase and whose
// Cancel (or the program being told to quit) stops the run.
#pragma once

#include "Editor/Tools/LightmapScene.h"
#include "Platform/Framework/ProgressDialog.h"

class CLightMapProgress : public iLightmapProgress
{
public:
    static constexpr const char* kCaption = "Generating Lightmap, please wait...";

    CLightMapProgress() : m_Dialog(kCaption) {}

    void SetTitle(const char* title) override { m_Dialog.SetCaption(title); }
    void SetPos(int percent) override { m_Dialog.SetPos(percent); }
    // Runs the waiting input and window events (no game frame).
    bool KeepGoing() override;

private:
    CProgressDialog m_Dialog;
};
