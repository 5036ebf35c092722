/*
 * Gives content the names by which it picks a PatternDirection.
 */
#include "engine/render/PictureParams.h"

namespace tw {

TW_REGISTER_ENUM(PatternDirection) {
    e.Value("Horizontal", PatternDirection::Horizontal);
    e.Value("Vertical", PatternDirection::Vertical);
}

}  // namespace tw
