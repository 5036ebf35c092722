/*
 * Checks how text becomes positioned glyph quads: tags, wrapping, alignment, whole-pixel placement
 * and the glyph bitmaps behind them. A test builds settings with Box, lays text out through Count
 * and then reads quads, bounds or line count from the fixture's layout. Each layout replaces the
 * result of the one before, so checks must follow the Count they belong to. Glyphs come from the
 * shared cache, except in the last test, which brings a cache without a usable font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/GlyphCache.h"
#include "engine/ui/TextLayout.h"

namespace tw {
namespace {

class TextLayoutTest : public ::testing::Test {
public:
    // The box spans y 100 to 500 and, at the default width, x 100 to 1100. Tests narrow it to
    // force wrapping.
    TextLayout::Settings Box(float width = 1000, TextAnchor a = TextAnchor::UpperLeft) {
        TextLayout::Settings s;
        s.rect = {100, 100, width, 400};
        s.pixelSize = 20;
        s.alignment = a;
        s.color = Color::White();
        return s;
    }
    size_t Count(std::string_view text, const TextLayout::Settings& s) {
        layout.Layout(text, s, GlyphCache::Shared());
        return layout.quads().size();
    }
    // y grows upwards: corner 0 is the bottom left and corner 2 the top right, so the height is
    // positive.
    float Height(const TextLayout::Quad& q) const { return q.corners[2].y - q.corners[0].y; }

    TextLayout layout;
};

TEST_F(TextLayoutTest, RichTagsStyleTheTextAndUnknownOnesShowAsTyped) {
    struct Case {
        const char* text;
        size_t glyphs;  // blanks draw nothing
    };
    const Case cases[] = {
        {"Hi you", 5},
        {"<b>Hi</b> <i>you</i>", 5},
        {"<color=#ff0000>red</color>", 3},
        {"<color=red>a<size=40>b</size></color>", 2},
        {"<u>x</u>", 8},             // unknown tag: literal
        {"</b>x", 5},                // closes nothing: literal
        {"<color=#zz0000>x", 16},    // bad colour: literal
        {"a < b", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(Count(c.text, Box()), c.glyphs) << c.text;

    TextLayout::Settings plain = Box();
    plain.richText = false;
    EXPECT_EQ(Count("<b>x</b>", plain), 8u) << "tags are text when rich text is off";

    // Colours and sizes nest and end where their tags close.
    Count("<color=#00ff00>a<color=blue>b</color>c</color>d<size=40>d</size>", Box());
    ASSERT_EQ(layout.quads().size(), 5u);
    EXPECT_EQ(layout.quads()[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(layout.quads()[1].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(layout.quads()[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(layout.quads()[3].color, Color::White());
    // The sizes are 40 and 20, a ratio near 2; 1.5 leaves room for heights rounded to pixels.
    EXPECT_GT(Height(layout.quads()[4]), 1.5f * Height(layout.quads()[3]));

    // Italics lean; bold is drawn from the bold face (wider strokes, another glyph).
    Count("l<i>l</i><b>l</b>", Box());
    ASSERT_EQ(layout.quads().size(), 3u);
    // Corners 0 and 3 are the bottom and top of the left edge: the same x when upright, the top
    // further right when leaning.
    EXPECT_FLOAT_EQ(layout.quads()[0].corners[3].x, layout.quads()[0].corners[0].x);
    EXPECT_GT(layout.quads()[1].corners[3].x, layout.quads()[1].corners[0].x);
    // A different place in the atlas means a different bitmap, not the regular one drawn again.
    EXPECT_NE(layout.quads()[2].uvMin, layout.quads()[0].uvMin);
}

TEST_F(TextLayoutTest, WrapsAtWordsAndAlignsInNineWays) {
    Count("one two three four five six", Box(120));
    EXPECT_GT(layout.lineCount(), 2);
    EXPECT_LE(layout.bounds().width, 120.5f);
    TextLayout::Settings noWrap = Box(120);
    noWrap.wrap = false;
    Count("one two three four five six", noWrap);
    EXPECT_EQ(layout.lineCount(), 1);
    Count("one\ntwo", Box());
    EXPECT_EQ(layout.lineCount(), 2);

    const Rect area{100, 100, 1000, 400};
    for (int a = 0; a < 9; ++a) {
        // The nine anchors run row by row from the top left. For example 5 is column 2, row 1: the
        // text's right edge goes to 1100 and its middle to y 300.
        Count("Hello", Box(1000, static_cast<TextAnchor>(a)));
        const Rect& b = layout.bounds();
        const int column = a % 3, row = a / 3;
        const float wantX = column == 0 ? area.xMin() : column == 1 ? area.center().x - b.width / 2 : area.xMax() - b.width;
        const float wantTop = row == 0 ? area.yMax() : row == 1 ? area.center().y + b.height / 2 : area.yMin() + b.height;
        // The tolerance of one pixel allows for the snapping to whole pixels checked below.
        EXPECT_NEAR(b.x, wantX, 1) << a;
        EXPECT_NEAR(b.yMax(), wantTop, 1) << a;
        // Every glyph sits on whole pixels, so nothing is resampled.
        for (const TextLayout::Quad& q : layout.quads()) {
            EXPECT_FLOAT_EQ(q.corners[0].x, std::round(q.corners[0].x));
            EXPECT_FLOAT_EQ(q.corners[0].y, std::round(q.corners[0].y));
        }
    }
}

TEST_F(TextLayoutTest, GlyphsAreRenderedAtTheirPixelSizeAndMissingOnesComeFromTheFallback) {
    GlyphCache& cache = GlyphCache::Shared();
    const GlyphCache::Glyph* small = cache.Get('A', 12, false);
    // The first glyph is still read after this call, so the cache must keep earlier entries in
    // place while it adds new ones.
    const GlyphCache::Glyph* large = cache.Get('A', 48, false);
    ASSERT_TRUE(small && large);
    EXPECT_NEAR(static_cast<float>(large->height) / static_cast<float>(small->height), 4.0f, 0.6f);
    // The atlas holds the bitmap one texel per pixel.
    const float texels = (large->uvMax.y - large->uvMin.y) * static_cast<float>(cache.texture()->height());
    EXPECT_NEAR(texels, static_cast<float>(large->height), 0.01f);

    const GlyphCache::Glyph* arrow = cache.Get(0x2192, 20, false);  // the rounded face has no arrows
    ASSERT_NE(arrow, nullptr);
    // A different font on the glyph shows that the arrow came from the fallback and not from the
    // face that supplies 'A'.
    EXPECT_NE(arrow->font, cache.Get('A', 20, false)->font);
}

TEST_F(TextLayoutTest, WithoutAnyFontTextDrawsNothingAndSaysSoOnce) {
    // Capturing starts before the cache is made, so an error is counted whether it is logged on
    // construction or on the first layout.
    LogCapture log;
    GlyphCache none({"/nonexistent/a.ttf", "", "", ""});
    TextLayout::Settings s = Box();
    layout.Layout("Hello", s, none);
    // The second layout meets the same missing font and must not log it again.
    layout.Layout("Again", s, none);
    EXPECT_TRUE(layout.quads().empty());
    const auto& lines = log.Entries();
    const auto errors = std::count_if(lines.begin(), lines.end(), [](const LogEntry& e) { return e.level == LogLevel::Error; });
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace tw
