#pragma once
#include <string>

#include "engine/base/Object.h"

namespace tw {

/// Base of content assets (time-of-day presets, clips, sprites, materials...).
/// Assets are shared: every field that names the same asset file holds the
/// same object. `assetPath` is the name after "asset:" that loaded it.
class Asset : public Object {
public:
    [[nodiscard]] const std::string& assetPath() const { return assetPath_; }
    void SetAssetPath(std::string p) { assetPath_ = std::move(p); }
    [[nodiscard]] std::string DebugName() const override { return "asset:" + assetPath_; }
    /// Called once after the asset's fields are read, to build derived data
    /// (a sprite's pixels, a clip's samples). Report faults by returning text.
    virtual std::string Build() { return {}; }

private:
    std::string assetPath_;
};

}  // namespace tw
