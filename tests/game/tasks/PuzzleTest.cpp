// The picture puzzle on a small panel: two zones' worth of pieces per puzzle,
// dragged with the mouse and a finger through the real event system.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/scene/Random.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/tasks/Dragger.h"
#include "game/tasks/Droper.h"
#include "game/tasks/PuzzleManager.h"
#include "tests/engine/ui/UiFixture.h"

namespace game {
namespace {

using tw::Vector2;

// Zones at the top (screen y 790, x 560, 960, 1360), pieces below (y 290), a
// preview; `puzzles` copies of the three pieces, each piece naming its zone.
std::string Board(int puzzles, int total = 3) {
    // The offsets are measured from the middle of the screen: for zone 0, 960 - 400 gives x 560
    // and 540 + 250 gives y 790. Each part after the first brings its own leading comma.
    std::string zones, container;
    for (int z = 0; z < 3; ++z)
        zones += std::string(z ? ", " : "") + R"({ "name": "Zone)" + std::to_string(z) +
                 R"(", "rect": { "anchoredPosition": [)" + std::to_string(-400 + 400 * z) +
                 R"(, 250], "sizeDelta": [150, 150] }, "components": [ { "type": "Image" },
                    { "type": "Droper", "rightSprite": "asset:sprites/icon_tick", "wrongSprite": "asset:sprites/icon_cross" } ],
                    "children": [ { "name": "Glow", "rect": { "sizeDelta": [150, 150] },
                                    "components": [ { "type": "Image", "enabled": false } ],
                                    "children": [ { "name": "Mark", "rect": { "sizeDelta": [60, 60] },
                                                    "components": [ { "type": "Image", "enabled": false } ] } ] } ] })";
    // The puzzles share the three zones and the same piece positions, so a zone has to be tied to
    // the pieces of whichever puzzle is on show. Pieces start at scale 0.8, which tells an
    // unplaced piece from a placed one.
    for (int p = 0; p < puzzles; ++p) {
        container += std::string(p ? ", " : "") + R"({ "name": "Puzzle)" + std::to_string(p) + R"(", "children": [)";
        for (int k = 0; k < 3; ++k)
            container += std::string(k ? ", " : "") + R"({ "name": "Piece)" + std::to_string(k) +
                         R"(", "scale": 0.8, "rect": { "anchoredPosition": [)" + std::to_string(-400 + 400 * k) +
                         R"(, -250], "sizeDelta": [150, 150] }, "components": [ { "type": "Image" }, { "type": "CanvasGroup" },
                           { "type": "Dragger", "DropeZone": "/Canvas/Puzzle/Zones/Zone)" + std::to_string(k) +
                         R"(:Droper" } ] })";
        container += "] }";
    }
    // One preview for each puzzle, since the manager's list is read with the puzzle's index.
    std::string previews;
    for (int p = 0; p < puzzles; ++p) previews += std::string(p ? ", " : "") + "\"asset:sprites/white\"";
    // The panel starts inactive, so a test can see that starting the puzzle shows it.
    return R"([ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Puzzle", "active": false, "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          "components": [ { "type": "PuzzleManager", "PuzzleContainer": "/Canvas/Puzzle/Container",
                            "ViewImage": "/Canvas/Puzzle/View:Image", "TotalPuzzlePieces": )" +
           std::to_string(total) + R"(, "PreviewSprite": [)" + previews + R"(] } ],
          "children": [
            { "name": "View", "rect": { "anchoredPosition": [800, 400], "sizeDelta": [200, 200] }, "components": [ { "type": "Image" } ] },
            { "name": "Zones", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, "children": [ )" +
           zones + R"( ] },
            { "name": "Container", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, "children": [ )" +
           container + R"( ] } ] } ] } ])";
}

// Loads a board and names its parts by number, so that tests can speak of piece k and zone z. The
// helpers look objects up on each call and so stay right after a reload or a change of puzzle.
class PuzzleTest : public tw::test::UiFixture {
public:
    // The board refers to sprites by asset path, so the content folder has to be set before a
    // board is loaded.
    PuzzleTest() { tw::Content::Init(std::string(TW_SOURCE_DIR) + "/content"); }
    // Each call loads a new board and fetches the manager from it; a pointer kept from an earlier
    // board must not be used after that.
    void Start(int puzzles, int total = 3) {
        Load(Board(puzzles, total).c_str());
        manager = &Get<PuzzleManager>("/Canvas/Puzzle");
        manager->StartPuzzle();
        Frame();  // the pieces' first start
    }
    // Finds the first active child of the container. The index serves as the name because Board
    // adds the puzzles in the order of their numbers.
    std::string Active() {
        for (size_t i = 0; i < Obj("/Canvas/Puzzle/Container").ChildCount(); ++i)
            if (Obj("/Canvas/Puzzle/Container").GetChild(i)->activeSelf()) return "Puzzle" + std::to_string(i);
        return "none";
    }
    // Depends on a puzzle being on show: pieces of different puzzles share their names, so the
    // active puzzle decides which one is meant.
    tw::SceneObject& Piece(int k) { return *Obj(("/Canvas/Puzzle/Container/" + Active()).c_str()).FindChild("Piece" + std::to_string(k)); }
    Vector2 PieceAt(int k) { return Piece(k).GetComponent<tw::RectTransform>()->screenPosition(); }
    tw::Image& Mark(int z) {
        return Get<tw::Image>(("/Canvas/Puzzle/Zones/Zone" + std::to_string(z) + "/Glow/Mark").c_str());
    }
    tw::Image& Glow(int z) { return Get<tw::Image>(("/Canvas/Puzzle/Zones/Zone" + std::to_string(z) + "/Glow").c_str()); }
    // The centres that Board gives to zones and pieces, in screen pixels: zone 2 is at x 560 + 800
    // = 1360.
    static Vector2 ZoneAt(int z) { return {560.0f + 400 * z, 790}; }
    static Vector2 PieceStart(int k) { return {560.0f + 400 * k, 290}; }

    // The generator the manager picks from. Its seed is fixed, and a test that cares about the
    // choice sets another before starting.
    tw::Random& random = engine.AddSystem<tw::Random>(1);
    PuzzleManager* manager = nullptr;
    tw::LogCapture log;
};

TEST_F(PuzzleTest, EachStartShowsOnePuzzlePickedWithTheEnginesSeedAndItsPreview) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Has to come before Start, which draws the number.
        random.Reseed(seed);
        Start(2);
        // A separate generator with the same seed foretells the choice. This holds as long as the
        // manager's pick is the first draw after the reseeding and uses the same range, with 2
        // itself excluded.
        const int expected = tw::Random(seed).Range(0, 2);
        EXPECT_EQ(Active(), "Puzzle" + std::to_string(expected)) << seed;
        EXPECT_EQ(Get<tw::Image>("/Canvas/Puzzle/View").sprite, manager->PreviewSprite[expected]);
        EXPECT_TRUE(Obj("/Canvas/Puzzle").activeSelf()) << "the manager shows its own panel";
    }
    // With one puzzle, every start shows it.
    Start(1);
    // With one puzzle there is no other to change to, so a restart must bring back the one already
    // on show.
    for (int i = 0; i < 5; ++i) {
        manager->StartPuzzle();
        EXPECT_EQ(Active(), "Puzzle0");
    }
}

