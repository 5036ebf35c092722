#include "engine/services/Settings.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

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
            faults.push_back(fmt::format("{}: '{}' is given twice", file, name));
        }
    }
}

// Reads one settings file into `out`; faults are appended, each naming the file.
bool ReadFile(const std::string& file, Table& out, std::vector<std::string>& faults) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        faults.push_back(fmt::format("{}: cannot be read: {}", file, std::strerror(errno)));
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    // The parser keeps the last of two equal names in one object; a callback
    // that tracks the names of each open object reports the repeat instead.
    std::vector<std::set<std::string>> open;
    std::vector<std::string> repeats;
    auto watch = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == Json::parse_event_t::key && !open.empty()) {
            const std::string key = parsed.get<std::string>();
            if (!open.back().insert(key).second) repeats.push_back(key);
        }
        return true;
    };
    Json root;
    try {
        root = Json::parse(text, watch, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        faults.push_back(fmt::format("{}: {}", file, ParseMessage(e)));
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
    return faults.size() == before;
}

// The value under `key`, or null when absent.
const Json* Find(std::string_view key) {
    const Table& values = S().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void WarnOnce(std::string_view key, const std::string& problem) {
    State& s = S();
    if (s.warned.count(key)) return;
    s.warned.emplace(key);
    Log::Warning(fmt::format("Settings: '{}' {}; the default is used", key, problem));
}

void WarnType(std::string_view key, const Json& v, const char* wanted) {
    WarnOnce(key, fmt::format("is {}, not {}", KindName(v), wanted));
}

}  // namespace

bool Settings::Load(const std::string& baseFile, const std::string& overrideFile) {
    std::vector<std::string> faults;
    Table merged;
    if (!baseFile.empty()) ReadFile(baseFile, merged, faults);
    if (!overrideFile.empty()) {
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
    for (const auto& [key, value] : S().values) out.push_back(key);
    return out;
}

}  // namespace tw
