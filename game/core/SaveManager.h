#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class Text;
}

namespace game {

/// The gameplay scene's access to saved progress: the activity to play and the
/// cash balance, both read from and written to the store at once (never cached),
/// and the HUD's cash counters kept in step with the balance.
class SaveManager final : public tw::Component {
public:
    static SaveManager* Instance(const tw::Engine& engine);

    /// HUD texts that all show the balance ("$250"). May be empty.
    std::vector<tw::Ref<tw::Text>> Cashtxt;

    /// The stored "Activity" (0 when absent).
    [[nodiscard]] int GetActivity() const;
    /// Stores `value` under "Activity".
    void SetActivity(int value);
    /// The stored "Cash" (0 when absent).
    [[nodiscard]] int GetCash() const;
    /// Adds `value` to the stored balance (held at the 32-bit limits), then refreshes the counters.
    void SetCash(int value);
    /// The same as assigning `cash` to Cash.
    void AddCash(int cash);
    /// True when the balance covers `cost`; otherwise shows the red "Not Enough Cash" alert.
    bool HaveCash(int cost);
    /// Refreshes every cash counter. Called once by the game manager's start-up.
    void Init();

    /// "$" followed by the amount in plain decimal ("$-20").
    static std::string CashText(int amount);

    void Awake() override;

private:
    void UpdateCashText();
};

}  // namespace game
