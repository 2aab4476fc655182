/*
 * Turns the JSON of the story folder into a ChatList, or into an error text naming the file and
 * field at fault. Load fetches the two texts and LoadJson reads the speakers, gives them their
 * names in the language, then builds the chats. That order matters, because each step keeps its
 * own copy of its speaker. The chats are built in a local list and moved out at the end, so a
 * failed read leaves the caller an empty one. CheckData runs the same path per language and
 * compares the plot chats with the English ones.
 */
#include "jump/ChatList.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

#include "core/AnimalModels.h"
#include "core/LanguageEnums.h"
#include "platform/storage/JsonRead.h"
#include "platform/storage/Resources.h"
#include "platform/ui/ShapeTextures.h"

namespace meadow {
namespace {

using Json = nlohmann::json;

// A line longer than this does not fit the chat's text box at its size.
constexpr size_t MaxLineBytes = 360;
// Counted in UTF-8 bytes, not characters: 60 bytes hold 20 CJK characters of three bytes each.
constexpr size_t MaxNameBytes = 60;

// Compares the name with that of each Icon value in turn. ChatManager's IconByName does the same
// search but falls back to a star, so a misspelt name has to be caught here.
bool IconKnown(const std::string& name) {
    for (int i = 0; i < int(Icon::Count); ++i)
        if (name == ShapeTextures::IconName(Icon(i))) return true;
    return false;
}

// Fills the map as it goes and stops at the first fault, so after false it may hold some speakers;
// LoadJson drops it then. Names are not read here, since they differ per language.
bool ReadRoles(const Json& doc, std::map<std::string, RoleInfo>& roles, std::string& error) {
    const std::string file = ChatList::RolesFile;
    if (!doc.is_object() || !doc.contains("roles") || !doc["roles"].is_object() || doc["roles"].empty()) {
        error = file + ": \"roles\" needs an object of speakers";
        return false;
    }
    for (const auto& [id, r] : doc["roles"].items()) {
        const std::string at = file + ": roles." + id;
        if (!r.is_object()) {
            error = at + ": not an object";
            return false;
        }
        RoleInfo role;
        role.id = id;
        std::string cate = "N1";
        // A false return turns the text into "?", which is neither side, so the check below
        // reports it like an unknown value.
        if (!JsonRead::OptionalText(r, "cate", cate)) cate = "?";
        if (cate == "N1") role.cate = RoleInfo::RoleCate::N1;
        else if (cate == "N2") role.cate = RoleInfo::RoleCate::N2;
        else {
            error = at + ".cate: \"" + cate + "\" is neither N1 nor N2";
            return false;
        }
        // An "animal" member wins over a badge: with both present the badge is not read and the
        // icon stays empty.
        if (r.contains("animal")) {
            if (!JsonRead::Whole(r["animal"], 1, AnimalModels::LevelCount, role.avatar.animal)) {
                error = at + ".animal: needs a merge level 1.." + std::to_string(AnimalModels::LevelCount);
                return false;
            }
        } else if (r.contains("badge") && r["badge"].is_object()) {
            const Json& b = r["badge"];
            if (!JsonRead::OptionalText(b, "icon", role.avatar.icon) || !IconKnown(role.avatar.icon)) {
                error = at + ".badge.icon: needs the name of an icon";
                return false;
            }
            if (!b.contains("color") || !JsonRead::HexColor(b["color"], role.avatar.color)) {
                error = at + ".badge.color: needs a colour \"#rrggbb\"";
                return false;
            }
        } else {
            error = at + ": needs an \"animal\" level or a \"badge\"";
            return false;
        }
        roles[id] = role;
    }
    return true;
}

// An absent member counts as success with no chats. The roles must already carry their names, and
// out may hold the chats read before a fault.
bool ReadChats(const Json& doc, const char* member, const std::map<std::string, RoleInfo>& roles,
               const std::string& file, std::vector<ChatNode>& out, std::string& error) {
    if (!doc.contains(member)) return true;
    const Json& list = doc[member];
    if (!list.is_array()) {
        error = file + ": \"" + member + "\" needs a list of chats";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        const std::string at = file + ": " + member + "[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string() || !c.contains("steps") ||
            !c["steps"].is_array() || c["steps"].empty()) {
            error = at + ": needs a \"name\" and a list of \"steps\"";
            return false;
        }
        ChatNode node;
        node.name = c["name"].get<std::string>();
        for (size_t k = 0; k < c["steps"].size(); ++k) {
            const Json& s = c["steps"][k];
            const std::string sat = at + ".steps[" + std::to_string(k) + "]";
            if (!s.is_object() || !s.contains("role") || !s["role"].is_string() || !s.contains("line") ||
                !s["line"].is_string()) {
                error = sat + ": needs a \"role\" and a \"line\"";
                return false;
            }
            auto role = roles.find(s["role"].get<std::string>());
            if (role == roles.end()) {
                error = sat + ".role: \"" + s["role"].get<std::string>() + "\" is not in " + ChatList::RolesFile;
                return false;
            }
            ChatNode::ChatStep step;
            step.index = int(k);
            step.r_info = role->second;
            if (!JsonRead::OptionalText(s, "title", step.s_title)) {
                error = sat + ".title: needs a text";
                return false;
            }
            step.s_des = s["line"].get<std::string>();
            // The limit is on bytes: 360 take a line of 120 CJK characters at three bytes each, or
            // 360 plain ASCII letters.
            if (step.s_des.empty() || step.s_des.size() > MaxLineBytes) {
                error = sat + ".line: needs 1.." + std::to_string(MaxLineBytes) + " bytes of text";
                return false;
            }
            node.chatSteps.push_back(std::move(step));
        }
        out.push_back(std::move(node));
    }
    return true;
}

}  // namespace

