#pragma once
// RunRecorder: captures a run as it is played, frame by frame, for a
// recording file (--record) and for bug reports (F12 in the window). Window
// events gathered while the window is pumped belong to the next frame; events
// the game injects itself (the built-in player) belong to the frame running.
//
// The bug-report ring keeps the last minutes of frames and a copy of the save
// every minute; a report starts from the oldest copy within its window. When
// the window reaches back to the start of the run the report replays exactly
// to its moment; a report from later in a long run starts the game afresh
// from that copy of the save, so the world around it may differ in details
// (where animals wander, timers running) that no save holds.
#include <deque>
#include <fstream>
#include <functional>
#include <string>

#include "app/Recording.h"

namespace meadow {

class RunRecorder {
public:
    // The run's header (build, content, seed, clock, size, options, starting save).
    explicit RunRecorder(Recording header);

    // Writes the recording into a file as the run goes (flushed about once a second).
    bool StartFile(const std::string& path, std::string& error);
    // Keeps the last `seconds` of the run for bug reports; `takeSave` copies the save.
    void StartRing(double seconds, std::function<SaveImage()> takeSave);

    // An event: window events wait for the next frame, the game's join the current one.
    void Add(const RecordedEvent& event);
    // A new frame with its time (before it runs); takes the waiting window events.
    void BeginFrame(float dt, std::int64_t clockMs);
    // The run ended: the last frames and the end line with its state digest.
    void Finish(const std::string& state);

    // The last minutes as a recording ending at the current frame.
    Recording BugReport() const;
    long frameCount() const { return _frames; }

private:
    struct Copy {
        long frame = 0;           // the frame the copy was taken before
        double time = 0;          // seconds of frame time at that moment
        std::int64_t clockMs = 0;
        SaveImage save;
    };
    void FlushFile(bool force);

    Recording _rec;  // header; frames only while they wait to be written
    std::vector<RecordedEvent> _waiting;
    long _frames = 0;
    double _time = 0;

    std::ofstream _file;
    bool _toFile = false;
    std::size_t _written = 0;  // frames of _rec.frames written out
    double _lastFlush = 0;

    bool _ring = false;
    double _ringSeconds = 300;
    std::function<SaveImage()> _takeSave;
    std::deque<RecordedFrame> _ringFrames;  // from _copies.front().frame on
    std::deque<Copy> _copies;
};

}  // namespace meadow
