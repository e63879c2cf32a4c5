// The Qt front end on the offscreen platform, stepped frame by frame: the demo scene's items,
// input fed back into the engine, a screenshot, and what a missing asset does.

#include "QtApp.h"

#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"
#include "platform/qt/demo/DemoScene.h"
#include "platform/qt/internal/SpriteItem.h"

#include "engine/Audio.h"
#include "engine/Layout.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Steps a real Qt window by hand over a headless engine and checks both directions: changes to
// nodes and components show in the Qt items after a frame, and simulated mouse and key events
// reach the engine at the next one. WindowTest owns the engine, the collected warnings and the
// window; open() has to come before frames(), item() or click(), which all use the window.
// DemoWindowTest adds the demo scene, while ChangesTest builds a small scene of its own to count
// how often the window walks it.
constexpr float frame = 1.0f / 60;

struct WindowTest : ::testing::Test {
    WindowTest() {
        qt_test::ensureApplication();
        // Subscribed before the services are installed, so what the installation logs lands here
        // too and is dropped by the clear() below. From then on the list holds only what the test
        // itself causes.
        t.engine().log().messageReceived.subscribe(&logged, [this](const std::string& m, const std::string&, engine::LogType type) {
            if (type != engine::LogType::Log) logged.push_back(m);
        });
        platform::qt::installServices(t.engine(), {ZEMBRIK_SOURCE_DIR, false});
        logged.clear();  // "No sound device", as asked
    }

    // Replaces any earlier window, so a reference from a previous call is no longer valid. With
    // driveFrames off, time moves only through frames(), which keeps the tests repeatable.
    platform::qt::GameWindow& open(bool driveFrames = false, std::filesystem::path assetRoot = ZEMBRIK_SOURCE_DIR) {
        platform::qt::WindowOptions options;
        options.assetRoot = std::move(assetRoot);
        options.driveFrames = driveFrames;
        options.width = 960;  // half the canvas: one window pixel is two canvas units
        options.height = 540;
        window = std::make_unique<platform::qt::GameWindow>(t.engine(), options);
        window->show();
        return *window;
    }
    // Each step advances the engine by a fixed sixtieth of a second, however long it really takes:
    // ten frames are a sixth of a second of engine time.
    void frames(int count) {
        for (int i = 0; i < count; ++i) window->runFrame(frame);
    }
    // Throws instead of returning null, so a missing item fails the test with the node's path in
    // the message.
    QQuickItem& item(const engine::Node& node) const {
        QQuickItem* i = window->itemFor(node);
        if (!i) throw std::runtime_error("no item for " + node.path());
        return *i;
    }
    // Gives window coordinates. The item's middle is mapped through its parents' positions, scales
    // and rotations, so the result can be passed to click() even for a turned item.
    QPointF centre(const engine::Node& node) const {
        QQuickItem& i = item(node);
        return i.mapToScene(QPointF(i.width() / 2, i.height() / 2));
    }
    // Sends press and release together, rounded to a whole pixel. Qt handles them at once, but the
    // engine's components see them only in the next frames() call.
    void click(QPointF at) { QTest::mouseClick(window->quickWindow(), Qt::LeftButton, Qt::NoModifier, at.toPoint()); }

    engine::headless::TestEngine t;
    std::vector<std::string> logged;  // warnings and errors
    // Declared last, so it is destroyed before the engine it was built on.
    std::unique_ptr<platform::qt::GameWindow> window;
};

struct DemoWindowTest : WindowTest {
    DemoWindowTest() {
        platform::qt::demo::registerDemo(t.engine(), ZEMBRIK_SOURCE_DIR);
        t.engine().loadScene("Demo");
        open();
        frames(2);
    }
    // Looks the node up afresh on each call and throws for an unknown scene or path, so a mistyped
    // path is reported by name.
    engine::Node& node(const std::string& path) {
        engine::Node* n = t.engine().findScene("Demo") ? t.engine().findScene("Demo")->find(path) : nullptr;
        if (!n) throw std::runtime_error("no node " + path);
        return *n;
    }
    // Reads the "value" property, not "text": for a right-to-left string "text" starts with an
    // extra direction mark, while "value" holds the string as the component has it.
    QString textOf(const std::string& path) {
        return window->elementFor(node(path).require<engine::Text>())->property("value").toString();
    }
};

// The kinds of component that must have an element in the window. The caller compares in both
// directions, so a component outside this list must have none, and a newly drawn kind has to be
// added here.
bool isDrawn(const engine::Component& c) {
    return dynamic_cast<const engine::Text*>(&c) || dynamic_cast<const engine::Image*>(&c) ||
           dynamic_cast<const engine::RawImage*>(&c) || dynamic_cast<const engine::Button*>(&c) ||
           dynamic_cast<const engine::Toggle*>(&c) || dynamic_cast<const engine::Slider*>(&c) ||
           dynamic_cast<const engine::InputField*>(&c);
}

