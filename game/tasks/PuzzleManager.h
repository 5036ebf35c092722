#pragma once
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class Image;
class SceneObject;
class Sprite;
}  // namespace tw

namespace game {

/// The picture puzzle of a screen-space panel: several alternative puzzles
/// lie under PuzzleContainer, each start picks one at random (through the
/// engine's Random, so a seeded run picks the same), shows its preview and
/// makes its pieces draggable again; the pieces (Dragger) are dropped on their
/// zones (Droper), and the TotalPuzzlePieces-th accepted piece completes it.
class PuzzleManager final : public tw::Component {
public:
    static PuzzleManager* Instance(const tw::Engine& engine);

    /// Children: the alternative puzzles; their children: the pieces.
    tw::Ref<tw::SceneObject> PuzzleContainer;
    /// Shows the preview picture of the chosen puzzle.
    tw::Ref<tw::Image> ViewImage;
    /// The preview of each puzzle, in PuzzleContainer's child order.
    std::vector<std::shared_ptr<tw::Sprite>> PreviewSprite;
    /// Placed pieces that complete a puzzle (each puzzle's piece count).
    int TotalPuzzlePieces = 9;
    /// True while a piece is being dragged.
    bool Draging = false;
    tw::EventList OnComplete;
    /// Pieces placed since the last start.
    int solvedCount = 0;

    /// Starts (or restarts) the puzzle with a puzzle picked at random.
    void StartPuzzle();
    /// Counts one placed piece; the count reaching TotalPuzzlePieces completes it.
    void Result();
    /// Logs "puzzle Complete" and invokes OnComplete.
    void Complete();

    void Awake() override;
};

}  // namespace game
