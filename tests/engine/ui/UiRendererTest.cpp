/*
 * Loads small scenes from JSON, has the UI system write them into a list of vertices and commands,
 * and checks that list quad by quad. Component changes are followed by another build, so one scene
 * serves several checks; hover and the hand-over to the renderer need a frame as well. Quads are
 * found by position, which makes the order of elements in the JSON part of what a test expects.
 * The last test loads the real gameplay scene instead, with the game's systems and content behind
 * it, and follows the list through to the renderer.
 */
#include <algorithm>
#include <set>

#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"
#include "engine/ui/UiRenderer.h"
#include "game/core/GameSystems.h"
#include "tests/engine/ui/UiFixture.h"

namespace tw {
namespace {

// Reads a built list as quads. It relies on four vertices and six indices per quad, with vertices
// 0 and 2 at opposite corners, so a change to that layout in the renderer has to be matched here.
class UiRendererTest : public test::UiFixture {
public:
    // The quads of a command (6 indices each).
    static size_t Quads(const DrawCommand2D& c) { return c.indexCount / 6; }
    // The colour of the first vertex of quad `q` in the list.
    Color QuadColor(size_t q) const { return list.vertices.at(q * 4).color; }
    // The screen rectangle spanned by quad `q`.
    Rect QuadRect(size_t q) const {
        // For quad 2 these are vertices 8 and 10. Width and height come out positive because
        // vertex 0 is the corner with the smaller x and y. An index past the end throws from at()
        // and fails the test.
        const Vector2 a = list.vertices.at(q * 4).position, b = list.vertices.at(q * 4 + 2).position;
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // Builds from the scene as it stands, without running a frame. A changed field or a hidden
    // object shows at once, but pointer state such as hovering needs a frame first.
    void Build() { ui.BuildDrawList(list); }

    // Passed to each build again, so what it holds is replaced while its buffers can be kept.
    // Values to compare across builds must be copied out first.
    DrawList2D list;
};

// Compares channel by channel with a small tolerance, since tints and group alpha are multiplied
// in floating point.
void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4) << what;
}

// The tint multiplies the image colour channel by channel: green (0, 1, 0, 1) under a disabled
// tint of 0.5 throughout gives (0, 0.5, 0, 0.5). The group touches alpha alone, so the red panel
// keeps its red at 1 and drops to alpha 0.5.
TEST_F(UiRendererTest, ColoursCarryTintsAndGroupAlpha_HiddenElementsAddNothing) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "rect": { "sizeDelta": [400, 200] },
          "components": [ { "type": "Image", "color": [1, 0, 0, 1] }, { "type": "CanvasGroup", "alpha": 0.5 } ] },
        { "name": "Off", "active": false, "components": [ { "type": "Image" } ] },
        { "name": "Button", "rect": { "anchoredPosition": [0, -300], "sizeDelta": [200, 80] },
          "components": [ { "type": "Image", "color": [0, 1, 0, 1] },
                          { "type": "Button", "interactable": false, "disabledColor": [0.5, 0.5, 0.5, 0.5] } ] }
      ] }
    ])");
    Build();
    // Stops the test here if the count is wrong, as the checks below index quads 0 and 1.
    ASSERT_EQ(list.vertices.size(), 8u) << "two quads: the hidden image adds nothing";
    ExpectColor(QuadColor(0), {1, 0, 0, 0.5f}, "panel under a half group");
    ExpectColor(QuadColor(1), {0, 0.5f, 0, 0.5f}, "disabled button tint");
    // The panel is 400 wide and centred on a screen 1920 wide, so its left edge is at 960 - 200 =
    // 760.
    const Rect panel = QuadRect(0);
    EXPECT_FLOAT_EQ(panel.x, 760);
    EXPECT_FLOAT_EQ(panel.width, 400);

    // Hovered, then pressed: the tint follows.
    Get<Button>("/Canvas/Button").interactable = true;
    // The button's centre lies 300 below the middle of the screen: 540 - 300 = 240. The frame run
    // by the move is what makes the button notice the pointer.
    MouseTo({960, 240});
    Build();
    const Color h = Get<Button>("/Canvas/Button").highlightedColor;
    // The image is pure green, so the highlight's red and blue are multiplied away and just its
    // green and alpha can be seen.
    ExpectColor(QuadColor(1), {0, h.g, 0, h.a}, "hovered");
    Obj("/Canvas/Panel").SetActive(false);
    Build();
    // With the panel hidden the button's quad is the one left, and it moves up to index 0.
    EXPECT_EQ(list.vertices.size(), 4u);
}