// Visits a parent before its children. The callback must not add or remove siblings of the node it
// is given, because the loop over the parent's children is still running.
void forEachNode(engine::Node& node, const std::function<void(engine::Node&)>& f) {
    f(node);
    for (const auto& child : node.children()) forEachNode(*child, f);
}

TEST_F(DemoWindowTest, EveryNodeAndElementHasAnItemShownAndPlacedAsTheNodeSays) {
    int nodes = 0;
    for (const auto& root : t.engine().findScene("Demo")->roots())
        forEachNode(*root, [&](engine::Node& n) {
            ++nodes;
            SCOPED_TRACE(n.path());
            QQuickItem* i = window->itemFor(n);
            // Inside a lambda ASSERT returns from the lambda only, so one node without an item is
            // reported and the walk goes on with the next.
            ASSERT_NE(i, nullptr);
            // Qt's isVisible() already takes hidden parents into account, which is why it is
            // compared with the state in the hierarchy and not with the node's own flag.
            EXPECT_EQ(i->isVisible(), n.activeInHierarchy());
            EXPECT_EQ(i->size(), QSizeF(n.size->x, n.size->y));
            for (const auto& c : n.components()) EXPECT_EQ(window->elementFor(*c) != nullptr, isDrawn(*c)) << typeid(*c).name();
        });
    // Guards against a walk that found next to nothing and so passed without checking much.
    EXPECT_GT(nodes, 30);
    // An inactive node still has an item; it is hidden, not left out.
    EXPECT_FALSE(item(node("Background/SeatTemplate")).isVisible());

    // Centre-relative canvas units, y down, scaled by one half into the window.
    const QPointF bet = centre(node("Background/Controls/BetButton"));
    // 620 units right of the canvas centre at 960 is canvas x 1580, which is pixel 790. In the
    // same way 340 units below 540 is 880, or pixel 440.
    EXPECT_NEAR(bet.x(), (960 + 620) / 2.0, 0.5);
    EXPECT_NEAR(bet.y(), (540 + 300 + 40) / 2.0, 0.5);
    // A taller window keeps the canvas's proportions: bars above and below.
    window->quickWindow()->resize(960, 700);
    // Lets the window handle its new size before the next frame lays out the canvas.
    QCoreApplication::processEvents();
    frames(1);
    // The width is unchanged, so the scale stays one half. The 160 spare pixels are split into 80
    // above and 80 below, which moves the button from 440 to 520 and leaves x alone.
    EXPECT_NEAR(centre(node("Background/Controls/BetButton")).y(), (700 - 540) / 2.0 + (540 + 300 + 40) / 2.0, 0.5);
    EXPECT_NEAR(centre(node("Background/Controls/BetButton")).x(), bet.x(), 0.5);
    // The engine turns counter-clockwise; Qt clockwise.
    EXPECT_DOUBLE_EQ(item(node("Background/Cards/Card0")).rotation(), -12);

    EXPECT_EQ(textOf("Background/Title"), "Demo table");
    // A right-to-left text is shown behind a right-to-left mark, so its paragraph runs right to left.
    const QString shown = window->elementFor(node("Background/ArabicTitle").require<engine::Text>())->property("text").toString();
    EXPECT_TRUE(shown.startsWith(QChar(0x200F)));
    EXPECT_EQ(shown.mid(1), textOf("Background/ArabicTitle"));
    node("Background/Title").require<engine::Text>().text = "Table 7";
    frames(1);
    EXPECT_EQ(textOf("Background/Title"), "Table 7");
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(DemoWindowTest, AClickOnAButtonOrItsLabelReachesTheButtonAtTheNextFrame) {
    engine::Node& betNode = node("Background/Controls/BetButton");
    auto& bet = betNode.require<engine::Button>();
    int clicks = 0;
    bet.onClick.subscribe(&clicks, [&] { ++clicks; });

    // The offset is in window pixels, so 60 here is 120 canvas units.
    click(centre(betNode) + QPointF(-60, 0));  // on the button's own picture, left of its label
    EXPECT_EQ(clicks, 0);                       // input waits for the engine's frame
    frames(1);
    EXPECT_EQ(clicks, 1);
    // The scene's own handler ran in the same frame as the test's. The slider has not been
    // touched, so the amount is still the starting 500.
    EXPECT_EQ(textOf("Background/Controls/Clicks"), "1 bet of 500");

    // The label is a separate item lying over the button, so a press on it has to be passed on to
    // the button beneath.
    click(centre(node("Background/Controls/BetButton/Label")));
    frames(1);
    EXPECT_EQ(clicks, 2);

    bet.interactable = false;
    // The window copies the flag to its item during a frame; a click before that would still meet
    // the enabled button.
    frames(1);
    // Opacity is set on the node's item, and Qt applies it to child items as well, so the label
    // dims with the button.
    EXPECT_DOUBLE_EQ(item(betNode).opacity(), 0.5);
    click(centre(betNode));
    frames(1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(DemoWindowTest, APressMeantForAButtonThatIsGoneByTheFrameDoesNothing) {
    engine::Node& betNode = node("Background/Controls/BetButton");
    int clicks = 0;
    betNode.require<engine::Button>().onClick.subscribe(&clicks, [&] { ++clicks; });
    click(centre(betNode));
    // The click has been taken by Qt but not yet delivered to the engine. The frame that would
    // deliver it finds the button gone and has to drop it.
    betNode.destroy();
    frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(window->itemFor(betNode), nullptr);
}

TEST_F(DemoWindowTest, APictureOverAButtonKeepsThePressUnlessItLetsPressesThrough) {
    engine::Node& betNode = node("Background/Controls/BetButton");
    int clicks = 0;
    betNode.require<engine::Button>().onClick.subscribe(&clicks, [&] { ++clicks; });
    engine::Node& cover = t.engine().findScene("Demo")->createRoot("Cover");
    // As large as the whole canvas and created after the scene's other roots, so it lies over the
    // button.
    cover.size = {1920, 1080};
    auto& veil = cover.add<engine::Image>();
    // Mostly transparent, yet it keeps the press: what counts is raycastTarget, not how much shows
    // through.
    veil.color = {0, 0, 0, 0.3f};
    // The cover has no item until a frame has run, so without this the click would go straight to
    // the button.
    frames(1);
    click(centre(betNode));
    frames(1);
    EXPECT_EQ(clicks, 0);

    veil.raycastTarget = false;
    // The changed flag also needs a frame to reach the item before the next click.
    frames(1);
    click(centre(betNode));
    frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DemoWindowTest, SwitchSliderAndTextFieldFeedTheirComponents) {
    auto& sound = node("Background/Sound/SoundToggle").require<engine::Toggle>();
    // The switch starts on, so one click turns it off.
    click(centre(node("Background/Sound/SoundToggle")));
    frames(1);
    EXPECT_FALSE(sound.isOn());
    EXPECT_EQ(textOf("Background/Sound/SoundLabel"), "Sound off");

    // A press on the track moves the handle there: three quarters along 5..100, whole numbers.
    engine::Node& sliderNode = node("Background/Controls/BetSlider");
    QQuickItem& sliderItem = item(sliderNode);
    const QPointF at = sliderItem.mapToScene(QPointF(sliderItem.width() * 0.75, sliderItem.height() / 2));
    click(at);
    frames(1);
    const auto& slider = sliderNode.require<engine::Slider>();
    // Three quarters along gives 5 + 71.25 = 76.25, so about 76 after rounding. The margin of 3
    // allows for where exactly the press lands on the track.
    EXPECT_NEAR(slider.value(), 5 + 0.75 * 95, 3);
    // Checked separately, because the margin above would also accept a fraction.
    EXPECT_FLOAT_EQ(slider.value(), std::round(slider.value()));
    // The expected text is built from the value actually reached, so 76 asks for "7600" and 77 for
    // "7700".
    EXPECT_EQ(textOf("Background/Controls/Amount").toStdString(), std::to_string(static_cast<int>(slider.value() * 100)));

    // The click gives the field the keyboard focus; the keys below are sent to the window, which
    // passes them to the focused item.
    click(centre(node("Background/Name/NameInput")));
    for (const char c : std::string("Ana")) QTest::keyClick(window->quickWindow(), c);
    frames(1);
    EXPECT_EQ(node("Background/Name/NameInput").require<engine::InputField>().text, "Ana");
    // Typing updates the component's text but does not submit it, so the greeting stays empty
    // until Return.
    EXPECT_EQ(textOf("Background/Name/Greeting"), "");
    QTest::keyClick(window->quickWindow(), Qt::Key_Return);
    frames(1);
    EXPECT_EQ(textOf("Background/Name/Greeting"), "Hello, Ana");

    // Code that changes a control's state moves the control.
    sound.setIsOn(true);
    node("Background/Controls/BetSlider").require<engine::Slider>().setValue(10);
    frames(1);
    EXPECT_TRUE(window->elementFor(sound)->property("isOn").toBool());
    // The mouse moved this slider last, so the check also shows that a user's press does not cut
    // the control off from values set later in code.
    EXPECT_DOUBLE_EQ(window->elementFor(slider)->property("value").toDouble(), 10);
}

TEST_F(DemoWindowTest, NodesThatComeGoAndHideTakeTheirItemsWithThem) {
    engine::Node& background = node("Background");
    engine::Node& seat = t.engine().instantiate(node("Background/SeatTemplate"), background);
    seat.setName("Seat4");
    seat.position = {400, -200};
    // The template is inactive, so the copy is switched on explicitly before its visibility is
    // checked.
    seat.setActive(true);
    frames(1);
    ASSERT_NE(window->itemFor(seat), nullptr);
    EXPECT_TRUE(item(seat).isVisible());
    // 400 units right of the centre is canvas x 1360, or pixel 680.
    EXPECT_NEAR(centre(seat).x(), (960 + 400) / 2.0, 0.5);
    EXPECT_NE(window->elementFor(seat.require<engine::Image>()), nullptr);

    seat.destroy();
    frames(1);
    EXPECT_EQ(window->itemFor(seat), nullptr);

    node("Background/Controls").setActive(false);
    frames(1);
    // Only the parent was switched off; the button's item disappears because visibility follows
    // the whole hierarchy.
    EXPECT_FALSE(item(node("Background/Controls/BetButton")).isVisible());
}

TEST_F(DemoWindowTest, AScreenshotShowsTextPicturesAndControls) {
    frames(10);
    const std::filesystem::path file = std::filesystem::path(ZEMBRIK_TEST_OUTPUT) / "demo-screenshot.png";
    // Removes the picture of an earlier run, so that the checks below cannot pass on an old file.
    std::filesystem::remove(file);
    ASSERT_TRUE(window->saveScreenshot(file));
    QImage shot(QString::fromStdString(file.string()));
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), QSize(960, 540));
    // Brings the decoded file to one fixed format, whatever the image reader chose.
    shot = shot.convertToFormat(QImage::Format_RGB32);

    // QRect's bottom() and right() are the last row and column inside the area, hence the <= in
    // both loops: a height of 27 starting at 0 ends at 26.
    const auto count = [&](QRect area, const std::function<bool(QColor)>& wanted) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (wanted(shot.pixelColor(x, y))) ++n;
        return n;
    };
    // The size check above makes one picture pixel equal one window pixel, so scene coordinates
    // index the screenshot directly. For a turned item this is the upright rectangle around it,
    // which takes in some of its surroundings.
    const auto rectOf = [&](const char* path) {
        QQuickItem& i = item(node(path));
        return i.mapRectToScene(QRectF(0, 0, i.width(), i.height())).toRect();
    };
    // The title's white letters, and the yellow Arabic ones.
    EXPECT_GT(count(rectOf("Background/Title"), [](QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; }), 300);
    // Only a minimum is asked for, with loose colour limits, since the smoothed edges of letters
    // blend into the background and their exact pixels depend on the font rendering.
    EXPECT_GT(count(rectOf("Background/ArabicTitle"), [](QColor c) { return c.red() > 200 && c.green() > 180 && c.blue() < 200; }), 200);
    // A card back: burgundy, from its SVG.
    EXPECT_GT(count(rectOf("Background/Cards/Card3"), [](QColor c) { return c.red() > c.blue() + 40 && c.red() > c.green() + 40; }), 1000);
    // The bet button's colour, beside its label.
    const QColor button = shot.pixelColor((rectOf("Background/Controls/BetButton").topLeft() + QPoint(6, 20)));
    // The sample lies 6 pixels in and 20 down from the corner, clear of the rounded edge. Each
    // channel may differ by 8 from the expected 232, 179 and 60.
    EXPECT_NEAR(button.red(), 0xe8, 8);
    EXPECT_NEAR(button.green(), 0xb3, 8);
    EXPECT_NEAR(button.blue(), 0x3c, 8);
    // The camera's raw texture: a gradient, so many colours.
    std::set<QRgb> colours;
    const QRect camera = rectOf("Background/Camera");
    // Takes every third pixel of the middle row and leaves out the borders, where neighbouring
    // colours could mix in.
    for (int x = camera.left() + 2; x < camera.right() - 2; x += 3) colours.insert(shot.pixel(x, camera.center().y()));
    // A flat colour or a simple placeholder would give only a few distinct values.
    EXPECT_GT(colours.size(), 20u);
}

