/*
 * Turns the command line into an Options value, or into one error line and no value. A single pass
 * over argv stores the flags, checks the form and range of values as they are read and stops at
 * the first fault. The rules between options wait until the pass is over, so the order of the
 * arguments does not matter to them. File names are stored as given, without a look at the disk.
 * An option given twice keeps its last value, while the files after --check add up.
 */
#include "app/Options.h"

#include <cmath>

#include "engine/base/Strings.h"

namespace app {

// A raw string, so line breaks and columns come out just as they stand here. Its limits and
// defaults are plain text: the 1/60 s of --autoplay, say, is set in ParseOptions, and the two
// places must change together.
std::string UsageText() {
    return R"(Usage: tamblewick [options]

  --headless             no window and no audio device; everything else identical
  --scene NAME           start in scene NAME (default: the start scene)
  --data DIR             where the saved progress lives (default: the user's data directory)
  --settings FILE        build settings overriding content/settings.json
  --platform P           the platform the game believes it runs on: desktop, android, iphone
  --fixed-dt SECONDS     every frame advances exactly SECONDS; the loop does not wait for the clock
  --frames N             stop after N frames
  --script FILE          play an automation script (see docs/automation.md)
  --screenshot FILE      write a PNG of the last frame
  --screenshot-dir DIR   where the script's screenshot command writes
  --quality Q            renderer quality: low, medium (default) or high
  --size WxH             the window's (or, headless, the screen's) size in pixels, 1280x720 for a window
                         and 1920x1080 headless by default; with a phone's --platform an upright size is turned
                         to landscape, as a phone turns the game
  --seed N               the random seed (a whole number); the same seed replays the same choices
  --autoplay             play the day from the splash to the end of level 9 through a player's inputs
                         (content/autoplay); on a fresh store, in memory unless --data is given (its store
                         is cleared); headless, every frame is 1/60 s unless --fixed-dt says otherwise;
                         with --screenshot-dir, a picture of each level (levelN.png)
  --check [FILE...]      validate all content (or just these scene or prefab files) and exit
  --help                 this text
)";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    // Takes i by reference and moves it onto the value, so the loop goes on after it. An empty
    // value is refused because an empty string in Options stands for an option not given: an empty
    // --script would otherwise pass the --autoplay rule below unnoticed.
    auto need = [&](int& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            error = flag + " needs a value";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--check") {
            // Takes words up to the next one that begins with two dashes: --check a.scene.json
            // b.prefab.json --headless stores two files and leaves --headless to the loop. With no
            // files the list stays empty.
            o.check = true;
            while (i + 1 < argc && !tw::str::StartsWith(argv[i + 1], "--")) o.checkFiles.emplace_back(argv[++i]);
        } else if (a == "--scene" || a == "--data" || a == "--settings" || a == "--platform" || a == "--script" ||
                   a == "--screenshot" || a == "--screenshot-dir" || a == "--fixed-dt" || a == "--frames" ||
                   a == "--quality" || a == "--seed" || a == "--size") {
            // An option with a value needs its name in the list above and a branch below. The last
            // else treats whatever is left as --frames, so a name without a branch would be parsed
            // as a frame count.
            auto v = need(i, a);
            if (!v) return std::nullopt;
            if (a == "--scene") o.scene = *v;
            else if (a == "--data") o.dataDir = *v;
            else if (a == "--settings") o.settingsFile = *v;
            else if (a == "--script") o.script = *v;
            else if (a == "--screenshot") o.screenshot = *v;
            else if (a == "--screenshot-dir") o.screenshotDir = *v;
            else if (a == "--seed") {
                // Digits only: 0 .. 2^64 - 1.
                const bool digits = !v->empty() && v->size() <= 20 && v->find_first_not_of("0123456789") == std::string::npos;
                // Digit strings of equal length sort as their numbers do, so comparing text
                // settles the 20-digit case: 18446744073709551616 is refused. Up to 19 digits fit
                // in 64 bits anyway. This keeps stoull from throwing out of range.
                if (!digits || (v->size() == 20 && *v > "18446744073709551615")) {
                    error = "--seed needs a whole number from 0 to 18446744073709551615";
                    return std::nullopt;
                }
                o.seed = std::stoull(*v);
            }
            else if (a == "--size") {
                // W x H, each 64 to 8192 pixels.
                const size_t x = v->find('x');
                // 1280x720 splits at the first x into 1280 and 720. Without an x both halves are
                // empty, and the test below stops on that before it reads a number.
                auto w = x == std::string::npos ? std::nullopt : tw::str::ParseInt(v->substr(0, x));
                auto h = x == std::string::npos ? std::nullopt : tw::str::ParseInt(v->substr(x + 1));
                if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192) {
                    error = "--size is WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"" + *v + "\"";
                    return std::nullopt;
                }
                o.size = std::pair{*w, *h};
            }
            else if (a == "--quality") {
                // The match is exact, capitals included: High is refused.
                if (*v != "low" && *v != "medium" && *v != "high") {
                    error = "--quality is low, medium or high, not \"" + *v + "\"";
                    return std::nullopt;
                }
                o.quality = *v;
            }
            else if (a == "--platform") {
                if (*v != "desktop" && *v != "android" && *v != "iphone") {
                    error = "--platform is desktop, android or iphone, not \"" + *v + "\"";
                    return std::nullopt;
                }
                o.platform = *v;
            } else if (a == "--fixed-dt") {
                auto d = tw::str::ParseDouble(*v);
                // isfinite is what stops a NaN, since both comparisons are false for it and would
                // let it through.
                if (!d || !std::isfinite(*d) || *d <= 0 || *d > 1) {
                    error = "--fixed-dt needs a number of seconds above 0 and at most 1, not \"" + *v + "\"";
                    return std::nullopt;
                }
                o.fixedDt = *d;
            } else {
                // Bounded so that the count converts exactly (and defined) to an integer.
                constexpr double kMaxFrames = 1e15;
                auto n = tw::str::ParseDouble(*v);
                // Up to 10^15, which is below 2^53 (about 9 * 10^15), a double holds whole numbers
                // exactly, so the cast loses nothing. The floor test refuses 2.5, whose floor is
                // 2; 0 is allowed.
                if (!n || !std::isfinite(*n) || *n < 0 || *n > kMaxFrames || *n != std::floor(*n)) {
                    error = "--frames needs a whole number from 0 to 10^15, not \"" + *v + "\"";
                    return std::nullopt;
                }
                o.frames = static_cast<long long>(*n);
            }
        } else {
            // A stray word ends here as well, unless it follows --check and is taken as a file.
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    // The autoplay starts where a player does and plays by itself.
    if (o.autoplay) {
        // The first clash in this order is the one named: with --frames and --scene both given,
        // --scene is reported. frames is tested with has_value, so --frames 0 clashes too.
        for (auto [given, flag] : {std::pair{!o.script.empty(), "--script"}, std::pair{!o.scene.empty(), "--scene"},
                                   std::pair{o.frames.has_value(), "--frames"}, std::pair{o.check, "--check"}}) {
            if (given) {
                error = std::string("--autoplay plays the day from the splash; it does not go with ") + flag;
                return std::nullopt;
            }
        }
        // Set after the loop so that a --fixed-dt anywhere on the line wins: --autoplay --headless
        // --fixed-dt 0.02 keeps 0.02. Without --headless the step stays unset unless it was given.
        if (o.headless && !o.fixedDt) o.fixedDt = 1.0 / 60.0;
    }
    return o;
}

}  // namespace app
