#pragma once
// MusicScores: the three music loops of the game as scores for the Sequencer:
// a cheerful meadow theme (C major, 100 BPM), its faster speed-up variant and a
// driving challenge theme (A minor). Sixteen bars each (two eight-bar phrases)
// of melody, chords, bass and soft percussion.
#include "platform/audio/Sequencer.h"

namespace meadow {

class MusicScores {
public:
    static Score Meadow();
    static Score MeadowSpeedUp();
    static Score Challenge();
};

}  // namespace meadow