TEST_F(DemoWindowTest, AButtonSinksWhilePressedAndGreysOutOfPlay) {
    engine::Node& betNode = node("Background/Controls/BetButton");
    // The button's look is drawn by the image on the same node, so the test inspects that element.
    // The cast gives null if the element is of another type.
    auto* face = qobject_cast<platform::qt::SpriteItem*>(window->elementFor(betNode.require<engine::Image>()));
    ASSERT_NE(face, nullptr);
    // Asks for the drawn image anew on each call, so it reflects the state at that moment.
    const auto middle = [&] {
        const QImage drawn = face->drawn();
        return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    };
    const QColor normal = middle();
    EXPECT_EQ(face->drawn().pixelColor(0, 0).alpha(), 0) << "rounded corners";

    QTest::mousePress(window->quickWindow(), Qt::LeftButton, Qt::NoModifier, centre(betNode).toPoint());
    // No frame has run since the press: the item darkens on its own, without waiting for the
    // engine. value() is brightness from 0 to 255.
    EXPECT_LT(middle().value(), normal.value() - 20) << "pressed, the key darkens";
    // Ends the press, so that the simulated mouse button is not still held down for the steps that
    // follow.
    QTest::mouseRelease(window->quickWindow(), Qt::LeftButton, Qt::NoModifier, centre(betNode).toPoint());
    EXPECT_EQ(middle(), normal);

    betNode.require<engine::Button>().interactable = false;
    frames(1);
    // Compared as a share of the normal saturation, so the check does not depend on the exact
    // grey.
    EXPECT_LT(middle().hsvSaturationF(), normal.hsvSaturationF() * 0.3) << "out of play, it loses its colour";
    QTest::mousePress(window->quickWindow(), Qt::LeftButton, Qt::NoModifier, centre(betNode).toPoint());
    EXPECT_LT(middle().hsvSaturationF(), normal.hsvSaturationF() * 0.3) << "and does not sink";
    QTest::mouseRelease(window->quickWindow(), Qt::LeftButton, Qt::NoModifier, centre(betNode).toPoint());
}

