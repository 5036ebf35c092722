// The gameplay HUD's alert reads: its messages come in white ("Are You
// Sure..??") and red ("Not Enough Cash"), and its panel was nearly white, so
// the purchase question could not be read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/SceneLoader.h"
#include "engine/ui/Image.h"
#include "tests/support/ShippedScene.h"

namespace tw {
namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double Luminance(Color c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(AlertPanelTest, TheAlertsMessagesStandOutFromItsPanel) {
    Engine engine;
    SceneLoader::Result r = testsupport::LoadShippedScene(engine, "GamePlay");
    ASSERT_TRUE(r.scene);
    engine.SetActiveScene(std::move(r.scene));
    SceneObject* panel = engine.Find("/UI/HUD/AlertPanel");
    ASSERT_TRUE(panel);
    const Image* image = panel->GetComponent<Image>();
    ASSERT_TRUE(image);
    // The colours the game's messages use (the purchase question, too little cash).
    for (const auto& [what, colour] : {std::pair{"white", Color::White()}, std::pair{"red", Color::Red()}})
        EXPECT_GE(Contrast(colour, image->color), 3.0) << "a " << what << " message on the alert's panel";
    AssetDatabase::Clear();
}

}  // namespace
}  // namespace tw
