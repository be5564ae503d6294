// The flags a sound effect is made with; the sound file reads flag 2.
#pragma once

inline constexpr int kSoundFlagLooped = 1;
// A private streamed file: never shared, played through a refilled ring.
inline constexpr int kSoundFlagStreamed = 2;
// Keeps playing while the program is not in the foreground.
inline constexpr int kSoundFlagGlobalFocus = 4;
// Keeps a copy of the PCM data handed to the buffer.
inline constexpr int kSoundFlagKeepCopy = 8;
