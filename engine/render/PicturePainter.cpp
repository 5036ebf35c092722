/*
 * Paints a picture into a texture from a named generator and its parameters. Paint first checks
 * the parameters, then prepares what the pixels share, and finally computes a colour for each
 * pixel. Plain patterns come straight from the pixel's position, while icons and shapes become a
 * list of layers, each a distance function with a colour, blended in order in a 100 x 100 design
 * space. An empty result means success; otherwise the text says what was wrong and the texture has
 * not been touched.
 */
#include "engine/render/PicturePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/render/Texture.h"

namespace tw {

namespace {

// Shapes are signed distance functions (negative inside), evaluated at pixel
// centres; coverage falls from 1 to 0 across one pixel at the edge, which
// gives smooth outlines at any size without supersampling.

float Coverage(float distancePixels) { return math::Clamp01(0.5f - distancePixels); }

// The half size includes the rounding, so the box shrinks by the radius and the distance to that
// inner box is reduced by it again. With half size (20, 10), radius 4 and a point (19, 10) from
// the centre, d is (3, 4), its length 5 and the distance 1. Inside the inner box the first term is
// zero and the larger, negative side of d counts. The radius is capped so that the inner box never
// turns inside out.
float RoundBox(Vector2 p, Vector2 centre, Vector2 half, float radius) {
    radius = std::min(radius, std::min(half.x, half.y));
    Vector2 d = glm::abs(p - centre) - (half - Vector2(radius));
    return glm::length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

float Circle(Vector2 p, Vector2 centre, float radius) { return glm::length(p - centre) - radius; }

float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) {
    Vector2 pa = p - a, ba = b - a;
    // The nearest point on the segment, as a fraction from a to b, held within its ends. The two
    // ends must differ, because the squared length is the divisor.
    float h = math::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h) - radius;
}

// `src` with coverage `k` over `dst` (straight alpha).
Color Over(Color dst, Color src, float k) {
    float sa = src.a * k;
    float a = sa + dst.a * (1 - sa);
    // Nothing visible remains, and going on would divide by zero.
    if (a <= 0) return Color::Clear();
    // Dividing by the combined alpha keeps the colour straight: over a fully clear pixel the
    // result is the source colour itself at a lower alpha, so soft edges do not darken.
    auto mix = [&](float s, float d) { return (s * sa + d * dst.a * (1 - sa)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

Color ColorAt(const std::vector<Color>& colors, size_t i, Color fallback) {
    return i < colors.size() ? colors[i] : fallback;
}

// One layer of an icon: a shape in a 100 x 100 design space (y up) and its colour.
struct Layer {
    std::function<float(Vector2)> shape;
    Color color;
    // A circle (design units) the shape lies within: pixels farther out are
    // not covered, so painting skips them. Infinite for the icons' layers.
    Vector2 boundCenter{0, 0};
    // With an infinite radius the distance test in Paint never skips the layer.
    float boundRadius = std::numeric_limits<float>::infinity();
};

// The circle a shape lies within whatever its rotation about its centre.
void BoundOf(const PictureShape& s, Vector2& center, float& radius) {
    if (s.shape == PictureShapeKind::Capsule && s.points.size() >= 2) {
        // The circle sits at the middle of the segment and reaches past its ends by the radius:
        // points (0, 0) and (60, 80) with radius 5 give centre (30, 40) and radius 55.
        center = (s.points[0] + s.points[1]) * 0.5f;
        radius = glm::length(s.points[1] - s.points[0]) * 0.5f + std::max(s.radius, 0.0f);
    } else if (s.shape == PictureShapeKind::Polygon) {
        center = s.center;
        radius = 0;
        // The farthest vertex decides, measured from the shape's centre because turning about that
        // centre leaves the distance unchanged.
        for (const Vector2& v : s.points) radius = std::max(radius, glm::length(v - s.center));
    } else {
        center = s.center;
        // Half the diagonal reaches the corners of the size box: 30 x 40 gives 25.
        radius = glm::length(s.size) * 0.5f;
    }
}

// Layers are painted in the order they are added, so details must follow the parts they lie on. An
// unknown name gives an empty list; Paint has refused such names before it calls this.
std::vector<Layer> IconLayers(const std::string& icon, Color fill, Color detail) {
    using V = Vector2;
    std::vector<Layer> layers;
    auto add = [&](std::function<float(Vector2)> f, Color c) { layers.push_back({std::move(f), c}); };
    if (icon == "hand") {
        // An open hand, palm towards the viewer, with a cuff at the wrist.
        add([](V p) { return RoundBox(p, {50, 40}, {19, 19}, 10); }, fill);
        add([](V p) { return Capsule(p, {37, 52}, {35, 84}, 5.5f); }, fill);
        add([](V p) { return Capsule(p, {47, 55}, {47, 89}, 5.5f); }, fill);
        add([](V p) { return Capsule(p, {57, 54}, {59, 86}, 5.5f); }, fill);
        add([](V p) { return Capsule(p, {66, 49}, {71, 75}, 5.0f); }, fill);
        add([](V p) { return Capsule(p, {33, 36}, {18, 58}, 6.0f); }, fill);
        add([](V p) { return RoundBox(p, {50, 13}, {15, 8}, 3); }, detail);
    } else if (icon == "door") {
        // A panelled door with a knob.
        add([](V p) { return RoundBox(p, {50, 50}, {26, 44}, 6); }, fill);
        add([](V p) { return RoundBox(p, {46, 69}, {13, 13}, 3); }, detail);
        add([](V p) { return RoundBox(p, {46, 30}, {13, 15}, 3); }, detail);
        add([](V p) { return Circle(p, {68, 50}, 3.5f); }, detail);
    } else if (icon == "car") {
        // A small car seen from the side: body, cabin, windows and wheels.
        add([](V p) { return RoundBox(p, {50, 58}, {22, 13}, 9); }, fill);
        add([](V p) { return RoundBox(p, {50, 40}, {42, 12}, 8); }, fill);
        add([](V p) { return RoundBox(p, {40, 60}, {8, 7}, 3); }, detail);
        add([](V p) { return RoundBox(p, {60, 60}, {8, 7}, 3); }, detail);
        add([](V p) { return Circle(p, {27, 28}, 11); }, detail);
        add([](V p) { return Circle(p, {73, 28}, 11); }, detail);
        // The hubs come after the wheels, whose larger discs would otherwise cover them.
        add([](V p) { return Circle(p, {27, 28}, 4); }, fill);
        add([](V p) { return Circle(p, {73, 28}, 4); }, fill);
    } else if (icon == "shirt") {
        // A T-shirt: body, sleeves and a collar.
        add([](V p) { return RoundBox(p, {50, 42}, {21, 30}, 5); }, fill);
        add([](V p) { return Capsule(p, {33, 66}, {14, 50}, 9); }, fill);
        add([](V p) { return Capsule(p, {67, 66}, {86, 50}, 9); }, fill);
        add([](V p) { return Circle(p, {50, 74}, 8); }, detail);
        add([](V p) { return RoundBox(p, {50, 45}, {2, 14}, 1); }, detail);
    } else if (icon == "trousers") {
        // Trousers: waistband and two legs.
        add([](V p) { return RoundBox(p, {50, 78}, {24, 7}, 3); }, detail);
        add([](V p) { return RoundBox(p, {38, 42}, {12, 32}, 4); }, fill);
        add([](V p) { return RoundBox(p, {62, 42}, {12, 32}, 4); }, fill);
        // The legs meet at x = 50 with rounded tops; this box, up to the same height of 74, fills
        // the notch between them.
        add([](V p) { return RoundBox(p, {50, 64}, {22, 10}, 3); }, fill);
    } else if (icon == "shoes") {
        // Two shoes side by side, with soles.
        for (float x : {30.0f, 68.0f}) {
            // The functions run after the loop has ended, so each must hold its own copy of x.
            add([x](V p) { return RoundBox(p, {x, 44}, {14, 16}, 8); }, fill);
            add([x](V p) { return RoundBox(p, {x + 6, 34}, {18, 8}, 6); }, fill);
            add([x](V p) { return RoundBox(p, {x + 5, 25}, {19, 3}, 2); }, detail);
        }
    } else if (icon == "hair") {
        // A face in outline under a head of hair.
        add([](V p) { return Circle(p, {50, 46}, 27); }, detail);
        // This disc leaves a ring 4 units wide of the one beneath as the outline. The skin colour
        // is fixed and does not follow the picture's colours.
        add([](V p) { return Circle(p, {50, 46}, 23); }, {0.98f, 0.85f, 0.72f, 1});
        // The larger of two distances is the overlap of two shapes: here the part of the circle
        // above y = 52.
        add([](V p) { return std::max(Circle(p, {50, 54}, 30), 52 - p.y); }, fill);
        add([](V p) { return Circle(p, {41, 42}, 3); }, detail);
        add([](V p) { return Circle(p, {59, 42}, 3); }, detail);
    } else if (icon == "hat") {
        // A round-topped hat with a brim and a band.
        add([](V p) { return RoundBox(p, {50, 34}, {40, 6}, 6); }, fill);
        add([](V p) { return RoundBox(p, {50, 56}, {24, 22}, 14); }, fill);
        add([](V p) { return RoundBox(p, {50, 42}, {24, 5}, 2); }, detail);
    } else if (icon == "lock") {
        // A padlock: the shackle's arch over a rounded body with a keyhole.
        add([](V p) { return std::max(std::abs(Circle(p, {50, 60}, 17)) - 5.5f, 52.0f - p.y); }, fill);
        // The shackle is cut off at y = 52 and the body reaches up to 56, so painting the body
        // second hides the cut ends.
        add([](V p) { return RoundBox(p, {50, 34}, {27, 22}, 7); }, fill);
        add([](V p) { return Circle(p, {50, 39}, 5.5f); }, detail);
        add([](V p) { return RoundBox(p, {50, 30}, {2.5f, 8}, 1); }, detail);
    } else if (icon == "speaker") {
        // A loudspeaker with two sound waves.
        add([](V p) { return RoundBox(p, {28, 50}, {9, 11}, 2); }, fill);
        // The second term is a wedge that opens to the right, its half-height being x - 24: 4 at
        // the box's left side, x = 28, and the box's full 26 at x = 50.
        add([](V p) { return std::max(RoundBox(p, {40, 50}, {12, 26}, 2), std::abs(p.y - 50) - (p.x - 24)); }, fill);
        // The absolute value turns the circle into a ring, 3 units to either side of its line, and
        // the second term keeps only what lies right of x = 56.
        add([](V p) { return std::max(std::abs(Circle(p, {50, 50}, 18)) - 3, 56 - p.x); }, detail);
        add([](V p) { return std::max(std::abs(Circle(p, {50, 50}, 30)) - 3, 62 - p.x); }, detail);
    } else if (icon == "tick") {
        // A right answer: a tick in a disc.
        add([](V p) { return Circle(p, {50, 50}, 46); }, fill);
        // Both strokes share the end (43, 33), so their round caps form the corner of the tick.
        add([](V p) { return Capsule(p, {26, 52}, {43, 33}, 7); }, detail);
        add([](V p) { return Capsule(p, {43, 33}, {75, 70}, 7); }, detail);
    } else if (icon == "cross") {
        // A wrong answer: a cross in a disc.
        add([](V p) { return Circle(p, {50, 50}, 46); }, fill);
        add([](V p) { return Capsule(p, {31, 31}, {69, 69}, 7); }, detail);
        add([](V p) { return Capsule(p, {31, 69}, {69, 31}, 7); }, detail);
    }
    return layers;
}

// Colour at `t` (0..1) along evenly spaced stops.
Color Gradient(const std::vector<Color>& stops, float t) {
    // At least one stop is required. A single one returns here, because size() - 2 below is
    // unsigned and would wrap round.
    if (stops.size() == 1) return stops[0];
    float pos = math::Clamp01(t) * static_cast<float>(stops.size() - 1);
    // Three stops at t = 0.75 give position 1.5, halfway between stops 1 and 2. At t = 1 the
    // position is 2, and the limit keeps i at 1 so that i + 1 is still a valid stop.
    size_t i = std::min(static_cast<size_t>(pos), stops.size() - 2);
    return math::Lerp(stops[i], stops[i + 1], pos - static_cast<float>(i));
}

}  // namespace

const std::vector<std::string>& PicturePainter::Generators() {
    // A name added here also needs its own branch in Paint; without one it passes the check, falls
    // to the layer case and paints a clear picture.
    static const std::vector<std::string> names = {"solid", "gradient", "stripes", "checks",
                                                    "rounded", "circle", "icon", "shapes"};
    return names;
}

const std::vector<std::string>& PicturePainter::Icons() {
    // Each name needs a branch in IconLayers, or the icon comes out empty.
    static const std::vector<std::string> names = {"hand", "door", "car", "shirt", "trousers",
                                                    "shoes", "hair", "hat", "lock", "speaker",
                                                    "tick", "cross"};
    return names;
}

std::string PicturePainter::Paint(const PictureParams& p, Texture& into) {
    // Check everything before touching the texture.
    const auto& gens = Generators();
    if (std::find(gens.begin(), gens.end(), p.generator) == gens.end()) {
        std::string names;
        for (const std::string& g : gens) names += (names.empty() ? "" : ", ") + g;
        return "unknown generator \"" + p.generator + "\" (known: " + names + ")";
    }
    if (p.width < 1 || p.height < 1 || p.width > Texture::kMaxSize || p.height > Texture::kMaxSize)
        return "width and height must be 1 to " + std::to_string(Texture::kMaxSize) + " pixels, got " +
               std::to_string(p.width) + " x " + std::to_string(p.height);
    // The highest band or cell index is count - 1, which a count of 0 would make negative.
    if ((p.generator == "stripes" || p.generator == "checks") && p.count < 1)
        return "count must be at least 1, got " + std::to_string(p.count);
    const auto& icons = Icons();
    if (p.generator == "icon" && std::find(icons.begin(), icons.end(), p.icon) == icons.end()) {
        std::string names;
        for (const std::string& i : icons) names += (names.empty() ? "" : ", ") + i;
        return "unknown icon \"" + p.icon + "\" (known: " + names + ")";
    }

    // Shapes are checked whichever generator is chosen, so a faulty one stops even a solid
    // picture.
    for (size_t i = 0; i < p.shapes.size(); ++i)
        if (std::string fault = p.shapes[i].Validate(); !fault.empty())
            return "shapes[" + std::to_string(i) + "]: " + fault;

    const int w = p.width, h = p.height;
    into.Reinitialize(w, h, Color::Clear());
    const bool alongX = p.direction == PatternDirection::Horizontal;
    const Color c0 = ColorAt(p.colors, 0, Color::White());

    std::vector<Color> cycle = p.colors;
    // The patterns take an index modulo the size of this list, so it must not stay empty.
    if (cycle.empty()) {
        if (p.generator == "checks") {
            cycle = {Color::White(), {0.5f, 0.5f, 0.5f, 1}};
        } else if (p.generator == "stripes" || p.generator == "gradient") {
            cycle = {Color::White(), Color::Black()};
        } else {
            cycle = {Color::White()};
        }
    }

    std::vector<Layer> layers;
    float designScale = 1;
    Vector2 designOrigin{0, 0};
    if (p.generator == "shapes") {
        // Each copy of a repeated shape is the shape seen from a point turned back about `around`.
        for (const PictureShape& shape : p.shapes)
            for (int k = 0; k < shape.repeat; ++k) {
                // A repeat of 4 places copies at 0, 90, 180 and 270 degrees; the first is the
                // shape itself.
                const float turn = 2 * math::kPi * static_cast<float>(k) / static_cast<float>(shape.repeat);
                const float c = std::cos(-turn), sn = std::sin(-turn);
                Vector2 boundCenter;
                float boundRadius = 0;
                BoundOf(shape, boundCenter, boundRadius);
                // The copy is the shape turned forward about `around`.
                const Vector2 b = boundCenter - shape.around;
                // This is the reverse of the turn inside the function below, hence the swapped
                // signs of sn. For the second of four copies c is 0 and sn is -1, so an offset of
                // (10, 0) moves to (0, 10), and the function takes (0, 10) back to (10, 0).
                boundCenter = shape.around + Vector2{c * b.x + sn * b.y, -sn * b.x + c * b.y};
                // The shape is held by reference, which works because the layers last only as long
                // as this call; c and sn differ for each copy and are held by value.
                layers.push_back({[&shape, c, sn](Vector2 q) {
                                      const Vector2 d = q - shape.around;
                                      return shape.Distance(shape.around + Vector2{c * d.x - sn * d.y, sn * d.x + c * d.y});
                                  },
                                  shape.color, boundCenter, boundRadius});
            }
    }
    if (p.generator == "icon" || p.generator == "shapes") {
        if (p.generator == "icon") layers = IconLayers(p.icon, c0, ColorAt(p.colors, 1, {0.22f, 0.24f, 0.30f, 1}));
        // The 100 x 100 design square, centred in the picture.
        designScale = static_cast<float>(std::min(w, h)) / 100.0f;
        // A 200 x 100 picture has scale 1 and origin (50, 0), leaving 50 pixels free on either
        // side.
        designOrigin = {(static_cast<float>(w) - 100 * designScale) * 0.5f,
                        (static_cast<float>(h) - 100 * designScale) * 0.5f};
    }
    // A negative radius asks for a quarter of the shorter side, 8 pixels for 64 x 32; RoundBox
    // caps one that is too large.
    const float radius = p.radius < 0 ? std::min(w, h) * 0.25f : p.radius;
    const Vector2 size{static_cast<float>(w), static_cast<float>(h)};
    // The generator is chosen once, not per pixel.
    enum class Gen { Solid, Gradient, Stripes, Checks, Rounded, Circle, Layers } gen = Gen::Layers;
    // "icon" and "shapes" match none of these tests and keep Gen::Layers.
    if (p.generator == "solid") gen = Gen::Solid;
    else if (p.generator == "gradient") gen = Gen::Gradient;
    else if (p.generator == "stripes") gen = Gen::Stripes;
    else if (p.generator == "checks") gen = Gen::Checks;
    else if (p.generator == "rounded") gen = Gen::Rounded;
    else if (p.generator == "circle") gen = Gen::Circle;
    // For shapes the first colour is the backdrop, since each shape brings its own.
    const Color background = p.generator == "shapes" ? ColorAt(p.colors, 0, Color::Clear()) : Color::Clear();
    // A pixel is covered up to half a pixel beyond a shape's edge.
    const float reach = 1.0f / designScale;

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Vector2 px{x + 0.5f, y + 0.5f};
            const float t = alongX ? px.x / size.x : px.y / size.y;
            Color c = Color::Clear();
            if (gen == Gen::Solid) {
                c = c0;
            } else if (gen == Gen::Gradient) {
                c = Gradient(cycle, t);
            } else if (gen == Gen::Stripes) {
                // The limit guards against t times count rounding up to count itself.
                int band = std::min(static_cast<int>(t * static_cast<float>(p.count)), p.count - 1);
                c = cycle[static_cast<size_t>(band) % cycle.size()];
            } else if (gen == Gen::Checks) {
                // Whole-number division spreads uneven sizes: 10 pixels in 4 cells start new cells
                // at x = 3, 5 and 8.
                int cx = std::min(x * p.count / w, p.count - 1);
                int cy = std::min(y * p.count / h, p.count - 1);
                // Neighbouring cells differ by one in the sum, so two colours alternate and three
                // or more run in diagonals.
                c = cycle[static_cast<size_t>(cx + cy) % cycle.size()];
            } else if (gen == Gen::Rounded) {
                // The outermost pixel centres lie half a pixel inside the box, so its straight
                // sides stay fully covered to the picture's border.
                c = Over(c, c0, Coverage(RoundBox(px, size * 0.5f, size * 0.5f, radius)));
            } else if (gen == Gen::Circle) {
                c = Over(c, c0, Coverage(Circle(px, size * 0.5f, std::min(size.x, size.y) * 0.5f)));
            } else {
                c = background;
                const Vector2 q = (px - designOrigin) / designScale;
                for (const Layer& l : layers) {
                    const float out = l.boundRadius + reach;
                    const Vector2 d = q - l.boundCenter;
                    // Comparing squares saves a root for each layer and pixel.
                    if (glm::dot(d, d) > out * out) continue;
                    // The shape measures in design units and Coverage expects pixels: at scale
                    // 0.64 a distance of 0.5 is 0.32 pixels, which gives a coverage of 0.18.
                    c = Over(c, l.color, Coverage(l.shape(q) * designScale));
                }
            }
            into.SetPixel(x, y, c);
        }
    }
    return {};
}

}  // namespace tw
