// The recording file: what is written reads back exactly, and a damaged or
// hostile file is refused with one line, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "app/Recording.h"
#include "app/RunRecorder.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

class RecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs running at the same time out of each
        // other's files, which matters because TearDown deletes the whole folder.
        dir = fs::temp_directory_path() / ("meadow-recording-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a test reads it.
    void WriteText(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    // One recording that uses each kind of part: a pref of each type, events from both sources,
    // frames with and without events, and an end. The other tests cut, edit or replay it, so a
    // change here also changes what they cover.
    static Recording Sample() {
        Recording r;
        r.build = "b1";
        r.content = "c1";
        r.seed = 77;
        // Too large for 32 bits, so a narrowed field would show up when it is read back.
        r.clockStartMs = 1767268800123;
        r.clockOffsetMinutes = 60;
        r.width = 360;
        r.height = 780;
        r.extraArgs = {"--scene", "Scene-Dev"};
        r.save.prefs = {{"Coins", PrefsEntry::Type::String, 0, 0, "123.5"},
                        {"Level", PrefsEntry::Type::Int, 7, 0, ""},
                        {"Volume", PrefsEntry::Type::Float, 0, 0.1f, ""}};
        r.save.animals = "<animaldata>\n  <datalist/>\n</animaldata>";
        // 333.3f has no exact binary form, so a writer that rounded it to a few decimals would
        // fail the comparison of events.
        RecordedEvent down{RecordedEvent::Source::Window, RecordedEvent::Kind::PointerDown, 101.25f, 333.3f, 0};
        RecordedEvent key{RecordedEvent::Source::Game, RecordedEvent::Kind::KeyDown, 0, 0, int(KeyCode::Space)};
        RecordedEvent resize{RecordedEvent::Source::Window, RecordedEvent::Kind::Resize, 400, 800, 0};
        // Two equal empty frames in a row, then two frames with events, then a lone empty one, so
        // both repeated and single frames are written.
        r.frames = {{1.0f / 60, {}}, {1.0f / 60, {}}, {0.0171f, {down, key}}, {0.25f, {resize}}, {1.0f / 60, {}}};
        r.ended = true;
        r.endState = "00aa11bb22cc33dd";
        return r;
    }

    fs::path dir;
};

TEST_F(RecordingFileTest, WhatIsWrittenReadsBackExactly) {
    const Recording r = Sample();
    std::string error;
    ASSERT_TRUE(r.Write(Path("a.rec"), error)) << error;
    Recording back;
    ASSERT_TRUE(Recording::Read(Path("a.rec"), back, error)) << error;
    EXPECT_EQ(back.build, r.build);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.clockStartMs, r.clockStartMs);
    EXPECT_EQ(back.clockOffsetMinutes, r.clockOffsetMinutes);
    EXPECT_EQ(back.extraArgs, r.extraArgs);
    ASSERT_EQ(back.save.prefs.size(), 3u);
    EXPECT_EQ(back.save.prefs[2].floatValue, 0.1f);  // bit for bit
    EXPECT_EQ(back.save.animals, r.save.animals);
    // The sample never sets settings, and an absent part has to come back absent.
    EXPECT_FALSE(back.save.settings);
    ASSERT_EQ(back.frames.size(), r.frames.size());
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        EXPECT_EQ(back.frames[i].dt, r.frames[i].dt) << i;
        EXPECT_EQ(back.frames[i].events, r.frames[i].events) << i;
    }
    EXPECT_TRUE(back.ended);
    EXPECT_EQ(back.endState, r.endState);
}

TEST_F(RecordingFileTest, AFileWrittenAsTheRunGoesMatchesTheWholeAndSurvivesACut) {
    Recording header = Sample();
    RunRecorder recorder(header);
    std::string error;
    ASSERT_TRUE(recorder.StartFile(Path("live.rec"), error)) << error;
    for (const RecordedFrame& f : header.frames) {
        // Window events are added before BeginFrame and game events after it, and both must land
        // in the same frame. Frame 2 of the sample has one of each: the pointer press waits for
        // the frame about to begin, and the key joins the frame already open.
        for (const RecordedEvent& e : f.events)
            if (e.source == RecordedEvent::Source::Window) recorder.Add(e);
        recorder.BeginFrame(f.dt, 0);
        for (const RecordedEvent& e : f.events)
            if (e.source == RecordedEvent::Source::Game) recorder.Add(e);
    }
    // Before the end, what was flushed is already a readable recording.
    Recording partial;
    ASSERT_TRUE(Recording::Read(Path("live.rec"), partial, error)) << error;
    EXPECT_FALSE(partial.ended);
    recorder.Finish("00aa11bb22cc33dd");
    Recording back;
    ASSERT_TRUE(Recording::Read(Path("live.rec"), back, error)) << error;
    // Comparing the whole text checks the header, the frames, the order of events and the end at
    // once.
    EXPECT_EQ(back.Text(), header.Text());
}

