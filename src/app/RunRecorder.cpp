/*
 * Records a run while it is going on, into a file, into a ring of recent frames in memory, or
 * both. BeginFrame opens a frame and hands it the waiting events; Add then puts the game's own
 * events into that open frame. Finish closes the file, while BugReport turns the ring into a
 * Recording that starts from the oldest save copy still kept.
 */
#include "app/RunRecorder.h"

#include "platform/engine/Log.h"

namespace meadow {

namespace {
constexpr double kCopyEverySeconds = 60;
constexpr double kFlushEverySeconds = 1;
}  // namespace

RunRecorder::RunRecorder(Recording header) : _rec(std::move(header)) {
    _rec.frames.clear();
    _rec.ended = false;
}

bool RunRecorder::StartFile(const std::string& path, std::string& error) {
    _file.open(path, std::ios::binary | std::ios::trunc);
    if (!_file) return error = "cannot write the recording " + path, false;
    _file << _rec.HeaderText();
    _file.flush();
    _toFile = true;
    return true;
}

void RunRecorder::StartRing(double seconds, std::function<SaveImage()> takeSave) {
    _ring = true;
    _ringSeconds = seconds;
    _takeSave = std::move(takeSave);
    _copies.push_back(Copy{0, 0, _rec.clockStartMs, _rec.save});
}

void RunRecorder::Add(const RecordedEvent& event) {
    // Window events wait for the next BeginFrame. A game event belongs to the frame already open,
    // except before the first frame, when there is none.
    if (event.source == RecordedEvent::Source::Window || _frames == 0) {
        _waiting.push_back(event);
        return;
    }
    if (_toFile && !_rec.frames.empty()) _rec.frames.back().events.push_back(event);
    if (_ring && !_ringFrames.empty()) _ringFrames.back().events.push_back(event);
}

void RunRecorder::BeginFrame(float dt, std::int64_t clockMs) {
    if (_toFile) {
        // Flushing comes before the new frame is added, so Add can no longer change a frame that
        // has been written.
        FlushFile(false);
        _rec.frames.push_back(RecordedFrame{dt, _waiting});
    }
    if (_ring) {
        if (_time - _copies.back().time >= kCopyEverySeconds && _takeSave)
            _copies.push_back(Copy{_frames, _time, clockMs, _takeSave()});
        // The front copy is the newest one old enough to cover the whole window.
        while (_copies.size() >= 2 && _time - _copies[1].time >= _ringSeconds) {
            // With a window of 120 s and copies at 0, 60, 120 and 180 s, reaching 180 s drops the
            // copy at 0 and the frames before 60 s. The ring thus always begins at the front
            // copy's frame.
            const long drop = _copies[1].frame - _copies[0].frame;
            for (long i = 0; i < drop && !_ringFrames.empty(); ++i) _ringFrames.pop_front();
            _copies.pop_front();
        }
        _ringFrames.push_back(RecordedFrame{dt, _waiting});
    }
    _waiting.clear();
    ++_frames;
    _time += dt;
}

void RunRecorder::FlushFile(bool force) {
    if (!_toFile || _rec.frames.empty()) return;
    if (!force && _time - _lastFlush < kFlushEverySeconds) return;
    _file << _rec.FramesText(0, _rec.frames.size());
    _file.flush();
    _written += _rec.frames.size();
    _rec.frames.clear();
    _lastFlush = _time;
}

void RunRecorder::Finish(const std::string& state) {
    if (!_toFile) return;
    FlushFile(true);
    // The count covers all flushes, since _rec.frames is empty by now and Read refuses an end line
    // with a different count.
    _file << "end " << _written << " " << (state.empty() ? "-" : state) << "\n";
    _file.flush();
    if (!_file) Log::Error("The recording could not be completed");
    _file.close();
    _toFile = false;
}

Recording RunRecorder::BugReport() const {
    Recording report = _rec;
    report.frames.assign(_ringFrames.begin(), _ringFrames.end());
    report.ended = false;
    if (!_copies.empty()) {
        report.save = _copies.front().save;
        report.clockStartMs = _copies.front().clockMs;
    }
    report.reportFrame = long(report.frames.size());
    return report;
}

}  // namespace meadow
