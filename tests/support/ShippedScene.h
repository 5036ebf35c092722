#pragma once
// The game's own content, loaded as the game loads it: for tests that look at
// a shipped scene (its layout, its colours, where its props stand).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/store/Store.h"
#include "game/core/GameSystems.h"

namespace testsupport {

/// Opens the content, gives `engine` the game's systems and an in-memory
/// store, and loads the shipped scene `name`; each load fault fails the test.
inline tw::SceneLoader::Result LoadShippedScene(tw::Engine& engine, const std::string& name) {
    std::vector<tw::LoadFault> faults;
    EXPECT_TRUE(tw::Content::Init(std::string(TW_SOURCE_DIR) + "/content", &faults));
    game::AddGameSystems(engine);
    engine.Get<tw::Store>().OpenInMemory();
    tw::SceneLoader::Result r = tw::SceneLoader::LoadScene(name);
    for (const tw::LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
    return r;
}

}  // namespace testsupport
