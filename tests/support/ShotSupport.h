#pragma once
// Pictures the tests draw under the offscreen backend: the window to draw them
// in and the comparison with a stored reference picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace meadow::test {

// An offscreen window of the given size that does not wait for the display.
inline WindowOptions ShotWindow(int width, int height) {
    WindowOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    options.vsync = false;
    return options;
}

// Whether `frame` matches the reference picture at `path` (below the source
// tree) within what drivers vary by: a mean channel difference under 2 and
// under 1% of the channels more than 48 apart. With MEADOW_UPDATE_REFERENCES=1
// the frame is written as the new reference instead.
inline ::testing::AssertionResult MatchesReference(const Texture& frame, const std::string& path) {
    const std::string reference = std::string(MEADOW_SOURCE_DIR) + "/" + path;
    if (const char* update = std::getenv("MEADOW_UPDATE_REFERENCES"); update && *update == '1') {
        if (!frame.SavePNG(reference)) return ::testing::AssertionFailure() << "cannot write " << reference;
        std::printf("reference written: %s\n", reference.c_str());
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(reference, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    Texture want;
    if (!want.LoadImage(bytes)) return ::testing::AssertionFailure() << "cannot read " << reference;
    if (want.width() != frame.width() || want.height() != frame.height())
        return ::testing::AssertionFailure() << "the frame is " << frame.width() << "x" << frame.height()
                                             << ", the reference " << want.width() << "x" << want.height();
    const auto& a = want.data();
    const auto& b = frame.data();
    if (a.size() != b.size() || a.empty()) return ::testing::AssertionFailure() << "pixel data of other sizes";
    double sum = 0;
    size_t far = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = std::abs(int(a[i]) - int(b[i]));
        sum += d;
        far += d > 48;
    }
    double mean = sum / double(a.size());
    double farShare = double(far) / double(a.size());
    if (mean < 2.0 && farShare < 0.01) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "mean channel difference " << mean << ", share of channels far off "
                                         << farShare << " (against " << reference << ")";
}

}  // namespace meadow::test
