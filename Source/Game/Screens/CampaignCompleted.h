// cCampaignCompleted: the screen "CampaignCompleted", shown when a credits
// file names it as its follow-up. Its one button leads to the credits.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

class cCampaignCompleted : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kCampaignCompleted;

    cCampaignCompleted();

    void Close();

private:
    void OnActivate();
    void OnDeactivate() {}
};