TEST_F(RecordingFileTest, DamagedFilesAreRefusedWithOneLine) {
    const std::string good = Sample().Text();
    // Keeps the first two lines, the format line and the JSON header: the inner find gives the
    // first line break, the outer one the second, and the last + 1 keeps that break.
    const std::string header = good.substr(0, good.find('\n', good.find('\n') + 1) + 1);
    // The header with one member's value replaced.
    auto with = [&](const std::string& key, const std::string& value) {
        std::string text = header;
        size_t at = text.find("\"" + key + "\":");
        // This text is no recording either, but it is refused with another message than the case
        // expects, so a renamed field fails the test instead of passing unnoticed.
        if (at == std::string::npos) return std::string("the sample has no ") + key;
        // Skips the two quotes and the colon as well as the key, 8 characters for width. The value
        // is taken to end at the next comma or brace, so this suits plain numbers, not strings or
        // lists that contain those.
        at += key.size() + 3;
        text.replace(at, text.find_first_of(",}", at) - at, value);
        return text;
    };
    // says is a piece of the expected message. It shows that a case was stopped by the check it
    // was written for and not by an earlier one.
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "not a meadow recording"},
        {"other", "PNG\n", "not a meadow recording"},
        {"future", "meadow-recording 9\n{}\n", "format this program does not read"},
        {"no header", "meadow-recording 1\n", "header is missing"},
        {"bad json", "meadow-recording 1\n{\"build\":\n", "not JSON"},
        {"missing field", "meadow-recording 1\n{\"build\":\"b\"}\n", "lacks a field"},
        {"huge number", "meadow-recording 1\n{\"seed\":1e999}\n", "not JSON"},
        {"width past 32 bits", with("width", "4294967312"), "wrong type"},  // not 16
        {"seed past 32 bits", with("seed", "4294967297"), "wrong type"},        // not 1
        {"bad frame", header + "f banana\n", "bad frame line"},
        {"huge dt", header + "f 1e30\n", "bad frame line"},
        {"nan dt", header + "f nan\n", "bad frame line"},
        {"negative run", header + "F -3 0x1p-2\n", "bad frame line"},
        {"event first", header + "e 0 0 0 0 0\n", "before the first frame"},
        {"unknown kind", header + "f 0x1p-2\ne 0 99 0 0 0\n", "unknown event"},
        {"bad key", header + "f 0x1p-2\ne 0 3 0 0 999\n", "unknown event"},
        {"end miscounts", header + "f 0x1p-2\nend 5 -\n", "counts other frames"},
        {"after end", header + "f 0x1p-2\nend 1 -\nf 0x1p-2\n", "after the end"},
        {"junk line", header + "zzz\n", "unknown line"},
    };
    for (const Case& c : cases) {
        WriteText("bad.rec", c.text);
        Recording r;
        std::string error;
        EXPECT_FALSE(Recording::Read(Path("bad.rec"), r, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
    Recording r;
    std::string error;
    EXPECT_FALSE(Recording::Read(Path("missing.rec"), r, error));
    // On Linux a folder can often be opened and fails only when read, which is another path than a
    // missing file.
    EXPECT_FALSE(Recording::Read(dir.string(), r, error));  // a folder
}

// Mutated recordings: whatever the bytes, reading ends with a result, never a crash.
TEST_F(RecordingFileTest, MutatedFilesNeverCrashTheReader) {
    const std::string good = Sample().Text();
    // The fixed seed makes each run produce the same 3000 files, so a crash can be repeated.
    std::mt19937 rng(12345);
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        const int edits = 1 + int(rng() % 4);
        // One to four edits. A cut at position 0 empties the text, and the loop must stop then,
        // because the next line takes a remainder by its size.
        for (int k = 0; k < edits && !text.empty(); ++k) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 4) {
                case 0: text[at] = char(rng() % 256); break;
                case 1: text.erase(at, 1 + rng() % 8); break;
                // Inserts one of seven characters that numbers and lines are made of, so that more
                // damage reaches the parsing of values.
                case 2: text.insert(at, 1, " -9e\n0x"[rng() % 7]); break;
                case 3: text.resize(at); break;
            }
        }
        WriteText("m.rec", text);
        Recording r;
        std::string error;
        if (!Recording::Read(Path("m.rec"), r, error)) ++refused;
    }
    // Some edits leave a valid recording, such as one changed digit in a number, so no exact count
    // is expected. The main check is that the loop gets to its end.
    EXPECT_GT(refused, 0);
}

TEST_F(RecordingFileTest, TheBugReportStartsFromTheSaveCoveringItsWindow) {
    Recording header = Sample();
    header.frames.clear();
    int copies = 0;
    RunRecorder recorder(header);
    // Keeps a window of 300 seconds and asks this callback for a fresh save from time to time. The
    // numbered text tells such a copy from the save in the header.
    recorder.StartRing(300, [&] {
        SaveImage save;
        save.animals = "copy " + std::to_string(++copies);
        return save;
    });
    // Two minutes at 4 frames a second: the window still reaches the start.
    for (int i = 0; i < 480; ++i) recorder.BeginFrame(0.25f, 1000 + i * 250);
    Recording early = recorder.BugReport();
    EXPECT_EQ(early.frames.size(), 480u);
    EXPECT_EQ(early.save.animals, header.save.animals);
    EXPECT_EQ(early.clockStartMs, header.clockStartMs);
    EXPECT_EQ(early.reportFrame, 480);
    // Ten minutes: the report covers at least the last five and starts at a copy.
    for (int i = 480; i < 2400; ++i) recorder.BeginFrame(0.25f, 1000 + i * 250);
    Recording late = recorder.BugReport();
    // 2400 frames of 0.25 s are 600 s, and the 300 s window is 1200 of them. The report has to
    // start at a save copy, which may be up to 240 frames, or 60 s, older than the window.
    EXPECT_GE(late.frames.size(), 1200u);
    EXPECT_LE(late.frames.size(), 1200u + 240u);
    ASSERT_TRUE(late.save.animals);
    EXPECT_EQ(late.save.animals->rfind("copy ", 0), 0u);
    // The start time must be that of the first frame kept. With 1200 frames kept that is frame
    // 1200, at 1000 + 1200 * 250 = 301000.
    EXPECT_EQ(late.clockStartMs, 1000 + (2400 - std::int64_t(late.frames.size())) * 250);
}

}  // namespace
}  // namespace meadow
