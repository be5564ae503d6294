// The keys of the speech types: the short texts that name a soldier's
// speech sample for each kind of event ("se", "m", "hit", "rain" ...).
#pragma once

#include "Platform/Framework/String.h"

// Speech types run from 0 to kSpeechTypeCount - 1; the last one has no key.
inline constexpr int kSpeechTypeCount = 54;

// The key of a speech type; the empty text for a type out of range.
CString GetSpeechTypeKey(int speechType);