// Follows how quads are grouped into commands. Plain images and letters draw from one atlas
// texture, so they can be merged even when panels and labels alternate; a texture of its own
// breaks the run.
TEST_F(UiRendererTest, PanelsAndTextsShareOneCommand_SpriteTexturesStartTheirOwn) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "A", "rect": { "sizeDelta": [400, 100] }, "components": [ { "type": "Image" } ], "children": [
          { "name": "Label", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            "components": [ { "type": "Text", "text": "Hello", "fontSize": 30 } ] } ] },
        { "name": "B", "rect": { "anchoredPosition": [0, 200], "sizeDelta": [400, 100] }, "components": [ { "type": "Image" } ],
          "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "World" } ] } ] },
        { "name": "Picture", "rect": { "anchoredPosition": [0, -200] }, "components": [ { "type": "Image" } ] },
        { "name": "After", "components": [ { "type": "Text", "text": "x" } ] }
      ] }
    ])");
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    // Three images, "Hello", "World" and "x" make 14 quads, all in a single command.
    EXPECT_EQ(Quads(list.commands[0]), 3u + 5u + 5u + 1u);

    // A small sprite is copied into the atlas and joins the run; its quad
    // shows the copy, pixel for pixel.
    auto small = Texture::Create(8, 4, Color{1, 0, 0, 1});
    Get<Image>("/Canvas/Picture").sprite = Sprite::Create(small);
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    // This reference is used again after the next build, to look for the changed pixels in the
    // same atlas.
    const Texture& atlas = *list.commands[0].texture;
    // Quad 12 starts at vertex 48, and its opposite corner is vertex 50. The uv distance times the
    // atlas size gives texels, which must equal the sprite's 8 by 4, so the copy is neither
    // stretched nor padded.
    const Vector2 uv0 = list.vertices[12 * 4].uv, uv1 = list.vertices[12 * 4 + 2].uv;  // after two panels and ten letters
    EXPECT_NEAR((uv1.x - uv0.x) * atlas.width(), 8, 1e-3);
    EXPECT_NEAR((uv1.y - uv0.y) * atlas.height(), 4, 1e-3);
    // Scaling the uv and cutting off the fraction lands on the first texel of the copy, the
    // sprite's pixel (0, 0).
    EXPECT_EQ(atlas.GetPixel(static_cast<int>(uv0.x * atlas.width()), static_cast<int>(uv0.y * atlas.height())),
              (Color{1, 0, 0, 1}));
    // Changed pixels are copied again.
    small->SetPixel(0, 0, Color{0, 0, 1, 1});
    // The uv is read afresh after this build, so the check holds whether the new pixels replace
    // the old copy or land elsewhere in the atlas.
    Build();
    const Vector2 again = list.vertices[12 * 4].uv;
    EXPECT_EQ(atlas.GetPixel(static_cast<int>(again.x * atlas.width()), static_cast<int>(again.y * atlas.height())),
              (Color{0, 0, 1, 1}));

    // A large or repeating texture is drawn on its own.
    auto large = Texture::Create(GlyphCache::kMaxPacked + 1, 8, Color::White());
    // One texel wider than the limit for packing, which makes this the smallest width that must
    // stay out of the atlas.
    Get<Image>("/Canvas/Picture").sprite = Sprite::Create(large);
    Build();
    // Drawing order must be kept, so the picture splits the atlas run in two: twelve quads before
    // it, the picture itself, then the "x" after it.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].texture, large);
    EXPECT_EQ(Quads(list.commands[1]), 1u);
    EXPECT_EQ(list.commands[2].texture, list.commands[0].texture);
}