TEST_F(WindowTest, VectorPicturesAreDrawnAtTheScreensResolution) {
    engine::Scene& scene = t.engine().createScene("Sharp");
    engine::loadLayoutText(scene, R"({"scene": "Sharp", "nodes": [{"name": "Root", "size": [1920, 1080], "children": [
        {"name": "Card", "size": [100, 140], "image": {"sprite": "assets/cards/Back.svg"}},
        {"name": "Table", "size": [1580, 720], "image": {"sprite": "assets/pictures/Table.svg"}}]}]})",
                           "sharp.json");
    open();
    frames(2);
    const auto picture = [&](const char* path) {
        auto* sprite = qobject_cast<platform::qt::SpriteItem*>(window->elementFor(scene.find(path)->require<engine::Image>()));
        // An invalid size matches none of the expected ones, so a wrong element type fails the
        // comparison instead of crashing.
        return sprite ? sprite->pictureSize() : QSize();
    };
    // Screen pixels per canvas unit: half a pixel is still drawn at one, so that nothing is lost.
    const struct {
        // The factor is the window width over 1920, but at least one: 960 would give a half and
        // stays at 100x140, 2880 gives 1.5 and so 150x210, 3840 gives 2 and so 200x280.
        int width, height;
        QSize card;
    } cases[] = {{960, 540, {100, 140}}, {1920, 1080, {100, 140}}, {2880, 1620, {150, 210}}, {3840, 2160, {200, 280}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        window->quickWindow()->resize(c.width, c.height);
        QCoreApplication::processEvents();
        frames(2);
        EXPECT_EQ(picture("Root/Card"), c.card);
    }
    // A picture as large as the table stays within about 16 MB however large the screen.
    const QSize table = picture("Root/Table");
    // At twice its size the table would have 3160x1440, about 4.55 million pixels, against a limit
    // of 2048x2048, about 4.19 million. At four bytes a pixel that limit is 16 MB, and the extra
    // one percent covers rounding.
    EXPECT_LE(static_cast<double>(table.width()) * table.height(), 2048.0 * 2048.0 * 1.01);
    // Keeps the reduction from going too far: shrinking 3160 just enough to meet the limit leaves
    // a width of about 3034, above the 3002 asked for here.
    EXPECT_GT(table.width(), 1580 * 1.9);
}

