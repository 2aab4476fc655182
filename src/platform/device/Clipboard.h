#pragma once
// Clipboard: the desktop's clipboard for text. With a window (SDL's video up)
// the text goes to the system clipboard through SDL; headless it is kept in
// the process, so tools and tests read back what was copied. Main thread only.
#include <string>

namespace meadow {

class Clipboard {
public:
    // False when the system refused the text (it is kept in the process all the same).
    static bool SetText(const std::string& text);
    static std::string GetText();
    // Whether the system clipboard is in use (a window is open).
    static bool IsSystem();
};

}  // namespace meadow
