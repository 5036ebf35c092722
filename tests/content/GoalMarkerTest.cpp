// The mats of light that show the father where to go are seen: each lies on
// the floor of the room it is in, not under it (a room's floor stands 2 cm
// above the ground, and a mat lower than that was hidden in the bathroom and
// the kitchen).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/geometry/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/SceneLoader.h"
#include "tests/support/ShippedScene.h"

namespace tw {
namespace {

struct WorldBox {
    Vector3 min, max;
};

// The world-space box round a mesh's bounds (its eight corners transformed).
WorldBox BoxOf(const SceneObject& o) {
    const MeshFilter* filter = o.GetComponent<MeshFilter>();
    const Bounds b = filter && filter->mesh ? filter->mesh->ComputeBounds() : Bounds{};
    WorldBox box{Vector3(1e9f), Vector3(-1e9f)};
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        const Vector3 w = o.GetTransform().TransformPoint(corner);
        box.min = glm::min(box.min, w);
        box.max = glm::max(box.max, w);
    }
    return box;
}

void Collect(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
    if (o.GetName() == name && o.GetComponent<MeshFilter>()) out.push_back(&o);
    for (const auto& c : o.Children()) Collect(*c, name, out);
}

TEST(GoalMarkerTest, EveryMatOfLightLiesOnTheFloorUnderIt) {
    Engine engine;
    SceneLoader::Result r = testsupport::LoadShippedScene(engine, "GamePlay");
    ASSERT_TRUE(r.scene);
    std::vector<SceneObject*> markers, floors;
    for (const auto& root : r.scene->Roots()) {
        Collect(*root, "Marker", markers);
        Collect(*root, "Floor", floors);
    }
    ASSERT_GE(markers.size(), 5u) << "the levels' mats: waking up, breakfast, the shop and the two drives";
    ASSERT_GE(floors.size(), 6u) << "the rooms' and the shop's floors";
    int onFloors = 0;
    for (SceneObject* marker : markers) {
        const WorldBox mat = BoxOf(*marker);
        const Vector3 at = (mat.min + mat.max) * 0.5f;
        for (SceneObject* floor : floors) {
            const WorldBox f = BoxOf(*floor);
            if (at.x < f.min.x || at.x > f.max.x || at.z < f.min.z || at.z > f.max.z) continue;
            ++onFloors;
            EXPECT_GT(mat.max.y, f.max.y + 0.005f)
                << marker->GetTransform().parent()->GetSceneObject().GetName() << "'s mat, top at " << mat.max.y
                << " m, is under the floor, top at " << f.max.y << " m";
        }
    }
    EXPECT_GE(onFloors, 3) << "the mats indoors (the bathroom's, the kitchen's, the shop's) were found on their floors";
    AssetDatabase::Clear();
}

}  // namespace
}  // namespace tw