TEST_F(PuzzleTest, HoveringGlowsWhiteOverItsOwnZoneRedOverAnotherAndARefusedDropGoesBack) {
    Start(1);
    MouseDown(PieceStart(0));
    // A first move away from the start, to y 490, gets the drag going before the pointer enters
    // the zone, whose lower edge is at 790 - 75 = 715.
    MouseTo(PieceStart(0) + Vector2{0, 200});
    MouseTo(ZoneAt(0));
    EXPECT_TRUE(manager->Draging);
    EXPECT_TRUE(Glow(0).enabled());
    EXPECT_EQ(Glow(0).color, tw::Color::White());
    // The answer shows by an icon too: a tick here, a cross over another zone.
    EXPECT_TRUE(Mark(0).enabled());
    EXPECT_EQ(Mark(0).sprite, tw::AssetDatabase::Load<tw::Sprite>("sprites/icon_tick"));
    EXPECT_EQ(PieceAt(0), ZoneAt(0)) << "the piece follows the pointer";
    // Index 2 is the last of the three siblings, and later siblings are drawn on top.
    EXPECT_EQ(Piece(0).GetSiblingIndex(), 2) << "and is drawn over its siblings";
    MouseTo(ZoneAt(1));
    EXPECT_FALSE(Glow(0).enabled()) << "leaving hides the glow";
    EXPECT_TRUE(Glow(1).enabled());
    EXPECT_EQ(Glow(1).color, tw::Color::Red());
    EXPECT_FALSE(Mark(0).enabled());
    EXPECT_EQ(Mark(1).sprite, tw::AssetDatabase::Load<tw::Sprite>("sprites/icon_cross"));
    EXPECT_TRUE(Mark(1).enabled());
    // Released over a zone that belongs to another piece: the drop is refused, nothing is counted
    // and the drag ends.
    MouseUp(ZoneAt(1));
    EXPECT_EQ(PieceAt(0), PieceStart(0)) << "back where the drag began";
    EXPECT_FALSE(manager->Draging);
    EXPECT_EQ(manager->solvedCount, 0);
    // With this left off, the pointer would pass through the piece and it could not be picked up
    // again.
    EXPECT_TRUE(Piece(0).GetComponent<tw::CanvasGroup>()->blocksRaycasts);
    // The exit after the refused drop finds no drag: the glow stays until a later drag passes.
    MouseTo({960, 540});
    EXPECT_TRUE(Glow(1).enabled());
    // Piece 1 goes straight up at x 960, through its zone between y 715 and 865, and is let go
    // above it. Leaving the zone with a drag under way is what hides the old glow.
    MouseDrag(PieceStart(1), ZoneAt(1) + Vector2{0, 300});
    EXPECT_FALSE(Glow(1).enabled());
}

