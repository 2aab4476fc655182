#pragma once
// SoundRecipes: the sound effects of the game as synthesizer recipes (a list of
// tones each). A recipe can be shifted in pitch, so several sound ids share one
// recipe with a different voice. Clips come out peak-normalized with headroom.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace meadow {

enum class SoundRecipe {
    Coin,      // bright two-note ping
    Pop,       // bubbly upward blip
    Tap,       // short soft click for buttons
    Whoosh,    // filtered noise sweep
    Fanfare,   // short major arpeggio
    Tick,      // tiny clock tick
    Thud,      // low knock with a dull noise burst
    Sparkle,   // high glittering pings (stars)
    Unlock,    // two-note bell chime
    GameOver,  // descending phrase
    Diamonds,  // glassy bell arpeggio
    BoxOpen,   // lid knock, rising swish and a small sparkle
    Count
};

class SoundRecipes {
public:
    // The tones of a recipe; `pitch` multiplies every frequency (1 = as designed).
    static std::vector<Tone> Tones(SoundRecipe recipe, double pitch = 1.0);
    // Renders a recipe into a clip of the tones' length (plus a few ms of tail).
    static AudioClip Render(SoundRecipe recipe, double pitch, std::string name);
    // Recipe name for logs and tests ("Coin", "Pop", ...).
    static std::string_view Name(SoundRecipe recipe);
};

}  // namespace meadow
