#include "markers/marker_figure.h"
#include "proposals/proposal_book.h"
#include "render/compose_view.h"
#include "render/composed_picture.h"
#include "render/drawn_proposals.h"
#include "raster_compare.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 120;
constexpr Rgb kGround{60, 70, 80};
constexpr Rgb kOutside{1, 2, 3};

// A plain photo with a marker, an open proposal, a rejected one and an
// audit field holding a third.
class ProposalLayer : public ::testing::TestWithParam<int> {
protected:
    ProposalLayer() : layers(50)
    {
        layers.SetPhoto(Raster(kPictureWidth, kPictureHeight, kGround), 50);
        store.SetBounds(kPictureWidth, kPictureHeight);
        store.AddMarker(MarkerClass::B, 150, 20);
        LearntProposals learnt;
        learnt.search.diameter = 16;
        for (const auto &[x, y] : {std::pair{30, 30}, {90, 30}, {120, 80}})
            learnt.proposals.push_back({x, y, 16, 20});
        book.Propose(learnt, MarkerClass::G, std::vector{WholeField{1, 2, 100, 50, 50}});
        book.Decide(1, ProposalState::Rejected);
        scene.proposals.emplace(ShownProposals{book, ringFigures});
    }

    ViewScale Scale() const { return GetParam() == 0 ? ViewScale() : ViewScale::Level(GetParam()); }
    IntRect Around() const
    {
        return {-20, -20, Scale().ViewLength(kPictureWidth) + 20, Scale().ViewLength(kPictureHeight) + 20};
    }
    Raster View(Composition what = Composition::Picture)
    {
        const IntRect view = Around();
        Raster out(int(view.width()), int(view.height()));
        ComposeView(scene, Scale(), view, kOutside, out.Row(0), out.stride(), what);
        return out;
    }
    Raster WithoutProposals(Composition what = Composition::Picture)
    {
        scene.proposals.reset();
        Raster out = View(what);
        scene.proposals.emplace(ShownProposals{book, ringFigures});
        return out;
    }
    // The pixel of `raster`, which shows Around(), at the view point.
    static Rgb At(const Raster &raster, const IntRect &view, std::int64_t x, std::int64_t y)
    {
        return raster.Pixel(int(x - view.x0), int(y - view.y0));
    }

    LayerStack layers;
    MarkerStore store;
    MarkerFigureCache figures;
    MarkerFigureCache ringFigures;
    ProposalBook book{store};
    Scene scene{layers, store, figures};
};

// An open proposal is its dashed ring and nothing else: hollow, in its
// class colour, over what lies beneath; a rejected one a grey cross.
TEST_P(ProposalLayer, RingsAndCrossesAreTheirFiguresOverTheView)
{
    const Raster shown = View();
    const Raster beneath = WithoutProposals();
    const DrawnProposals drawn(book, Scale());
    const IntRect view = Around();
    for (const auto &[id, shape, colour] :
         {std::tuple{0U, FigureShape::DashedRing, ClassColor(MarkerClass::G)}, {1U, FigureShape::GreyCross, kGrey}}) {
        const IntRect box = drawn.Box(id);
        ASSERT_FALSE(box.empty());
        const MarkerFigure figure(std::int32_t(box.width()), MarkerClass::G, shape);
        int coloured = 0;
        for (std::int64_t y = box.y0; y < box.y1; ++y)
            for (std::int64_t x = box.x0; x < box.x1; ++x) {
                const bool opaque = figure.Opaque(int(x - box.x0), int(y - box.y0));
                EXPECT_EQ(At(shown, view, x, y), opaque ? colour : At(beneath, view, x, y)) << x << "," << y;
                coloured += opaque;
            }
        EXPECT_GT(coloured, 0);
    }
    // Hollow: the photo at the ring's centre.
    EXPECT_EQ(At(shown, view, Scale().ToView(30), Scale().ToView(30)), kGround);
    // The audit field hides its proposal and shows a dashed outline.
    EXPECT_EQ(drawn.Box(2), IntRect{});
    const IntRect field = Scale().ToView(IntRect{100, 50, 150, 100});
    int dashed = 0;
    for (std::int64_t x = field.x0; x < field.x1; ++x) {
        const Rgb top = At(shown, view, x, field.y0);
        EXPECT_TRUE(top == ClassColor(MarkerClass::G) || top == kWhite);
        dashed += top == kWhite;
    }
    EXPECT_GT(dashed, 0);
}

// Nothing of them in a mask, and nothing while the marks are held back.
TEST_P(ProposalLayer, LeaveTheMaskAndTheHiddenViewAsWithoutThem)
{
    ExpectSamePixels(View(Composition::Mask), WithoutProposals(Composition::Mask));
    scene.marksHidden = true;
    ExpectSamePixels(View(), WithoutProposals());
}

// The pointer takes a ring exactly where its circle is drawn.
TEST_P(ProposalLayer, ARingIsHitWithinItsDrawnCircleOnly)
{
    const DrawnProposals drawn(book, Scale());
    const IntRect box = drawn.Box(0);
    for (std::int64_t y = box.y0 - 2; y < box.y1 + 2; ++y)
        for (std::int64_t x = box.x0 - 2; x < box.x1 + 2; ++x) {
            const bool inside = MarkerFigure::InCircle(std::int32_t(box.width()), x - box.x0, y - box.y0);
            EXPECT_EQ(drawn.RingAt(x, y), inside ? std::optional<std::uint32_t>(0) : std::nullopt) << x << "," << y;
        }
    // A rejected one takes no click.
    const IntRect cross = drawn.Box(1);
    EXPECT_EQ(drawn.RingAt(cross.x0 + cross.width() / 2, cross.y0 + cross.height() / 2), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Scales, ProposalLayer, ::testing::Values(0, -3, -6, 3),
                         [](const auto &info) { return "Level" + std::to_string(info.param + 6); });

// A saved picture is composed from the session's own scene, which names no
// proposals: the picture is the same with them shown or not.
TEST(SavedPicture, HoldsNoProposalOfTheScene)
{
    LayerStack layers(50);
    layers.SetPhoto(Raster(60, 40, kGround), 50);
    MarkerStore store;
    store.SetBounds(60, 40);
    MarkerFigureCache figures;
    ProposalBook book(store);
    LearntProposals learnt;
    learnt.search.diameter = 12;
    learnt.proposals.push_back({20, 20, 12, 20});
    book.Propose(learnt, MarkerClass::R);
    const Scene saved{layers, store, figures};
    EXPECT_FALSE(saved.proposals.has_value());
    EXPECT_FALSE(saved.keyed.has_value());
    for (const Composition what : {Composition::Picture, Composition::Mask}) {
        const ComposedPicture picture(saved, what);
        Raster out(picture.width(), picture.height());
        picture.ReadRows(0, picture.height(), out.Row(0), out.stride());
        EXPECT_EQ(out.Pixel(20 + 6, 20), what == Composition::Picture ? kGround : kWhite);
    }
}

} // namespace