TEST_F(PuzzleTest, ItsOwnZoneTakesThePieceOntoTheGlowForGood_AFingerDragsAsTheMouseDoes) {
    Start(1);
    input.Feed().TouchBegin(3, PieceStart(2));
    Frame();
    // Five steps of 100 pixels, from y 290 to 790, with a frame for each. The last one lands
    // exactly on the centre of the zone, where the finger is then lifted.
    for (int i = 1; i <= 5; ++i) {
        input.Feed().TouchMove(3, PieceStart(2) + (ZoneAt(2) - PieceStart(2)) * (i / 5.0f));
        Frame();
    }
    input.Feed().TouchEnd(3, ZoneAt(2));
    Frame();
    tw::SceneObject& piece = Piece(2);
    EXPECT_EQ(piece.GetParent(), &Obj("/Canvas/Puzzle/Container/Puzzle0")) << "back under its own parent";
    // The whole rects are compared, so both place and size must agree. At its old scale of 0.8 the
    // piece would measure 120 and not the glow's 150.
    EXPECT_EQ(piece.GetComponent<tw::RectTransform>()->GetScreenRect(),
              Glow(2).GetSceneObject().GetComponent<tw::RectTransform>()->GetScreenRect())
        << "lying exactly on the glow, at the glow's size";
    EXPECT_EQ(piece.GetTransform().localScale(), tw::Vector3(1));
    // A placed piece is locked by disabling its Dragger, and its zone by clearing the target; the
    // two drags below try each lock in turn.
    EXPECT_FALSE(piece.GetComponent<Dragger>()->enabled());
    EXPECT_FALSE(Get<Droper>("/Canvas/Puzzle/Zones/Zone2").target.IsSet());
    EXPECT_FALSE(Glow(2).enabled());
    EXPECT_EQ(manager->solvedCount, 1);

    // It cannot be picked up again, and its filled zone takes no other piece.
    MouseDrag(ZoneAt(2), {960, 540});
    EXPECT_EQ(piece.GetComponent<tw::RectTransform>()->screenPosition(), ZoneAt(2));
    // Piece 1 does not belong to zone 2 and must return to its start, leaving the count as it was.
    MouseDrag(PieceStart(1), ZoneAt(2));
    EXPECT_EQ(PieceAt(1), PieceStart(1));
    EXPECT_EQ(manager->solvedCount, 1);
}

TEST_F(PuzzleTest, TheLastPieceCompletesOnceAndARestartPutsEveryPieceBack) {
    Start(1);
    // Each piece goes to the zone of its own number, so the third drop brings the count up to the
    // total of 3.
    for (int k = 0; k < 3; ++k) MouseDrag(PieceStart(k), ZoneAt(k));
    EXPECT_EQ(manager->solvedCount, 3);
    EXPECT_EQ(log.Count("puzzle Complete"), 1u);
    // Called directly, because no piece is left that could be dropped to raise the count further.
    manager->Result();  // a count past the total does not complete again
    EXPECT_EQ(log.Count("puzzle Complete"), 1u);

    manager->StartPuzzle();
    // The pieces and zones are checked after a frame, as they are after the first start.
    Frame();
    EXPECT_EQ(manager->solvedCount, 0);
    // Undoes everything that placing changed: the Dragger works again, position and scale are
    // back, and the zone once more points at its piece.
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Piece(k).GetComponent<Dragger>()->enabled()) << k;
        EXPECT_EQ(PieceAt(k), PieceStart(k)) << k;
        EXPECT_EQ(Piece(k).GetTransform().localScale(), tw::Vector3(0.8f)) << k;
        EXPECT_EQ(Get<Droper>(("/Canvas/Puzzle/Zones/Zone" + std::to_string(k)).c_str()).target.Get(), &Piece(k));
    }
    // Tries the restored link in use: a zone whose target was still empty would refuse this piece
    // and leave the count at 0.
    MouseDrag(PieceStart(1), ZoneAt(1));
    EXPECT_EQ(manager->solvedCount, 1) << "the zones know their pieces again";
}

TEST_F(PuzzleTest, NinePiecesByDefault_TheNinthCompletesOnce) {
    // No fields are set, so the total read below is the component's own default.
    Load(R"([ { "name": "Puzzle", "components": [ { "type": "PuzzleManager" } ] } ])");
    auto& m = Get<PuzzleManager>("/Puzzle");
    EXPECT_EQ(m.TotalPuzzlePieces, 9);
    // Eight results stay silent, the ninth logs the completion, and the tenth must not log it
    // again.
    for (int i = 0; i < 8; ++i) m.Result();
    EXPECT_EQ(log.Count("puzzle Complete"), 0u);
    m.Result();
    m.Result();
    EXPECT_EQ(log.Count("puzzle Complete"), 1u);
    // A panel without puzzles is a fault of the scene, reported, not a crash.
    m.StartPuzzle();
    // Counted and not just looked for, so the fault is reported once for the one call.
    EXPECT_EQ(log.Count("PuzzleManager: PuzzleContainer is unset or holds no puzzle; nothing to start"), 1u);
}

}  // namespace
}  // namespace game
