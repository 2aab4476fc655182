/*
 * Stores the sound and music switches in PlayerPrefs as 1 or 0; a key not yet written reads as on.
 */
#include "core/GameConfig.h"

#include "platform/storage/PlayerPrefs.h"

namespace meadow {

bool Contains::IsSoundOn() { return PlayerPrefs::GetInt("IsSoundOn", 1) == 1; }
void Contains::SetSoundOn(bool on) { PlayerPrefs::SetInt("IsSoundOn", on ? 1 : 0); }
bool Contains::IsMusicOn() { return PlayerPrefs::GetInt("IsMusicOn", 1) == 1; }
void Contains::SetMusicOn(bool on) { PlayerPrefs::SetInt("IsMusicOn", on ? 1 : 0); }

}  // namespace meadow