std::string ChatList::FileOf(const std::string& code) { return std::string(Folder) + "/" + code + ".json"; }

bool ChatList::StageOf(const std::string& name, int& stage) {
    // Nine digits give at most 999999999, which fits an int, so no accepted length can overflow.
    if (name.empty() || name.size() > 9) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
    // from_chars stops at the first character that is no digit, so "5a" ends early and is refused.
    // "-3" does parse, which is why LoadJson also tests for stages below 1.
    if (ec != std::errc() || end != name.data() + name.size()) return false;
    stage = v;
    return true;
}

bool ChatList::LoadJson(const std::string& rolesText, const std::string& chatText, const std::string& file,
                        ChatList& out, std::string& error) {
    out = {};
    error.clear();
    Json rolesDoc;
    if (!JsonRead::Parse(rolesText, rolesDoc)) {
        error = std::string(RolesFile) + ": not valid JSON";
        return false;
    }
    std::map<std::string, RoleInfo> roles;
    if (!ReadRoles(rolesDoc, roles, error)) return false;

    Json doc;
    if (!JsonRead::Parse(chatText, doc) || !doc.is_object()) {
        error = file + ": not a JSON object";
        return false;
    }
    // The speakers' names in this language.
    if (!doc.contains("names") || !doc["names"].is_object()) {
        error = file + ": \"names\" needs an object of speaker names";
        return false;
    }
    for (auto& [id, role] : roles) {
        // A speaker without an entry gets a null value here, which fails the is_string test and is
        // reported like a wrong type.
        const Json& n = doc["names"].contains(id) ? doc["names"][id] : Json();
        if (!n.is_string() || n.get<std::string>().empty() || n.get<std::string>().size() > MaxNameBytes) {
            error = file + ": names." + id + ": needs the speaker's name";
            return false;
        }
        role.s_name = n.get<std::string>();
    }
    ChatList list;
    if (!ReadChats(doc, "plotChat", roles, file, list.plotChat, error) ||
        !ReadChats(doc, "randomChat", roles, file, list.randomChat, error) ||
        !ReadChats(doc, "tutorialChat", roles, file, list.tutorialChat, error))
        return false;
    // Stages must rise strictly from 1: names "3", "5", "5" fail at plotChat[2], since 5 is not
    // above 5. ChatManager looks at just the next unfinished chat, so a stage out of order would
    // hold back those behind it.
    int previous = 0;
    for (size_t i = 0; i < list.plotChat.size(); ++i) {
        int stage = 0;
        if (!StageOf(list.plotChat[i].name, stage) || stage < 1 || stage <= previous) {
            error = file + ": plotChat[" + std::to_string(i) + "].name: \"" + list.plotChat[i].name +
                    "\" needs a stage number above the one before";
            return false;
        }
        previous = stage;
    }
    out = std::move(list);
    return true;
}

bool ChatList::Load(const std::string& code, ChatList& out, std::string& error) {
    out = {};
    error.clear();
    std::string roles, chats;
    // The language file is tried first, and its absence returns with the error still empty;
    // callers use that to tell a language without chats from a broken file.
    if (!Resources::LoadText(FileOf(code), chats)) return false;
    if (!Resources::LoadText(RolesFile, roles)) {
        error = std::string(RolesFile) + ": missing";
        return false;
    }
    return LoadJson(roles, chats, FileOf(code), out, error);
}

std::vector<std::string> ChatList::CheckData() {
    std::vector<std::string> problems;
    ChatList english;
    std::string error;
    // English is the yardstick for the others, so without it the check ends here with one problem.
    if (!Load("en", english, error)) {
        problems.push_back(error.empty() ? FileOf("en") + ": missing" : error);
        return problems;
    }
    if (english.plotChat.empty()) problems.push_back(FileOf("en") + ": \"plotChat\" is empty");
    if (english.tutorialChat.empty()) problems.push_back(FileOf("en") + ": \"tutorialChat\" is empty");
    for (std::string_view code : LanguageEnums::LanguageKeys) {
        if (code == "en") continue;
        ChatList list;
        const std::string file = FileOf(std::string(code));
        if (!Load(std::string(code), list, error)) {
            problems.push_back(error.empty() ? file + ": missing" : error);
            continue;
        }
        // The sizes are compared first, so the loop can index both lists with one i; it ends at
        // the first differing name.
        bool same = list.plotChat.size() == english.plotChat.size();
        for (size_t i = 0; same && i < list.plotChat.size(); ++i)
            same = list.plotChat[i].name == english.plotChat[i].name;
        if (!same) problems.push_back(file + ": plotChat needs the same chats as " + FileOf("en") + ", in its order");
        if (list.tutorialChat.empty()) problems.push_back(file + ": \"tutorialChat\" is empty");
    }
    return problems;
}

}  // namespace meadow
