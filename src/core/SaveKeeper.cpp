/*
 * Drives the periodic save from the end of each frame, turns a failing save into a single toast,
 * and can log the digest of each moment to a file. The trace descriptor is shared by the whole
 * process, and PlayerData::onMoment is set only while it is open.
 */
#include "core/SaveKeeper.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "core/ApplicationLanguage.h"
#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

int traceFd = -1;

}  // namespace

double SaveKeeper::RealSeconds() {
    // Set on the first call, so the count starts near zero.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SaveKeeper::OnFrameEnd() {
    PlayerData::Tick(RealSeconds());
    if (!PlayerData::SaveFailing()) {
        _told = false;
        return;
    }
    MessageManager* toast = MessageManager::Instance();
    // Without a toast manager _told stays false, so the message is still shown once one exists.
    if (_told || !toast) return;
    std::string text;
    if (!ApplicationLanguage::TryGetText("Text_des_saveFailed", text) || text.empty())
        text = "Your progress can't be saved right now.";
    toast->ShowMessage(text);
    _told = true;
}

void SaveKeeper::TraceMomentsTo(const std::string& path) {
    // Closing first lets a second call switch files, and an empty path ends the trace.
    if (traceFd >= 0) ::close(traceFd);
    traceFd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (!path.empty() && traceFd < 0) Log::Error("[SaveKeeper] cannot open the moment trace " + path);
    if (traceFd < 0) {
        PlayerData::onMoment = nullptr;
        return;
    }
    // One write per moment: a kill never leaves half a line that was committed.
    PlayerData::onMoment = [](const std::string& digest) {
        std::string line = digest + "\n";
        [[maybe_unused]] ssize_t n = ::write(traceFd, line.data(), line.size());
    };
}

}  // namespace meadow
