/*
 * Picks a puzzle at random, resets its pieces and counts the placed ones up to completion.
 * StartPuzzle zeroes the count, shows one child of the container and enables the Dragger pieces
 * directly beneath it. From then on each accepted drop in a Droper calls Result, which calls
 * Complete at the last piece. Awake registers the instance that pieces and zones look up in their
 * Start.
 */
#include "game/tasks/PuzzleManager.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/core/SceneInstance.h"
#include "game/tasks/Dragger.h"

using namespace tw;

namespace game {

PuzzleManager* PuzzleManager::Instance(const tw::Engine& engine) { return SceneInstance<PuzzleManager>::Get(engine); }

void PuzzleManager::Awake() { SceneInstance<PuzzleManager>::Register(this); }

void PuzzleManager::StartPuzzle() {
    GetSceneObject().SetActive(true);
    solvedCount = 0;
    SceneObject* container = PuzzleContainer.Get();
    if (!container || container->ChildCount() == 0) {
        Log::Error("PuzzleManager: PuzzleContainer is unset or holds no puzzle; nothing to start", this);
        return;
    }
    const int count = static_cast<int>(container->ChildCount());
    // r must lie in 0 to count - 1, as it indexes the container's children below.
    const int r = GetEngine().Get<Random>().Range(0, count);
    // Hides the puzzle of an earlier round too, so that only the chosen one shows.
    for (int i = 0; i < count; ++i) container->GetChild(i)->SetActive(false);
    SceneObject* puzzle = container->GetChild(r);
    puzzle->SetActive(true);
    // A missing preview does not stop the round: the error is logged, ViewImage keeps its earlier
    // picture and the pieces are still reset.
    if (static_cast<size_t>(r) < PreviewSprite.size()) {
        if (Image* view = ViewImage.Get()) view->sprite = PreviewSprite[r];
    } else {
        Log::Error("PuzzleManager: PreviewSprite has no picture for puzzle " + std::to_string(r) +
                       " (it needs one per child of PuzzleContainer)",
                   this);
    }
    // The pieces (a piece's callbacks may move it, so go by a snapshot).
    std::vector<Ref<Dragger>> pieces;
    for (size_t i = 0; i < puzzle->ChildCount(); ++i)
        if (auto* d = puzzle->GetChild(i)->GetComponent<Dragger>()) pieces.emplace_back(d);
    // Each reference is looked up again at its turn, as the callbacks of an earlier piece may have
    // removed a later one.
    for (const Ref<Dragger>& ref : pieces)
        if (Dragger* d = ref.Get()) {
            // Placing a piece disabled its Dragger and cleared its zone's target; enabling it lets
            // Dragger::OnEnable set that target again.
            d->SetEnabled(true);
            d->ResetPiece();
        }
}

void PuzzleManager::Result() {
    ++solvedCount;
    // Testing for equality completes the puzzle once per round: with 9 pieces the ninth call fires
    // it and a tenth would not.
    if (solvedCount == TotalPuzzlePieces) Complete();
}

void PuzzleManager::Complete() {
    Log::Info("puzzle Complete");
    OnComplete.Invoke();
}

// Complete is also registered by itself, and called that way it invokes OnComplete whatever
// solvedCount is.
TW_REGISTER_COMPONENT(PuzzleManager, tw::Component) {
    t.Field("PuzzleContainer", &PuzzleManager::PuzzleContainer);
    t.Field("ViewImage", &PuzzleManager::ViewImage);
    t.Field("PreviewSprite", &PuzzleManager::PreviewSprite);
    t.Field("TotalPuzzlePieces", &PuzzleManager::TotalPuzzlePieces);
    t.Field("Draging", &PuzzleManager::Draging);
    t.Field("OnComplete", &PuzzleManager::OnComplete);
    t.Field("solvedCount", &PuzzleManager::solvedCount);
    t.Op("StartPuzzle", &PuzzleManager::StartPuzzle);
    t.Op("Result", &PuzzleManager::Result);
    t.Op("Complete", &PuzzleManager::Complete);
}

}  // namespace game
