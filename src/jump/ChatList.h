#pragma once
// ChatList: the story chat's content for one language: the plot chats played
// one after another as the stages go by, the tutorial chats, and the random
// chats (kept but never played). A chat is a ChatNode of steps, each spoken
// by a RoleInfo character: its side of the screen (N1 left as laid out, N2
// mirrored), its portrait and its name.
//
// The content lives in data/story/: roles.json holds the speakers (side and
// portrait: an animal face by merge level, or a drawn badge with an icon),
// and one file per language code (en.json, zh-CHS.json, ...) holds the
// speakers' names and the chats. A plot chat's name is the stage number it
// belongs to, in decimal.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

struct RoleInfo {
    enum class RoleCate { N1 = 0, N2 = 1, Count = 2 };
    // How the portrait is drawn: the face of an animal of a merge level, or a
    // disc of `color` with an icon (by the icon's name, "star", "heart", ...).
    struct Avatar {
        int animal = 0;
        std::string icon;
        Color color = Color::White();
    };

    std::string id;  // the role's key in roles.json
    RoleCate cate = RoleCate::N1;
    Avatar avatar;
    std::string s_name;
};

struct ChatNode {
    struct ChatStep {
        int index = 0;
        RoleInfo r_info;
        std::string s_title;
        std::string s_des;
    };

    std::string name;
    std::vector<ChatStep> chatSteps;
};

struct ChatList {
    std::vector<ChatNode> plotChat;
    std::vector<ChatNode> randomChat;
    std::vector<ChatNode> tutorialChat;

    bool Empty() const { return plotChat.empty() && tutorialChat.empty(); }

    static constexpr const char* Folder = "story";
    static constexpr const char* RolesFile = "story/roles.json";
    // The file of a language code: "story/en.json".
    static std::string FileOf(const std::string& code);

    // Reads one language's chats with the speakers of `rolesText`. On a fault
    // `error` names the file and the field, and `out` is left empty.
    static bool LoadJson(const std::string& rolesText, const std::string& chatText, const std::string& file,
                         ChatList& out, std::string& error);
    // Reads a language's file from the data folder; false (with `error` empty)
    // when the language has no file.
    static bool Load(const std::string& code, ChatList& out, std::string& error);
    // The problems of the story content of the data folder: every language's
    // file against the speakers and against the English file (the same plot
    // chats, in the same order, so the saved progress means the same chat in
    // every language).
    static std::vector<std::string> CheckData();
    // The stage of a plot chat's name ("5" is stage 5); false when it is not a whole number.
    static bool StageOf(const std::string& name, int& stage);
};

}  // namespace meadow
