/*
 * Keeps the program's settings in one flat table of dotted names, filled from JSON files and read
 * through typed getters. ReadFile parses a file, collects every fault it can and hands the tree to
 * Flatten, which writes the table. Load merges a base and an override file and swaps the result in
 * only if neither had a fault; Check runs the same reading without touching the table. The getters
 * go through Find and fall back to the caller's default, warning once per name when a value is
 * present but unusable.
 */
#include "engine/services/Settings.h"

#include <fmt/format.h>

#include <cerrno>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/base/Log.h"

namespace tw {
namespace {

using Json = nlohmann::json;
using Table = std::map<std::string, Json, std::less<>>;

struct State {
    Table values;
    std::set<std::string, std::less<>> warned;  // keys already warned about
};

State& S() {
    // Built on first use, so settings can be read during static initialisation too.
    static State s;
    return s;
}

const char* KindName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "true/false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::null: return "null";
        case Json::value_t::array: return "an array";
        default: return "an object";
    }
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest
// already names the line and column.
std::string ParseMessage(const Json::exception& e) {
    std::string what = e.what();
    const size_t close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

// Levels of nested objects and lists a settings file may have. Each object
// level is a part of a dotted name ("analytics.host" is two), and flattening
// recurses once per level, so the parse stops at the first level past this.
constexpr int kMaxDepth = 32;
// Bytes of a settings file: a few hundred are usual.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(1) << 20;

// Thrown from the parser's callback to stop at a level past kMaxDepth.
struct TooDeep {};

// Turns nested objects into dotted names: {"analytics": {"host": "x"}} gives "analytics.host" =
// "x". A fault does not end the walk, so one pass reports all of them. An empty object adds
// nothing.
void Flatten(const Json& object, const std::string& prefix, const std::string& file, Table& out,
             std::vector<std::string>& faults) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().empty()) {
            faults.push_back(fmt::format("{}: a setting name is empty (under '{}')", file, prefix));
            continue;
        }
        const std::string name = prefix.empty() ? it.key() : prefix + "." + it.key();
        const Json& v = it.value();
        if (v.is_object()) {
            Flatten(v, name, file, out, faults);
        } else if (v.is_null() || v.is_array()) {
            faults.push_back(fmt::format("{}: '{}' is {}; a setting is a string, a number or true/false", file,
                                         name, KindName(v)));
        } else if (!out.emplace(name, v).second) {
            // Happens when a dotted name meets a nested one: {"a.b": 1, "a": {"b": 2}} gives "a.b"
            // both times. Repeats inside one object are caught earlier, in ReadFile.
            faults.push_back(fmt::format("{}: '{}' is given twice", file, name));
        }
    }
}

// Reads one settings file into `out`; faults are appended, each naming the file.
bool ReadFile(const std::string& file, Table& out, std::vector<std::string>& faults) {
    std::error_code ec;
    // Some platforms open a folder as a stream and fail only on reading, so it is ruled out first.
    // With the error code a missing file does not throw here; it falls through to the open below.
    if (std::filesystem::is_directory(file, ec)) {
        faults.push_back(fmt::format("{}: is a folder, not a settings file", file));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        faults.push_back(fmt::format("{}: cannot be read: {}", file, std::strerror(errno)));
        return false;
    }
    std::string text;
    std::array<char, 4096> chunk{};
    // The last read usually comes up short and fails, yet leaves bytes behind, hence the gcount
    // test. A file of 5000 bytes arrives as 4096, then 904, and the next read ends the loop.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxFileBytes) {
            faults.push_back(fmt::format("{}: is larger than {} KiB, more than settings can be", file,
                                         kMaxFileBytes >> 10));
            return false;
        }
    }
    if (in.bad()) {
        faults.push_back(fmt::format("{}: cannot be read: {}", file, std::strerror(errno)));
        return false;
    }

    // The parser keeps the last of two equal names in one object; a callback
    // that tracks the names of each open object reports the repeat instead.
    std::vector<std::set<std::string>> open;
    std::vector<std::string> repeats;
    auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        // The outermost object has depth 0, so 32 levels use depths 0 to 31 and the 33rd throws
        // before Flatten could recurse into it.
        if (opens && depth >= kMaxDepth) throw TooDeep{};
        if (event == Json::parse_event_t::object_start) {
            // One set for each open object, so {"a": {"x": 1}, "b": {"x": 2}} is no repeat.
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == Json::parse_event_t::key && !open.empty()) {
            const std::string key = parsed.get<std::string>();
            if (!open.back().insert(key).second) repeats.push_back(key);
        }
        // Returning false would make the parser discard the value.
        return true;
    };
    Json root;
    try {
        root = Json::parse(text, watch, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        faults.push_back(fmt::format("{}: {}", file, ParseMessage(e)));
        return false;
    } catch (const TooDeep&) {
        faults.push_back(fmt::format("{}: objects and lists nest deeper than {} levels", file, kMaxDepth));
        return false;
    }
    const size_t before = faults.size();
    for (const std::string& key : repeats)
        faults.push_back(fmt::format("{}: the name '{}' appears twice in one object", file, key));
    if (!root.is_object()) {
        faults.push_back(fmt::format("{}: the top level is {}; it must be an object of settings", file,
                                     KindName(root)));
        return false;
    }
    Flatten(root, "", file, out, faults);
    // True only if the steps since the parse added no fault; faults already in the list from
    // another file do not count.
    return faults.size() == before;
}