TEST_F(UiRendererTest, TheTextScaleSizesEveryTextAtOnceAndLeavesTheirOwnSizes) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Big", "rect": { "sizeDelta": [900, 300] }, "components": [ { "type": "Text", "text": "H", "fontSize": 80 } ] },
        { "name": "Small", "rect": { "anchoredPosition": [0, 300], "sizeDelta": [900, 300] },
          "components": [ { "type": "Text", "text": "H", "fontSize": 30 } ] } ] } ])");
    // Builds anew on each call, so it measures with the text scale set at that moment. Both texts
    // are a single letter, which puts Big at quad 0 and Small at quad 1.
    auto heights = [this] {
        Build();
        return std::pair{QuadRect(0).height, QuadRect(1).height};
    };
    const auto [big, small] = heights();
    // The ratios below divide by these heights, so a letter with no height must end the test
    // first.
    ASSERT_GT(big, 0);
    ASSERT_GT(small, 0);
    ui.textScale = 1.5f;
    const auto [bigger, smaller] = heights();
    EXPECT_NEAR(bigger / big, 1.5f, 0.08f);
    // The bound is looser than for the big letter, because a pixel more or less weighs more in a
    // small one.
    EXPECT_NEAR(smaller / small, 1.5f, 0.12f);
    EXPECT_EQ(Get<Text>("/Canvas/Big").fontSize, 80) << "the text's own size is left alone";
}

// Larger text never pushes a text out of its element: it grows as far as there is room.
TEST_F(UiRendererTest, LargerTextGrowsOnlyAsFarAsItsElementHasRoom) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Roomy", "rect": { "sizeDelta": [900, 300] }, "components": [ { "type": "Text", "text": "Go", "fontSize": 60 } ] },
        { "name": "Tight", "rect": { "anchoredPosition": [0, 300], "sizeDelta": [600, 120] },
          "components": [ { "type": "Text", "text": "Tap the wardrobe to change your clothes", "fontSize": 40 } ] } ] } ])");
    // Returns the tallest glyph in quads from..to-1 and the distance from the lowest edge to the
    // highest. The extreme starting values let the first quad set both edges, so the range must
    // not be empty for the span to mean anything.
    auto tallest = [this](size_t from, size_t to) {
        float h = 0, top = -1e9f, bottom = 1e9f;
        for (size_t q = from; q < to; ++q) {
            h = std::max(h, QuadRect(q).height);
            top = std::max(top, QuadRect(q).yMax());
            bottom = std::min(bottom, QuadRect(q).yMin());
        }
        return std::tuple{h, top - bottom};
    };
    Build();
    // "Go" takes quads 0 and 1, and the rest belong to the crowded text. The end is taken from the
    // list, so the test need not know how many quads the sentence makes.
    const size_t roomyQuads = 2, all = list.vertices.size() / 4;
    const auto [roomy, roomySpan] = tallest(0, roomyQuads);
    const auto [tight, tightSpan] = tallest(roomyQuads, all);
    // The later checks compare against this state, and they would say little if the text already
    // overflowed its 120 high element.
    ASSERT_LT(tightSpan, 120) << "it fits at its own size";
    ui.textScale = 1.5f;
    Build();
    const auto [roomyLarge, unused] = tallest(0, roomyQuads);
    // The end of the range is worked out again, in case the larger text is built from a different
    // number of quads.
    const auto [tightLarge, tightLargeSpan] = tallest(roomyQuads, list.vertices.size() / 4);
    EXPECT_NEAR(roomyLarge / roomy, 1.5f, 0.08f) << "a text with room grows in full";
    EXPECT_GE(tightLarge, tight) << "never below its own size";
    EXPECT_LT(tightLarge / tight, 1.45f) << "the crowded text grows less";
    // The element is 120 high; one pixel is allowed for glyph edges.
    EXPECT_LE(tightLargeSpan, 121) << "and stays inside its element";
}

// A button's label that fits on one line at its own size stays on one line
// with larger text ("Done shopping" was broken in two inside its button).
TEST_F(UiRendererTest, LargerTextKeepsALabelOnTheLinesItTakesAtItsOwnSize) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Label", "rect": { "sizeDelta": [330, 140] },
          "components": [ { "type": "Text", "text": "Done shopping", "fontSize": 44 } ] } ] } ])");
    // Counts lines from the glyphs alone: it sorts their vertical centres and starts a new line at
    // each gap above 25. Centres 490, 540, 543 and 548 have gaps of 50, 3 and 5, which makes two
    // lines.
    auto lines = [this] {
        Build();
        // Glyphs of one line lie within a few pixels of each other; lines are a line height apart.
        std::vector<float> centres;
        for (size_t q = 0; q < list.vertices.size() / 4; ++q) centres.push_back(QuadRect(q).y + QuadRect(q).height / 2);
        std::sort(centres.begin(), centres.end());
        // With no glyphs the count is 0, so a label that vanished fails the test instead of
        // passing as one line.
        size_t count = centres.empty() ? 0 : 1;
        for (size_t i = 1; i < centres.size(); ++i)
            if (centres[i] - centres[i - 1] > 25) ++count;
        return count;
    };
    ASSERT_EQ(lines(), 1u) << "one line at its own size";
    for (float scale : {1.2f, 1.5f}) {
        ui.textScale = scale;
        EXPECT_EQ(lines(), 1u) << "at text scale " << scale;
    }
}