TEST_F(WindowTest, MissingOrBrokenAssetsShowAPlaceholderAndAreLoggedOnce) {
    std::filesystem::create_directories(t.dataFolder() / "assets");
    // This file exists but cannot be decoded, which is a different failure from a missing one. The
    // temporary stream closes at the end of the statement, so the content is on disk before the
    // window opens.
    std::ofstream(t.dataFolder() / "assets/broken.png") << "not a picture";
    engine::Scene& scene = t.engine().createScene("Assets");
    // A and B name the same missing file, to show that it is reported once and not once per node.
    engine::loadLayoutText(scene, R"({"scene": "Assets", "nodes": [{"name": "Root", "size": [800, 400], "children": [
        {"name": "A", "position": [-300, 0], "size": [100, 100], "image": {"sprite": "assets/nope.png"}},
        {"name": "B", "position": [-150, 0], "size": [100, 100], "image": {"sprite": "assets/nope.png"}},
        {"name": "C", "position": [0, 0], "size": [100, 100], "image": {"sprite": "../secret.png"}},
        {"name": "D", "position": [150, 0], "size": [100, 100], "image": {"sprite": "assets/broken.png"}},
        {"name": "G", "position": [150, 150], "size": [100, 100], "image": {"sprite": "/etc/passwd"}},
        {"name": "E", "position": [300, 0], "size": [200, 50], "text": {"text": "x", "font": "assets/fonts/none.ttf"}},
        {"name": "F", "position": [0, 150], "size": [100, 100], "rawImage": {}}]}]})",
                           "assets.json");
    auto bad = std::make_shared<engine::Texture>();
    bad->width = 10;
    bad->height = 10;
    // 10x10 pixels at four bytes each would need 400 bytes; 12 are enough for three.
    bad->rgba.resize(12);
    scene.find("Root/F")->require<engine::RawImage>().texture = bad;
    // The assets are looked up in the test's data folder, where broken.png was just written.
    open(false, t.dataFolder());
    // Several frames, so a message repeated on each frame would show up in the count below.
    frames(3);

    const auto placeholder = [&](const char* path) {
        auto* sprite = qobject_cast<platform::qt::SpriteItem*>(window->elementFor(scene.find(path)->require<engine::Image>()));
        return sprite && sprite->showsPlaceholder();
    };
    EXPECT_TRUE(placeholder("Root/A"));
    // B gets its placeholder too, although the single message names only A, the first node to ask
    // for the file.
    EXPECT_TRUE(placeholder("Root/B"));
    EXPECT_TRUE(placeholder("Root/D"));
    EXPECT_THAT(logged, Contains("Missing asset 'assets/nope.png' (node 'Root/A'): showing a placeholder"));
    // Searches for the file name alone, so a second message would be counted even if it named B or
    // was worded differently.
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(), [](const std::string& m) { return m.find("nope.png") != std::string::npos; }), 1);
    EXPECT_THAT(logged, Contains("Asset '../secret.png' (node 'Root/C') is outside the assets folder and is not loaded"));
    EXPECT_THAT(logged, Contains("Font 'assets/fonts/none.ttf' (node 'Root/E') is missing or cannot be read: using the default font"));
    EXPECT_THAT(logged, Contains("Raw image of node 'Root/F' holds 12 bytes for 10x10 pixels: showing a placeholder"));
    EXPECT_THAT(logged, Contains(HasSubstr("Asset 'assets/broken.png' (node 'Root/D') cannot be read: ")));
    // An absolute path is not an asset path either.
    EXPECT_THAT(logged, Contains("Asset '/etc/passwd' (node 'Root/G') is outside the assets folder and is not loaded"));
    EXPECT_TRUE(window->saveScreenshot(std::filesystem::path(ZEMBRIK_TEST_OUTPUT) / "placeholders-screenshot.png"));
}

