// A camera's picture in the window: shown in its own colours, opaque, and a new frame repaints
// only the picture's rectangle (what Qt Quick's software renderer says it painted and flushed).

#include "QtApp.h"

#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"
#include "platform/qt/internal/SpriteItem.h"

#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Seconds per frame, at 60 frames a second.
constexpr float frame = 1.0f / 60;

// 4x2 pixels: red, green, blue and grey on top, their halves below.
std::shared_ptr<engine::Texture> picture(bool opaque, std::uint8_t alpha = 255) {
    // Pixels are pushed row by row as R, G, B, A. The shift by the row number leaves the top row
    // whole and halves the lower one, so 255 becomes 127 and 128 becomes 64; alpha is the same in
    // both.
    auto tex = std::make_shared<engine::Texture>();
    tex->width = 4;
    tex->height = 2;
    tex->opaque = opaque;
    const std::uint8_t top[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}};
    for (int row = 0; row < 2; ++row)
        for (const auto& c : top)
            for (int i = 0; i < 4; ++i) tex->rgba.push_back(i == 3 ? alpha : static_cast<std::uint8_t>(c[i] >> row));
    return tex;
}

// A scene with a card back filling the root and a raw image on top, shown in a real window. The
// window is declared after the engine it refers to, so it is destroyed first.
struct CameraPictureTest : ::testing::Test {
    CameraPictureTest() {
        qt_test::ensureApplication();
        platform::qt::installServices(t.engine(), {ZEMBRIK_SOURCE_DIR, false});
        engine::Scene& scene = t.engine().createScene("Camera");
        engine::Node& root = scene.createRoot("Root");
        root.size = {1920, 1080};
        root.add<engine::Image>().sprite = "assets/cards/Back.svg";  // something under the picture
        engine::Node& seat = root.addChild("Seat");
        seat.position = {-400, 200};
        seat.size = {320, 320};
        raw = &seat.add<engine::RawImage>();
        raw->texture = picture(true);
        platform::qt::WindowOptions options;
        options.assetRoot = ZEMBRIK_SOURCE_DIR;
        options.width = 960;
        options.height = 540;
        window = std::make_unique<platform::qt::GameWindow>(t.engine(), options);
        window->show();
        QCoreApplication::processEvents();  // the window is shown, so that it renders
        window->runFrame(frame);
    }
    // Looks the element up afresh on each call. The cast is dereferenced unchecked, so it relies
    // on the raw image being shown by a SpriteItem.
    platform::qt::SpriteItem& sprite() const {
        return *qobject_cast<platform::qt::SpriteItem*>(window->elementFor(*raw));
    }
    // Renders what changed now, as the window's next update would.
    void render() const {
        // sendEvent delivers at once, so the rendering is over when this returns and the test
        // needs no event loop.
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window->quickWindow(), &update);
    }

    engine::headless::TestEngine t;
    engine::RawImage* raw = nullptr;
    std::unique_ptr<platform::qt::GameWindow> window;
};

// Whether the item shows alpha follows the texture's opaque flag, not its pixels: the second case
// has alpha 255 throughout and still counts as see-through.
TEST_F(CameraPictureTest, ShowsTheTexturesColoursAndOnlyAnOpaqueOneHidesWhatIsUnder) {
    struct Case {
        const char* what;
        bool opaque;
        std::uint8_t alpha;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"a camera's picture", true, 255, false},
        {"a picture that may be see-through", false, 255, true},
        {"a see-through picture", false, 128, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raw->texture = picture(c.opaque, c.alpha);
        // The new texture reaches the item during a frame, so one has to run before the item is
        // inspected.
        window->runFrame(frame);
        EXPECT_EQ(sprite().showsAlpha(), c.hasAlpha);
        // Scaling back to 4x2 gives one sample per source pixel, and ARGB32 undoes any
        // premultiplying so the colours compare directly. The tolerance of 2 below absorbs the
        // rounding at alpha 128.
        const QImage drawn = sprite().drawn().scaled(4, 2).convertToFormat(QImage::Format_ARGB32);
        const QRgb expected[] = {qRgba(255, 0, 0, c.alpha), qRgba(0, 255, 0, c.alpha), qRgba(0, 0, 255, c.alpha),
                                 qRgba(128, 128, 128, c.alpha)};
        for (int x = 0; x < 4; ++x) {
            const QRgb got = drawn.pixel(x, 0);
            EXPECT_NEAR(qRed(got), qRed(expected[x]), 2) << "pixel " << x;
            EXPECT_NEAR(qGreen(got), qGreen(expected[x]), 2) << "pixel " << x;
            EXPECT_NEAR(qBlue(got), qBlue(expected[x]), 2) << "pixel " << x;
            EXPECT_NEAR(qAlpha(got), c.alpha, 2) << "pixel " << x;
        }
    }
}

