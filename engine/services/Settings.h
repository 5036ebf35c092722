#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/// The build settings that are not compiled in: ad unit ids, keys, the
/// analytics property and host, the privacy address. Loaded from
/// content/settings.json, optionally merged with a `--settings FILE` override
/// whose values replace the base file's key by key. A static facade; main thread only.
///
/// A settings file is a JSON object (`//` and `/* */` comments allowed). Keys are
/// flat dotted names; nested objects are the same names written as a tree, so
/// these two files are equivalent:
///
///     { "analytics.host": "collect.example", "analytics.property": "UA-0000-1" }
///
///     {
///       // screen-view analytics
///       "analytics": { "host": "collect.example", "property": "UA-0000-1" },
///       "ads": { "interstitial": "ca-app-pub-0000/1111", "enabled": true, "interval": 3 }
///     }
///
/// A value is a string, an integer, a number or true/false; anything else
/// (null, arrays), a name given twice, objects or lists nested more than 32 deep and a
/// file over 1 MiB are faults of the file.
class Settings {
public:
    /// Reads `baseFile` and then `overrideFile` (either may be empty: none). All
    /// or nothing: when a file is missing or malformed, every fault is logged
    /// (file, line, column, reason), the settings stay as they were before the
    /// call (initially none, so the getters return their defaults) and the result is false.
    static bool Load(const std::string& baseFile, const std::string& overrideFile = {});
    /// The faults of one settings file, each naming the file; empty when it
    /// would load. The settings in use are not changed (checking a command line).
    [[nodiscard]] static std::vector<std::string> Check(const std::string& file);
    /// Forgets every setting.
    static void Clear();

    [[nodiscard]] static bool Has(std::string_view key);
    /// The value of a string setting; `defaultValue` when absent, or (with a
    /// warning, once per key) when the setting is not a string.
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// The value of an integer setting in the 32-bit range; `defaultValue` when
    /// absent, or (with a warning, once per key) when it is anything else.
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    /// The value of a true/false setting; `defaultValue` when absent, or (with a
    /// warning, once per key) when it is anything else.
    [[nodiscard]] static bool GetBool(std::string_view key, bool defaultValue = false);
    /// Every key, sorted (diagnostics; values are not listed because some are keys).
    [[nodiscard]] static std::vector<std::string> Keys();
};

}  // namespace tw
