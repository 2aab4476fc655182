// Recording a run and playing it back, as the program does it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Recording.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. The status is -1 when it did not exit by itself, for
// instance when a signal ended it.
struct Outcome {
    int status = -1;
    std::string out, err;
    // The value of the last "state=" line.
    std::string State() const {
        const std::size_t at = out.rfind("state=");
        // Skips the 6 characters of the label and takes the 16 of the state. Without a state line
        // the result is empty, so tests check the length or the status before they rely on
        // comparing states.
        return at == std::string::npos ? std::string() : out.substr(at + 6, 16);
    }
};

class ReplayCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("meadow-replay-" + std::to_string(::getpid()));
        // A killed earlier run with the same process id may have left its files here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Runs the program through the shell and waits for it. Each call overwrites out.txt and
    // err.txt, so both are read into the Outcome before returning. The args reach the shell as
    // they are, so a path in them must not contain spaces.
    Outcome Meadow(const std::string& args) const {
        const std::string out = Path("out.txt"), err = Path("err.txt");
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen \"" +
                                std::string(MEADOW_APP) + "\" " + args + " >\"" + out + "\" 2>\"" + err + "\"";
        const int raw = std::system(cmd.c_str());
        Outcome o;
        // std::system gives a wait status and not the exit code: on Linux an exit with 2 comes
        // back as 512.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = Read(out);
        o.err = Read(err);
        return o;
    }
    static std::string Read(const std::string& path) {
        // Binary, as this also reads the PNG files that are compared byte for byte.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

// A run in the window (offscreen) with the built-in player's taps, drags and
// merges (at a person's pace, a few in the first 45 s): the replay, headless or
// drawn, comes to the same state and picture.
TEST_F(ReplayCommandTest, AWindowedRunReplaysToTheSameStateAndPicture) {
    const Outcome rec = Meadow("--record " + Path("run.rec") + " --autoplay 60 --seed 11 --size 270x480 --screenshot " +
                               Path("recorded.png") + " --at 45");
    ASSERT_EQ(rec.status, 0) << rec.err;
    // Two missing states would compare as equal, so the state must be there before the replays are
    // held against it.
    ASSERT_EQ(rec.State().size(), 16u) << rec.out;
    Recording file;
    std::string error;
    ASSERT_TRUE(Recording::Read(Path("run.rec"), file, error)) << error;
    ASSERT_TRUE(file.ended);
    EXPECT_EQ(file.endState, rec.State());
    // Counts the presses in the file. A recording without input would replay alike too and prove
    // little.
    int drags = 0;
    for (const RecordedFrame& f : file.frames)
        for (const RecordedEvent& e : f.events) drags += e.kind == RecordedEvent::Kind::PointerDown;
    EXPECT_GT(drags, 3);

    const Outcome headless = Meadow("--replay " + Path("run.rec") + " --headless");
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(headless.State(), rec.State());
    EXPECT_EQ(headless.out, rec.out);  // the same summary lines too

    const Outcome drawn = Meadow("--replay " + Path("run.rec") + " --screenshot " + Path("replayed.png") + " --at 45");
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(Read(Path("replayed.png")), Read(Path("recorded.png")));
}

// A person's input (taps along the bottom of the screen, where the buttons
// are) replays to one state, and that state is not the one without the taps.
TEST_F(ReplayCommandTest, APersonsTapsReplayAlikeAndMatter) {
    // A run of one frame supplies a header with this program's own build and content, which a
    // replay insists on. The frames are then written by hand.
    const Outcome seed = Meadow("--record " + Path("base.rec") + " --data-dir " + Path("save") +
                                " --headless --frames 1 --scene Scene-Dev --size 270x480");
    ASSERT_EQ(seed.status, 0) << seed.err;
    Recording base;
    std::string error;
    ASSERT_TRUE(Recording::Read(Path("base.rec"), base, error)) << error;
    base.frames.clear();
    // The recorded end belongs to the one-frame run and does not fit the frames added below.
    base.ended = false;
    Recording idle = base;
    for (int i = 0; i < 240; ++i) base.frames.push_back({1.0f / 60, {}});
    for (int tap = 0; tap < 9; ++tap) {
        // Nine taps a tenth of the width apart, from x = 27 to x = 243 of 270, at y = 436.8 of
        // 480.
        const float x = 27.0f * float(tap + 1), y = 480 * 0.91f;
        base.frames.push_back({1.0f / 60, {{RecordedEvent::Source::Window, RecordedEvent::Kind::PointerDown, x, y, 0}}});
        // The press is held for 6 frames, a tenth of a second, before the release. With the 30
        // frames after it a tap takes 37, so the recording has 240 + 9 * 37 = 573 frames.
        for (int i = 0; i < 5; ++i) base.frames.push_back({1.0f / 60, {}});
        base.frames.push_back({1.0f / 60, {{RecordedEvent::Source::Window, RecordedEvent::Kind::PointerUp, x, y, 0}}});
        for (int i = 0; i < 30; ++i) base.frames.push_back({1.0f / 60, {}});
    }
    // As many frames of the same length but no events, so a different end state can come only from
    // the taps.
    idle.frames.assign(base.frames.size(), RecordedFrame{1.0f / 60, {}});
    ASSERT_TRUE(base.Write(Path("taps.rec"), error)) << error;
    ASSERT_TRUE(idle.Write(Path("idle.rec"), error)) << error;

    const Outcome a = Meadow("--replay " + Path("taps.rec") + " --headless");
    // Drawn (offscreen) at full speed: a replay with a picture does not wait for the frames.
    const Outcome b = Meadow("--replay " + Path("taps.rec") + " --screenshot " + Path("taps.png"));
    const Outcome none = Meadow("--replay " + Path("idle.rec") + " --headless");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.State(), b.State());
    EXPECT_NE(a.State(), none.State());
}