TEST_F(WindowTest, DrivenFramesFollowTheWindowWithAMeasuredAndBoundedDuration) {
    engine::Node& root = t.engine().activeScene().createRoot("Box");
    root.size = {100, 100};
    root.add<engine::Image>();
    // Here the window runs the frames itself, so the test calls no frames().
    open(true);
    const std::uint64_t before = t.engine().frameCount();
    // qWaitFor keeps processing events while it waits, which is what lets the window draw and step
    // the engine. Ten seconds is only the upper limit; the wait ends after five frames.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.engine().frameCount() >= before + 5; }, 10000));
    EXPECT_GT(t.engine().deltaTime(), 0.0f);
    // However long a frame is held up on a busy machine, the engine is told of a tenth of a second
    // at most.
    EXPECT_LE(t.engine().deltaTime(), 0.1f);
    EXPECT_NE(window->itemFor(root), nullptr);
}

}  // namespace

// One node per kind of element, and one row per value the window shows: a frame after any one
// change shows it, and a frame after none walks nothing.
struct ChangesTest : WindowTest {
    ChangesTest() {
        engine::Scene& scene = t.engine().createScene("Changes");
        engine::Node& root = scene.createRoot("Root");
        root.size = {800, 600};
        // Returns the node so that the component can be added in the same expression. The equal
        // sizes matter only in that the "size" row must set a different one.
        const auto add = [&](const char* name) -> engine::Node& {
            engine::Node& n = root.addChild(name);
            n.size = {200, 80};
            return n;
        };
        label = &add("Label").add<engine::Text>();
        label->text = "one";
        picture = &add("Picture").add<engine::Image>();
        picture->sprite = "assets/cards/Back.svg";
        raw = &add("Raw").add<engine::RawImage>();
        raw->texture = texture(0);
        button = &add("Button").add<engine::Button>();
        toggle = &add("Switch").add<engine::Toggle>();
        slider = &add("Slider").add<engine::Slider>();
        // Set explicitly so that the later change to 0..20 is sure to move the upper end.
        slider->setRange(0, 10);
        field = &add("Field").add<engine::InputField>();
        // The layout rows work on the label's node, so they share it with the text rows.
        node = &root.child("Label");
        open();
        frames(1);
    }
    // 2x2 pixels at four bytes each make the 16 bytes, all of the same shade.
    static std::shared_ptr<engine::Texture> texture(std::uint8_t shade) {
        auto tex = std::make_shared<engine::Texture>();
        tex->width = tex->height = 2;
        tex->rgba.assign(16, shade);
        return tex;
    }
    // An unknown property name gives an invalid value both before and after the change, so a
    // typing error makes the row fail instead of passing unnoticed.
    QVariant property(const engine::Component& c, const char* name) const { return window->elementFor(c)->property(name); }
    // For images and raw images only: the cast result is used directly, so the element has to be a
    // SpriteItem.
    QVariant sprite(const engine::Component& c) const {
        return qobject_cast<platform::qt::SpriteItem*>(window->elementFor(c))->shown();
    }
    // Puts everything the layout rows can alter into one list, so a difference in any entry makes
    // the lists unequal. The opacity reveals the dimming button and the number of child items the
    // added child.
    QVariant place() const {
        const QQuickItem& i = *window->itemFor(*node);
        return QVariantList{i.position(), i.size(), i.rotation(), i.isVisible(), i.opacity(), i.childItems().size()};
    }