// A sliced image is cut into three by three quads, of which the corners keep the border size and
// the middle takes up the stretch. On a 300 by 100 panel with borders of 10 the middle is 280 by
// 80.
TEST_F(UiRendererTest, SlicedImagesKeepTheirBorders) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 100] },
          "components": [ { "type": "Image", "imageType": "Sliced" } ] } ] }
    ])");
    auto texture = Texture::Create(40, 40, Color::White());
    // Packed into the atlas, the sprite would have atlas coordinates, and the plain uv values of 0
    // and 0.25 checked below would not hold.
    texture->wrapMode = TextureWrapMode::Repeat;  // drawn from its own texture
    auto sprite = Sprite::Create(texture);
    sprite->border = {10, 10, 10, 10};
    Get<Image>("/Canvas/Panel").sprite = sprite;
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    ASSERT_EQ(Quads(list.commands[0]), 9u);
    // The nine quads run row by row from a corner, so index 4 is the middle one.
    const Rect corner = QuadRect(0), middle = QuadRect(4);
    EXPECT_FLOAT_EQ(corner.width, 10);
    EXPECT_FLOAT_EQ(corner.height, 10);
    EXPECT_FLOAT_EQ(middle.width, 280);
    EXPECT_FLOAT_EQ(middle.height, 80);
    EXPECT_FLOAT_EQ(list.vertices[0].uv.x, 0);
    // The border is 10 of the texture's 40 texels, so the corner quad ends at u = 10 / 40 = 0.25.
    EXPECT_FLOAT_EQ(list.vertices[2].uv.x, 0.25f);

    // On a half-size screen the borders halve with the canvas.
    engine.GetScreen().SetResolution(960, 540);
    // No frame is run after the resolution changes, so the build itself must pick up the new
    // scale: 10 units at 0.5 are 5 pixels.
    Build();
    EXPECT_FLOAT_EQ(QuadRect(0).width, 5);
}

