#pragma once

namespace tw {

/// What a garment covers on a code-made humanoid (see Garment).
enum class GarmentKind { Hair, Hat, Shirt, Trousers, Shoes };

}  // namespace tw
