#pragma once
#include <memory>
#include <optional>

#include "engine/base/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Rect.h"

namespace tw {

class Texture;

/// Appends quads to a DrawList2D, merging consecutive quads with the same
/// texture and clip rectangle into one command (one draw call). Quads wholly
/// outside the clip rectangle, or fully transparent, add nothing.
class DrawListBuilder {
public:
    explicit DrawListBuilder(DrawList2D& out) : out_(out) {}

    /// The clip rectangle for the quads that follow (screen pixels); none: unclipped.
    void SetClip(const std::optional<Rect>& clip) { clip_ = clip; }
    [[nodiscard]] const std::optional<Rect>& clip() const { return clip_; }

    /// A quad with corners lower-left, lower-right, upper-right, upper-left
    /// (screen pixels) and texture coordinates spanning uvMin..uvMax.
    /// `alphaOnly`: only the texture's alpha counts (a coverage texture).
    void Quad(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Vector2 (&corners)[4], Vector2 uvMin,
              Vector2 uvMax, Color color);
    /// An axis-aligned quad.
    void Quad(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Rect& screen, Vector2 uvMin, Vector2 uvMax,
              Color color);

private:
    DrawList2D& out_;
    std::optional<Rect> clip_;
};

}  // namespace tw
