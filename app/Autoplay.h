#pragma once
#include <functional>
#include <iosfwd>
#include <string>

namespace tw {
class Engine;
}

namespace app {

/// Plays the family day from the splash to the end of the last level through
/// the inputs a player uses, on the automation driver (ScriptRunner and its
/// verb table): the splash, the main menu's Play, the dressing screen's Next,
/// the level selection's pages and level buttons; then for each level N its
/// script content/autoplay/levelN.tws (player's verbs only, from the level's
/// start to its completion panel); then the way a player goes on from the
/// completed level (the panel's Continue when the next level has begun in the
/// same scene, else its Levels button and the next level's button). Adverts
/// are closed as a player closes them. See docs/automation.md, "Autoplay".
class Autoplay {
public:
    static constexpr int kLevels = 10;  ///< the day: levels 0 to 9

    struct Hooks {
        std::function<void()> stepFrame;  ///< runs one frame
        /// Writes a PNG of the last frame; may be empty (no pictures).
        std::function<bool(const std::string& file, std::string& error)> screenshot;
    };

    struct Result {
        int completed = 0;         ///< levels completed, in order from level 0
        double gameSeconds = 0;    ///< the day's time on the game's clock (frames times their step, adverts included)
        double wallSeconds = 0;    ///< real time the run took
        std::string stuck;         ///< empty when the day was played to its end: where and why it stopped
        [[nodiscard]] bool ok() const { return stuck.empty() && completed == kLevels; }
    };

    /// `out` receives the driver's FAIL and ERROR lines (may be a null stream).
    Autoplay(tw::Engine& engine, Hooks hooks, std::ostream& out);

    /// Takes a picture of each level through the screenshot hook, as
    /// "levelN.png", at its moment: seconds of game time into the level's
    /// script, from content/autoplay/gallery.json (3 when not given there).
    void SetGallery(bool on) { gallery_ = on; }

    /// Plays one day on a fresh store: clears the store, loads the splash as a
    /// launch does, and plays on until level 9 has completed or a step fails.
    Result PlayDay();

    /// Where a level's autoplay script may not be played: the first line that
    /// cannot be read or uses a verb that is not a player's, and why (line 0 and
    /// an empty reason when it may). Checked before the level plays, and by --check.
    struct Refusal {
        int line = 0;
        std::string reason;
    };
    [[nodiscard]] static Refusal CheckLevelScript(const std::string& text);

    /// "autoplay: 10 of 10 levels completed in G s of game time (W s wall)", or
    /// "autoplay: stuck ..." with where and why.
    [[nodiscard]] static std::string Report(const Result& result);

private:
    tw::Engine& engine_;
    Hooks hooks_;
    std::ostream& out_;
    bool gallery_ = false;
};

}  // namespace app