// The value under `key`, or null when absent.
const Json* Find(std::string_view key) {
    // The table's std::less<> comparator lets a string_view be looked up without building a
    // string.
    const Table& values = S().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void WarnOnce(std::string_view key, const std::string& problem) {
    State& s = S();
    // Goes by the name alone: a second, different problem with the same key stays silent until
    // Load or Clear empties the set.
    if (s.warned.count(key)) return;
    s.warned.emplace(key);
    Log::Warning(fmt::format("Settings: '{}' {}; the default is used", key, problem));
}

void WarnType(std::string_view key, const Json& v, const char* wanted) {
    WarnOnce(key, fmt::format("is {}, not {}", KindName(v), wanted));
}

}  // namespace

std::vector<std::string> Settings::Check(const std::string& file) {
    std::vector<std::string> faults;
    Table values;
    ReadFile(file, values, faults);
    return faults;
}

bool Settings::Load(const std::string& baseFile, const std::string& overrideFile) {
    std::vector<std::string> faults;
    Table merged;
    if (!baseFile.empty()) ReadFile(baseFile, merged, faults);
    if (!overrideFile.empty()) {
        // The override gets a table of its own, because Flatten would report a name already in the
        // base as given twice. With a.b = 1 and a.c = 2 in the base and a.b = 3 here, the result
        // is a.b = 3 and a.c = 2.
        Table over;
        ReadFile(overrideFile, over, faults);
        for (auto& [key, value] : over) merged.insert_or_assign(key, std::move(value));
    }
    if (!faults.empty()) {
        for (const std::string& f : faults) Log::Error("Settings: " + f);
        Log::Error("Settings: the settings were not changed because of the faults above");
        return false;
    }
    State& s = S();
    // The old table is replaced whole, so names missing from the new files are gone. Warnings
    // start afresh, since the new values may be wrong in new ways.
    s.values = std::move(merged);
    s.warned.clear();
    return true;
}

void Settings::Clear() {
    S().values.clear();
    S().warned.clear();
}

bool Settings::Has(std::string_view key) { return Find(key) != nullptr; }

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    const Json* v = Find(key);
    if (!v) return std::string(defaultValue);
    // No conversion is made: a number such as 80 is not returned as "80" but brings the warning
    // and the default.
    if (!v->is_string()) {
        WarnType(key, *v, "a string");
        return std::string(defaultValue);
    }
    return v->get<std::string>();
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    const Json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_number_integer()) {
        // The parser stores integers without a minus sign as unsigned. They are compared as such,
        // since one above the int64 range would turn negative if read as signed. 3000000000 fits
        // neither branch's limits and falls to the range warning, while 3.0 is a float and gets
        // the type warning.
        if (v->is_number_unsigned()) {
            const auto u = v->get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
        } else {
            const auto i = v->get<int64_t>();
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                return static_cast<int>(i);
        }
        WarnOnce(key, fmt::format("({}) is outside the 32-bit range", v->dump()));
        return defaultValue;
    }
    WarnType(key, *v, "an integer");
    return defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
    const Json* v = Find(key);
    if (!v) return defaultValue;
    if (!v->is_boolean()) {
        WarnType(key, *v, "true/false");
        return defaultValue;
    }
    return v->get<bool>();
}

std::vector<std::string> Settings::Keys() {
    std::vector<std::string> out;
    // The names come out sorted, as the table is a std::map.
    for (const auto& [key, value] : S().values) out.push_back(key);
    return out;
}

}  // namespace tw
