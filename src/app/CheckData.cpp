/*
 * Collects content problems as lines in one list, so a single run reports many faults at once. A
 * first pass walks the data root and tests only the syntax of .json and .xml files; the checks
 * after it look at what particular tables hold and append to the same list. App::Run prints the
 * lines and turns an empty list into exit status 0, any other into 1.
 */
#include "app/CheckData.h"

#include "FlipJump/RoomCatalogue.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "core/ApplicationLanguage.h"
#include "core/GameData.h"
#include "jump/BlockData.h"
#include "jump/ChatList.h"
#include "jump/FruitData.h"
#include "jump/UIBarrageManager.h"
#include "merge/MergeLayout.h"
#include "platform/device/AdKit.h"
#include "platform/device/Localization.h"
#include "platform/storage/Resources.h"

namespace meadow {

std::vector<std::string> CheckData() {
    std::vector<std::string> problems;
    std::string root = Resources::Root();
    // Return here, because the directory walk below throws on an empty path.
    if (root.empty()) {
        problems.push_back("data: no data folder found (set MEADOW_DATA_DIR or keep data/ next to the program)");
        return problems;
    }
    // Every file must at least parse; the tables are then checked field by field.
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string rel = fs::relative(p, root).generic_string();
        // Binary mode keeps the bytes as stored, so the offsets in the messages match the file.
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (p.extension() == ".json") {
            try {
                [[maybe_unused]] nlohmann::json parsed = nlohmann::json::parse(ss.str());
            } catch (const nlohmann::json::parse_error& e) {
                // parse_error derives from the exception type caught next, so it has to come first
                // to keep its byte position. A number such as 1e999 is well formed but overflows,
                // and lands in the second handler.
                problems.push_back(rel + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
            } catch (const nlohmann::json::exception&) {
                problems.push_back(rel + ": not valid JSON (a number out of range)");
            }
        } else if (p.extension() == ".xml") {
            pugi::xml_document doc;
            pugi::xml_parse_result r = doc.load_string(ss.str().c_str());
            if (!r) problems.push_back(rel + ": not valid XML (" + r.description() + " at byte " +
                                       std::to_string(r.offset) + ")");
        }
    }
    // Texts first: every other check may name texts.
    for (std::string& p : ApplicationLanguage::CheckData(root)) problems.push_back(std::move(p));
    for (std::string& p : CheckGameData()) problems.push_back(std::move(p));
    for (std::string& p : RoomCatalogue::CheckData()) problems.push_back(std::move(p));
    // The jump course's catalogue and the rivals' names.
    std::string text;
    // One string serves each load in turn; a file that can't be loaded gets a single line in place
    // of its field checks.
    if (!Resources::LoadText(BlockData::File, text)) problems.push_back(std::string(BlockData::File) + ": missing");
    else
        for (std::string& p : BlockData::Check(text)) problems.push_back(std::move(p));
    if (!Resources::LoadText(FruitData::File, text)) problems.push_back(std::string(FruitData::File) + ": missing");
    else
        for (std::string& p : FruitData::Check(text)) problems.push_back(std::move(p));
    if (Resources::LoadText("jump/rivals.json", text)) {
        // With exceptions off, bad JSON gives a discarded value that is no object, so all five
        // countries are reported. The tests below run in order: contains() guards operator[],
        // which would insert a missing key. {"EN":["Ann"]} yields four lines.
        nlohmann::json names = nlohmann::json::parse(text, nullptr, false);
        for (const char* country : {"EN", "CN", "FR", "DE", "JP"})
            if (!names.is_object() || !names.contains(country) || !names[country].is_array() || names[country].empty())
                problems.push_back(std::string("jump/rivals.json: \"") + country + "\" needs a list of names");
    } else {
        problems.push_back("jump/rivals.json: missing");
    }
    // The story chat and the comment line.
    for (std::string& p : ChatList::CheckData()) problems.push_back(std::move(p));
    for (std::string& p : UIBarrageManager::CheckData()) problems.push_back(std::move(p));
    for (std::string& p : MergeLayout::Check()) problems.push_back(std::move(p));
    // The desktop's house native ads: well formed, and every text key in the English table.
    if (Resources::LoadText(AdKit::HouseNativeFile, text)) {
        // The parser adds its own findings through the pointer. Unlike the tables above, a file
        // that fails to load is not reported here.
        std::vector<NativeAdData> ads = AdKit::ParseHouseNative(text, &problems);
        Localization english(root);
        english.ChangeLanguage("en");
        // rfind at position 0 is a prefix test: "Text_Buy" must exist in English, while "Buy now"
        // or an empty field passes.
        for (const NativeAdData& ad : ads)
            for (const std::string* field : {&ad.headline, &ad.body, &ad.callToAction, &ad.price})
                if (field->rfind("Text_", 0) == 0 && !english.Has(*field))
                    problems.push_back(std::string(AdKit::HouseNativeFile) + ": " + ad.id + ": no English text for " +
                                       *field);
    }
    return problems;
}

}  // namespace meadow
