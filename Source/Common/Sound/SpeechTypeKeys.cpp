/*
 * Turns a speech type number into its text key by indexing a fixed table. The position of an entry
 * is its number, so 0 gives "se" and 4 gives "at", and an entry inserted in the middle would shift
 * the keys after it.
 */
#include "Common/Sound/SpeechTypeKeys.h"

namespace
{
// Constant data: in place before any code runs, so nothing builds it.
constexpr const char* kSpeechTypeKeys[kSpeechTypeCount] = {
    "se",        "m",           "r",          "c",        "at",        "as",       "st",       "f",
    "g",         "sg",          "mount",      "unm",      "placec",    "detc",     "heal",     "satc",
    "firesec",   "rsmoke",      "rartillery", "fillumi",  "hit",       "ldamage",  "sdamage",  "end",
    "ensight",   "enheard",     "frsight",    "endown",   "nolos",     "levelup",  "tired",    "exhaust",
    "regaintired", "regainfit", "pmine",      "leadend",  "clear",     "hot",      "overcast", "rain",
    "storm",     "monsoon",     "fog",        "haze",     "wind",      "night",    "dawn",     "dettrap",
    "exptrap",   "removedtrap", "remtrap",    "rastrike", "fun",       "",
};
} // namespace

CString GetSpeechTypeKey(int speechType)
{
    // The number is signed, so both ends are checked; outside the table the result is an empty
    // string.
    if (speechType < 0 || speechType >= kSpeechTypeCount)
        return CString();
    return kSpeechTypeKeys[speechType];
}
