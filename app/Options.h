#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

/// The command line of the game binary.
struct Options {
    bool headless = false;
    std::string scene;               ///< first scene; empty: the start scene
    std::string dataDir;             ///< where the store lives; empty: the user's data directory
    std::string settingsFile;        ///< override of content/settings.json
    std::string platform;            ///< desktop, android or iphone
    std::optional<double> fixedDt;   ///< every frame advances exactly this much
    std::optional<long long> frames; ///< stop after this many frames
    std::string script;              ///< automation script
    std::string screenshot;          ///< write a PNG of the last frame
    std::string screenshotDir;       ///< write a PNG per screenshot command here
    std::optional<uint64_t> seed;    ///< the random seed; none: a new one, written to the log
    std::string quality;             ///< renderer quality: low, medium or high (empty: TW_QUALITY, else medium)
    std::optional<std::pair<int, int>> size;  ///< window (headless: screen) width and height in pixels
    bool autoplay = false;           ///< play the day from the splash to the last level through a player's inputs
    bool check = false;              ///< validate content and exit
    std::vector<std::string> checkFiles;
    bool help = false;
};

/// Parses argv; on a fault returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
/// The --help text.
std::string UsageText();

}  // namespace app
