#pragma once
// Recording: everything a run depends on, so that it can be played again frame
// for frame (meadow --record FILE, meadow --replay FILE). A recording holds the
// build and content it was made with, the seed, the clock's start, the window
// size, the save it started from (preferences, animal file, settings overrides)
// and, per frame, the frame time and the input events of that frame with where
// they came from (the window, or the game itself such as the built-in player).
//
// The file is text: a first line "meadow-recording 1", one JSON line with the
// header and the starting save, then one line per frame ("f <dt>", or
// "F <count> <dt>" for a run of frames with equal times and no events), each
// followed by its events ("e <source> <kind> <x> <y> <key>"), and last
// "end <frames> <state digest>" when the run ended normally. Times and
// positions are written as hexadecimal floats, so they read back exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {

struct RecordedEvent {
    enum class Source : std::uint8_t { Window, Game };
    // Input events first (as InputEvent::Kind), then the window's own events.
    enum class Kind : std::uint8_t {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Pause,
        Resume,
        FocusGained,
        FocusLost,
        Quit,
        Resize,  // x, y: the new window size
    };
    Source source = Source::Window;
    Kind kind = Kind::PointerMove;
    float x = 0, y = 0;
    int key = 0;

    bool IsInput() const { return kind <= Kind::KeyUp; }
    InputEvent AsInput() const;
    static RecordedEvent FromInput(const InputEvent& e, Source source);
    bool operator==(const RecordedEvent&) const = default;
};

struct RecordedFrame {
    float dt = 0;
    std::vector<RecordedEvent> events;
};

// The save a run starts from.
struct SaveImage {
    std::vector<PrefsEntry> prefs;
    std::optional<std::string> animals;   // animaldata.xml, when there was one
    std::optional<std::string> settings;  // the data folder's settings.json, when there was one
};

struct Recording {
    static constexpr int kFormat = 1;

    std::string build;          // BuildId() of the program that made it
    std::string content;        // ContentDigest() of the data it ran on
    std::uint32_t seed = 0;
    std::int64_t clockStartMs = 0;
    int clockOffsetMinutes = 0;  // the local time zone then
    int width = 720, height = 1280;
    std::string scene;                // --scene, empty for the normal start
    std::optional<double> autoplay;   // --autoplay seconds
    std::vector<std::string> extraArgs;  // other options of the run that shape the game, as given
    SaveImage save;
    std::vector<RecordedFrame> frames;
    bool ended = false;       // the run ended normally (an "end" line)
    std::string endState;     // its state digest ("-" when none was taken)
    long reportFrame = -1;    // a bug report: the frame at which it was taken

    // Reads a recording; false with one line in `error` naming what is wrong.
    static bool Read(const std::string& path, Recording& out, std::string& error);
    // The text of the file (header and frames; the end line when ended), and
    // its pieces for writing a recording as it is made.
    std::string Text() const;
    std::string HeaderText() const;
    std::string FramesText(std::size_t from, std::size_t to) const;
    std::string EndText() const;
    bool Write(const std::string& path, std::string& error) const;
};

// Identity of the running program: a digest of its own executable file.
const std::string& BuildId();
// A digest of every content file below a data folder (names and bytes).
std::string ContentDigest(const std::string& dataRoot);
// The state of a run: a digest of every stored preference and of the animal file.
std::string StateDigest(const std::vector<PrefsEntry>& prefs, const std::optional<std::string>& animals);

// The save as it is now in the data folder (preferences in memory, files on disk).
SaveImage TakeSaveImage(const std::string& dataFolder);
// Puts a save image in place: the open preference store is replaced by its
// values, the animal and settings files written (or removed when absent).
bool RestoreSaveImage(const SaveImage& save, const std::string& dataFolder, std::string& error);

}  // namespace meadow
