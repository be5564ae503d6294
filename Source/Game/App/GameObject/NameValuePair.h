// A text with a number, as the named lists of the game keep them: the
// finished objectives of a mission, for example, are each the objective's
// short text with 1 for completed and 0 for failed.
#pragma once

#include "Platform/Framework/String.h"

struct cNameValuePair
{
    CString name;
    int value = 0;
};