// The software renderer logs each frame's painted and flushed region, as "render QRegion(...)".
std::vector<QRect>* paintedRegions = nullptr;
// A Qt message handler is a plain function and cannot capture, so the list and the former handler
// are kept in globals.
QtMessageHandler previousHandler = nullptr;

// Turns the renderer's log lines into rectangles: "render QRegion(10,20 30x40)" becomes the
// rectangle at 10,20 sized 30x40, and a region of several parts is taken by its bounds. A null
// region is stored as an empty rectangle, so a frame that painted nothing still counts.
void collectRegions(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (paintedRegions && QLatin1String(context.category) == QLatin1String("qt.scenegraph.softwarecontext.renderer")) {
        static const QRegularExpression bounds(QStringLiteral(R"(^render QRegion\((?:size=\d+, bounds=\()?(\d+),(\d+) (\d+)x(\d+))"));
        if (const auto m = bounds.match(message); m.hasMatch())
            paintedRegions->emplace_back(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        else if (message.startsWith(QLatin1String("render QRegion(null)")))
            paintedRegions->emplace_back();
        // The renderer's own lines stop here; other categories go on to the former handler.
        return;
    }
    if (previousHandler) previousHandler(type, context, message);
}

// Three changed frames and one idle frame are rendered while the log is captured, then the four
// recorded regions are checked.
TEST_F(CameraPictureTest, ANewFrameRepaintsOnlyThePicturesRectangle) {
    render();  // whatever the first frames left to draw
    std::vector<QRect> regions;
    paintedRegions = &regions;
    previousHandler = qInstallMessageHandler(collectRegions);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=true"));

    const QQuickItem& item = sprite();
    // Where the picture lies in the window, rounded outwards to whole pixels.
    const QRect shown = item.mapRectToScene(QRectF(0, 0, item.width(), item.height())).toAlignedRect();
    for (const std::uint8_t shade : {std::uint8_t{40}, std::uint8_t{80}, std::uint8_t{120}}) {
        // The texture is changed in place, so the pointer stays the same and the raised revision
        // is what marks new pixels. Stepping by four touches just the red bytes, and the three
        // shades differ so that each frame really changes.
        auto& tex = const_cast<engine::Texture&>(*raw->texture.value());
        for (std::size_t i = 0; i < tex.rgba.size(); i += 4) tex.rgba[i] = shade;
        ++tex.revision;
        window->runFrame(frame);
        render();
    }
    window->runFrame(frame);
    render();  // nothing changed: nothing painted

    // Everything global is put back before the first assertion: a failing ASSERT returns at once,
    // and the handler would be left pointing at a local vector that no longer exists.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=false"));
    qInstallMessageHandler(previousHandler);
    paintedRegions = nullptr;

    // One entry per render call; the comparisons below index into the list and depend on this
    // count.
    ASSERT_EQ(regions.size(), 4u) << "the renderer did not say what it painted";
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(regions[i].isEmpty());
        // One pixel of slack on each side for rounding at the edges.
        EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).contains(regions[i])) << "painted beyond the picture";
        // The lower bound: at least nine tenths of the picture's area must be repainted, so a
        // sliver inside the rectangle does not pass.
        EXPECT_GE(regions[i].width() * regions[i].height(), shown.width() * shown.height() * 9 / 10);
    }
    // The idle frame, recorded as an empty rectangle.
    EXPECT_TRUE(regions[3].isEmpty());
}

}  // namespace