// The image's uv rectangle is relative to its sprite, not to the whole texture. The sprite covers
// u from 0.5 to 1, so 0.5 to 0.75 of it becomes 0.75 to 0.875; it has the full height, so v stays
// 0.25 to 0.75.
TEST_F(UiRendererTest, AnImageShowsThePartOfItsSpriteInItsUvRect) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Piece", "rect": { "sizeDelta": [100, 100] },
          "components": [ { "type": "Image", "uvRect": { "x": 0.5, "y": 0.25, "width": 0.25, "height": 0.5 } } ] } ] }
    ])");
    // A sprite of the right half of a big texture (drawn from the texture itself).
    auto texture = Texture::Create(1024, 512, Color::White());
    Get<Image>("/Canvas/Piece").sprite = Sprite::Create(texture, Rect{512, 0, 512, 512});
    Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    const Vector2 uv0 = list.vertices[0].uv, uv1 = list.vertices[2].uv;
    EXPECT_FLOAT_EQ(uv0.x, 0.5f + 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(uv1.x, 0.5f + 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(uv0.y, 0.25f);
    EXPECT_FLOAT_EQ(uv1.y, 0.75f);
}

// The view spans x 810 to 1110. I0 covers 860 to 960 and is wholly inside, I1 covers 1060 to 1160
// and is cut at the edge, and I2 starts at 1460, so it is left out of the list altogether.
TEST_F(UiRendererTest, MasksClipScrollContent) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "View", "rect": { "sizeDelta": [300, 100] }, "components": [ { "type": "RectMask2D" } ], "children": [
          { "name": "Content", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [900, 0] },
            "children": [
              { "name": "I0", "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [100, 0] }, "components": [ { "type": "Image" } ] },
              { "name": "I1", "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [300, 0] }, "components": [ { "type": "Image" } ] },
              { "name": "I2", "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [700, 0] }, "components": [ { "type": "Image" } ] } ] } ] },
        { "name": "Free", "rect": { "anchoredPosition": [0, 400] }, "components": [ { "type": "Image" } ] }
      ] }
    ])");
    Build();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_TRUE(list.commands[0].clip);
    // Position and size in screen pixels: a view of 300 by 100 centred at (960, 540) begins at
    // (810, 490).
    EXPECT_EQ(list.commands[0].clipRect, (Vector4{810, 490, 300, 100}));
    EXPECT_EQ(Quads(list.commands[0]), 2u) << "the item wholly outside the view is not drawn";
    // Free draws from the same atlas but lies outside the mask, and a command has a single clip
    // setting, so it can't join the clipped run.
    EXPECT_FALSE(list.commands[1].clip);

    // What the mask hides cannot be hit either.
    EXPECT_EQ(ui::TopmostAt(engine, {810 + 700, 540}), nullptr);
    EXPECT_EQ(ui::TopmostAt(engine, {810 + 100, 540}), &Obj("/Canvas/View/Content/I0"));
}

// Guards the cost of drawing the real gameplay screen: few commands, no new buffers on a repeated
// build, and no building at all when the renderer wants no frames.
TEST_F(UiRendererTest, TheGameplayHudIsAHandfulOfCommands) {
    std::vector<LoadFault> faults;
    // Content has to be ready before the scene is loaded by name below; without it the rest of the
    // test has nothing to work on.
    ASSERT_TRUE(Content::Init(std::string(TW_TESTS_DIR) + "/../content", &faults));
    game::AddGameSystems(engine);
    // Comes after the game's systems are added, as the store is fetched from the engine. Held in
    // memory, it leaves no file behind for other tests.
    engine.Get<Store>().OpenInMemory();
    SceneLoader::Result r = SceneLoader::LoadScene("GamePlay");
    for (const LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
    ASSERT_TRUE(r.scene);
    engine.SetActiveScene(std::move(r.scene));
    Frame();
    Build();
    std::set<const Texture*> textures;
    // The pointers serve as identities, to count how many different textures the list uses.
    for (const DrawCommand2D& c : list.commands) textures.insert(c.texture.get());
    EXPECT_GT(list.commands.size(), 0u);
    EXPECT_LE(list.commands.size(), 2 * textures.size() + 2) << "runs of one texture are merged";
    EXPECT_LE(list.commands.size(), 3u);

    // Building again reuses the buffers.
    const size_t capacity = list.vertices.capacity();
    const Vertex2D* data = list.vertices.data();
    Build();
    EXPECT_EQ(list.vertices.capacity(), capacity);
    EXPECT_EQ(list.vertices.data(), data);

    // Each frame the UI system hands the same list (and the empty overlay)
    // to the renderer, once it is asked to.
    RenderSystem& render = engine.Get<RenderSystem>();
    ui.submitToRenderer = false;
    Frame();
    auto* null = dynamic_cast<NullRenderer*>(&render.GetRenderer());
    // The cast gives null for another kind of renderer, and the counts below can't be read without
    // this one.
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->lastOverlayCommands(), 0u);
    ui.submitToRenderer = true;
    Frame();
    // The frame with submission off left the count at 0, so this number can have come just from
    // the frame after it was switched on.
    EXPECT_EQ(null->lastOverlayCommands(), list.commands.size());
    EXPECT_EQ(ui.drawList().vertices.size(), list.vertices.size());

    // A headless run's renderer wants no frames: the list is not built again,
    // so hiding every canvas leaves it as it was, until frames are wanted.
    render.SetRenderer(std::make_unique<NullRenderer>(NullRenderer::Record::Nothing));
    const size_t before = ui.drawList().vertices.size();
    // An empty list would also stay unchanged, and the comparison below would prove nothing.
    ASSERT_GT(before, 0u);
    // Loops over a copy, so hiding a canvas can't disturb the list being walked.
    for (Canvas* canvas : std::vector<Canvas*>(ui.CanvasesTopFirst())) canvas->GetSceneObject().SetActive(false);
    Frame();
    EXPECT_EQ(ui.drawList().vertices.size(), before);
    render.SetRenderer(std::make_unique<NullRenderer>());
    Frame();
    // A renderer that wants frames makes the UI system build again, and with the canvases hidden
    // that build leaves nothing.
    EXPECT_TRUE(ui.drawList().vertices.empty());
    // The database is shared by the whole process, so it is emptied for the tests that run after
    // this one.
    AssetDatabase::Clear();
}

}  // namespace
}  // namespace tw
