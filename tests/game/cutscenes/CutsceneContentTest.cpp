// The gameplay scene's cutscenes as content: the director's list holds the ten
// timelines in Cutscene order, and every track of each is bound to an object
// that can play it. A typo in a binding would otherwise only show as a warning
// when that cutscene plays.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/SignalReceiver.h"
#include "engine/timeline/TimelineAsset.h"
#include "game/cutscenes/TimelineEvents.h"
#include "game/cutscenes/TimelineManager.h"

using namespace tw;
using namespace game;

namespace {

// Loads the scene without playing it and compares three things that have to agree: the values of
// the Cutscene enum, the director's list and the bindings of its player. A new cutscene needs an
// entry in all of them.
TEST(CutsceneContent, EveryCutsceneOfTheGameplaySceneIsNamedAfterItsNumberAndFullyBound) {
    Content::Init(std::string(TW_SOURCE_DIR) + "/content");
    SceneLoader::Result r = SceneLoader::LoadScene("GamePlay");
    ASSERT_TRUE(r.scene) << (r.faults.empty() ? "" : r.faults[0].ToString());
    TimelineManager* director = r.scene->FindComponent<TimelineManager>(true);
    ASSERT_TRUE(director);
    PlayableDirector* player = director->playableDirector.Get();
    ASSERT_TRUE(player);
    const EnumInfo* names = TypeRegistry::FindEnum(typeid(Cutscene));
    ASSERT_TRUE(names);
    // This must hold before the loop, which uses each enum value as an index into the list. The
    // values therefore have to run from 0 without gaps.
    ASSERT_EQ(director->Custscens.size(), names->values.size());
    for (const auto& [name, value] : names->values) {
        const auto& timeline = director->Custscens[static_cast<size_t>(value)];
        ASSERT_TRUE(timeline) << name;
        EXPECT_EQ(timeline->assetPath(), "timelines/" + name);
        bool hasContent = false;
        for (const TimelineTrack& track : timeline->tracks) {
            const std::string where = name + ", track " + track.name;
            // Bindings are looked up by track name, so renaming a track in a timeline also means
            // renaming its binding in the scene.
            SceneObject* bound = player->GetBinding(track.name);
            ASSERT_TRUE(bound) << where << " has no binding";
            switch (track.type) {
                case TrackType::Animation: EXPECT_TRUE(bound->GetComponent<Animator>()) << where; break;
                case TrackType::Property: EXPECT_TRUE(FindComponentOfType(*bound, track.propertyType)) << where; break;
                case TrackType::Signal: EXPECT_TRUE(bound->GetComponent<SignalReceiver>()) << where; break;
                case TrackType::Activation:
                    // The activation track named after the cutscene switches its content object,
                    // which needs TimelineEvents and has to start inactive so that the cutscene
                    // can switch it on. Other activation tracks need just a binding.
                    if (track.name == name) {
                        hasContent = true;
                        EXPECT_TRUE(bound->GetComponent<TimelineEvents>()) << where;
                        EXPECT_FALSE(bound->activeSelf()) << where << ": a content object starts inactive";
                    }
                    break;
                // A bound object is enough here, since a scene object has its transform without an
                // added component.
                case TrackType::Transform: break;
            }
        }
        EXPECT_TRUE(hasContent) << name << " switches no content object of its own name";
    }
    // The scene was never handed to an engine, so the test destroys its objects itself.
    r.scene->DestroyAll();
}

}  // namespace