TEST_F(ReplayCommandTest, RecordingsOfOtherBuildsContentOrDamagedAreRefused) {
    ASSERT_EQ(Meadow("--record " + Path("r.rec") + " --data-dir " + Path("save") + " --headless --frames 3").status, 0);
    Recording rec;
    std::string error;
    ASSERT_TRUE(Recording::Read(Path("r.rec"), rec, error)) << error;

    // Each copy differs from the good recording in one field, so the refusal can be put down to
    // that field.
    Recording other = rec;
    other.build = "0000000000000000";
    ASSERT_TRUE(other.Write(Path("build.rec"), error));
    Outcome o = Meadow("--replay " + Path("build.rec") + " --headless");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("another build"), std::string::npos) << o.err;
    // Exactly one line break: the refusal is a single line, with no further output on the error
    // stream.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;

    other = rec;
    other.content = "ffffffffffffffff";
    ASSERT_TRUE(other.Write(Path("content.rec"), error));
    o = Meadow("--replay " + Path("content.rec") + " --headless");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("other game content"), std::string::npos) << o.err;

    // The format line takes 19 bytes, so 40 bytes keep it and only the first 21 of the JSON
    // header.
    std::ofstream(Path("cut.rec")) << Read(Path("r.rec")).substr(0, 40);
    o = Meadow("--replay " + Path("cut.rec") + " --headless");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(Meadow("--replay " + Path("nothing.rec") + " --headless").status, 2);
}

TEST_F(ReplayCommandTest, TheCurveHasAHeaderAndOneRowAGameMinute) {
    const Outcome run = Meadow("--headless --autoplay 180 --seed 2 --curve " + Path("curve.csv"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream csv(Read(Path("curve.csv")));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "t,coins,diamonds,coca,profit_per_s,level,highest,animals,purchases,merges,videos");
    std::vector<std::string> rows;
    while (std::getline(csv, line)) rows.push_back(line);
    // 180 seconds of play give three rows, at 60, 120 and 180. The size must hold before the loop
    // indexes them.
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // rfind with position 0 matches only at the start of the row, and the comma keeps 60 from
        // matching 600.
        EXPECT_EQ(rows[i].rfind(std::to_string(60 * (i + 1)) + ",", 0), 0u) << rows[i];
        // Eleven columns, as in the header, are parted by ten commas.
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), 10) << rows[i];
    }
    EXPECT_EQ(Meadow("--headless --curve " + Path("c.csv")).status, 2);  // a curve needs the built-in player
}

}  // namespace
}  // namespace meadow

namespace meadow {
namespace {

TEST(PlotEconomyTest, DrawsAPngFromCurveFiles) {
    const fs::path out = fs::temp_directory_path() / ("meadow-plot-" + std::to_string(::getpid()) + ".png");
    const std::string fixture = std::string(MEADOW_SOURCE_DIR) + "/tests/replay/curve-fixture.csv";
    // The same fixture is passed twice, so the script has to take more than one curve file.
    const std::string cmd = std::string(MEADOW_SOURCE_DIR) + "/scripts/plot-economy.sh -o " + out.string() + " " +
                            fixture + " " + fixture + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream png(out, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // The eight bytes that start a PNG file. If the file is missing or shorter, the zeros left in
    // magic make this fail.
    EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    fs::remove(out);
    // A missing input must show in the script's exit status, not only in a message.
    EXPECT_NE(std::system((std::string(MEADOW_SOURCE_DIR) + "/scripts/plot-economy.sh /no/such.csv 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace meadow