    // These pointers are borrowed from the scene, which owns the nodes and components. They stay
    // valid through the table because no row destroys anything.
    engine::Node* node = nullptr;
    engine::Text* label = nullptr;
    engine::Image* picture = nullptr;
    engine::RawImage* raw = nullptr;
    engine::Button* button = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Slider* slider = nullptr;
    engine::InputField* field = nullptr;
};

TEST_F(ChangesTest, AnyOneChangeShowsAtTheNextFrameAndNoChangeWalksNothing) {
    // make performs the change on the engine's side, and shown reads the one value in the window
    // that must differ afterwards.
    struct Change {
        const char* what;
        std::function<void(ChangesTest&)> make;
        std::function<QVariant(const ChangesTest&)> shown;
    };
    const auto text = [](const char* name) {
        return [name](const ChangesTest& f) { return f.property(*f.label, name); };
    };
    const auto pictureShown = [](const ChangesTest& f) { return f.sprite(*f.picture); };
    const auto rawShown = [](const ChangesTest& f) { return f.sprite(*f.raw); };
    const auto place = [](const ChangesTest& f) { return f.place(); };
    // The rows run in order on the same scene and are not undone, so each has to differ from what
    // the earlier ones left. After "hidden" the label's node stays inactive, and the rows that
    // follow on it still have to reach its item.
    const Change changes[] = {
        {"position", [](ChangesTest& f) { f.node->position = {f.node->position->x + 10, f.node->position->y}; }, place},
        {"size", [](ChangesTest& f) { f.node->size = {f.node->size->x, 90}; }, place},
        {"rotation", [](ChangesTest& f) { f.node->rotation = 15; }, place},
        {"hidden", [](ChangesTest& f) { f.node->setActive(false); }, place},
        {"a child", [](ChangesTest& f) { f.node->addChild("Child"); }, place},
        {"a dimming button", [](ChangesTest& f) { f.node->add<engine::Button>().interactable = false; }, place},
        {"text", [](ChangesTest& f) { f.label->text = "two"; }, text("value")},
        {"text colour", [](ChangesTest& f) { f.label->color = {f.label->color->r, 0, f.label->color->b, f.label->color->a}; }, text("color")},
        {"font size", [](ChangesTest& f) { f.label->fontSize = 40; }, text("pixelSize")},
        {"bold", [](ChangesTest& f) { f.label->bold = true; }, text("bold")},
        {"alignment", [](ChangesTest& f) { f.label->align = engine::TextAlign::Left; }, text("align")},
        {"direction", [](ChangesTest& f) { f.label->rightToLeft = true; }, text("rtl")},
        {"font", [](ChangesTest& f) { f.label->font = "Monospace"; }, text("family")},
        {"text presses", [](ChangesTest& f) { f.label->raycastTarget = false; }, text("raycast")},
        {"sprite", [](ChangesTest& f) { f.picture->sprite = "assets/cards/Clubs_Ace.svg"; }, pictureShown},
        {"tint", [](ChangesTest& f) { f.picture->color = {f.picture->color->r, f.picture->color->g, f.picture->color->b, 0.5f}; }, pictureShown},
        {"fill", [](ChangesTest& f) { f.picture->fillAmount = 0.25f; }, pictureShown},
        {"fill method", [](ChangesTest& f) { f.picture->fillMethod = engine::FillMethod::Radial; }, pictureShown},
        {"aspect", [](ChangesTest& f) { f.picture->preserveAspect = true; }, pictureShown},
        {"picture presses", [](ChangesTest& f) { f.picture->raycastTarget = false; },
         [](const ChangesTest& f) { return f.property(*f.picture, "raycast"); }},
        {"texture", [](ChangesTest& f) { f.raw->texture = texture(200); }, rawShown},
        {"texture rewritten", [](ChangesTest& f) {
             // The component holds a pointer to a const texture, but texture() created the object
             // as non-const, so writing through the cast is allowed.
             auto& tex = const_cast<engine::Texture&>(*f.raw->texture);
             tex.rgba.assign(16, 90);
             // The pointer and the size stay the same, so the raised revision is what tells the
             // window that the bytes are new.
             ++tex.revision;
         }, rawShown},
        {"no texture", [](ChangesTest& f) { f.raw->texture = nullptr; }, rawShown},
        {"raw presses", [](ChangesTest& f) { f.raw->raycastTarget = false; },
         [](const ChangesTest& f) { return f.property(*f.raw, "raycast"); }},
        {"button", [](ChangesTest& f) { f.button->interactable = false; },
         [](const ChangesTest& f) { return f.property(*f.button, "interactable"); }},
        {"switch on", [](ChangesTest& f) { f.toggle->setIsOnWithoutNotify(true); },
         [](const ChangesTest& f) { return f.property(*f.toggle, "isOn"); }},
        {"switch", [](ChangesTest& f) { f.toggle->interactable = false; },
         [](const ChangesTest& f) { return f.property(*f.toggle, "interactable"); }},
        {"slider range", [](ChangesTest& f) { f.slider->setRange(0, 20); },
         [](const ChangesTest& f) { return f.property(*f.slider, "to"); }},
        {"slider value", [](ChangesTest& f) { f.slider->setValueWithoutNotify(4); },
         [](const ChangesTest& f) { return f.property(*f.slider, "value"); }},
        {"whole numbers", [](ChangesTest& f) { f.slider->wholeNumbers = true; },
         [](const ChangesTest& f) { return f.property(*f.slider, "whole"); }},
        {"upright", [](ChangesTest& f) { f.slider->vertical = true; },
         [](const ChangesTest& f) { return f.property(*f.slider, "upright"); }},
        {"slider", [](ChangesTest& f) { f.slider->interactable = false; },
         [](const ChangesTest& f) { return f.property(*f.slider, "interactable"); }},
        {"typed text", [](ChangesTest& f) { f.field->text = "typed"; },
         [](const ChangesTest& f) { return f.property(*f.field, "text"); }},
        {"placeholder", [](ChangesTest& f) { f.field->placeholder = "name"; },
         [](const ChangesTest& f) { return f.property(*f.field, "placeholder"); }},
        {"text field", [](ChangesTest& f) { f.field->interactable = false; },
         [](const ChangesTest& f) { return f.property(*f.field, "interactable"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Settles whatever is still pending, so the count taken next starts from a window that is
        // up to date.
        frames(1);
        const std::uint64_t walks = window->sceneWalks();
        const QVariant before = change.shown(*this);
        // Three idle frames must leave the counter where it was.
        frames(3);
        EXPECT_EQ(window->sceneWalks(), walks) << "nothing changed, yet the scene was walked";
        change.make(*this);
        frames(1);
        // Exactly one more: the change is noticed, and it costs a single walk.
        EXPECT_EQ(window->sceneWalks(), walks + 1);
        EXPECT_NE(change.shown(*this), before);
    }
    EXPECT_TRUE(logged.empty()) << logged.front();
}
