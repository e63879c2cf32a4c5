/*
 * Shows the engine's nodes in a Qt Quick view and drives the engine from Qt's event loop. The
 * constructor loads the QML, finds the canvas item and builds the mirror around it, then fits and
 * syncs once so that the items are in place before the first frame. Afterwards a frame comes
 * either from the two timers through onFrame, which measures and limits the time step, or from a
 * caller through the public runFrame. Both end in Impl::runFrame, which takes input, fits the
 * canvas, steps the engine and updates the items, in that order.
 */
#include "GameWindow.h"

#include "internal/AssetFiles.h"
#include "internal/SceneMirror.h"
#include "internal/SpriteItem.h"

#include "engine/Engine.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::qt {

// Holds the engine by reference, so the engine must outlive the window. The order of the members
// matters: the mirror refers to the assets and the view's items, and being declared after them it
// is destroyed before them.
struct GameWindow::Impl {
    Impl(engine::Engine& e, WindowOptions o) : engine(e), options(std::move(o)), assets(e.log(), options.assetRoot) {}

    void setUp();
    [[nodiscard]] int frameInterval() const;  // milliseconds
    void onFrame();
    void runFrame(float deltaTime);
    // Tells the engine the window's shape and fits the canvas to it.
    void fitCanvas();
    void setFonts();

    engine::Engine& engine;
    WindowOptions options;
    AssetFiles assets;
    QQuickView view;
    std::unique_ptr<SceneMirror> mirror;
    QQuickItem* canvas = nullptr;
    // Invalid until onFrame runs its first frame. The idle timer checks this, so a window that was
    // never exposed runs no frames.
    QElapsedTimer sinceFrame;
    QTimer tick;
    QTimer idle;
    // The state last passed to the engine: going from hidden to suspended does not pause it twice.
    bool paused = false;
};

// Must run once, before fitCanvas or any frame, since it sets the canvas and the mirror they use.
// Throws when the QML is unusable.
void GameWindow::Impl::setUp() {
    registerQmlTypes();
    // Connected before setSource, so that warnings raised while the QML loads reach the log too.
    QObject::connect(view.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
        for (const auto& w : warnings) engine.log().warning("QML: " + w.toString().toStdString());
    });
    // Comes before the QML loads, so that its items are created with this default font.
    setFonts();
    view.setTitle(QString::fromStdString(options.title));
    view.setColor(Qt::black);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(options.width, options.height);
    view.setSource(QUrl(QStringLiteral("qrc:/zembrik/qml/Root.qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        std::string errors;
        for (const auto& e : view.errors()) errors += "\n" + e.toString().toStdString();
        throw std::runtime_error("the window's QML does not load:" + errors);
    }
    canvas = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("canvas"));
    if (!canvas) throw std::runtime_error("the window's QML has no item named 'canvas'");
    mirror = std::make_unique<SceneMirror>(engine, *view.engine(), *canvas, assets);

    // Without driveFrames neither the timers nor the pause handling below are set up: the caller
    // decides when time passes.
    if (!options.driveFrames) return;
    // Frames come from a timer at the display's pace, not from rendering: Qt Quick redraws by
    // itself when an item changes, so a table where nothing moves draws nothing. While the
    // window is not shown at all (minimised, covered), a slower timer keeps the game running.
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(frameInterval());
    QObject::connect(&tick, &QTimer::timeout, [this] {
        if (view.isExposed()) onFrame();
    });
    tick.start();
    // Checked every 50 ms but run only when 100 ms have passed since the last frame, so an
    // unexposed window gets at most about ten frames a second.
    idle.setInterval(50);
    QObject::connect(&idle, &QTimer::timeout, [this] {
        if (!view.isExposed() && sinceFrame.isValid() && sinceFrame.elapsed() >= 100) onFrame();
    });
    idle.start();
    // The view is the context object: the connection ends with it, while qApp lives on. Losing the
    // focus alone (ApplicationInactive) does not pause the game.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &view, [this](Qt::ApplicationState state) {
        const bool nowPaused = state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden;
        if (nowPaused == paused) return;
        paused = nowPaused;
        engine.setApplicationPaused(nowPaused);
    });
}

// The longer of minFrameSeconds and the display's period, rounded up to whole milliseconds. With
// the default minimum of 1/60 s, a 60 Hz or 144 Hz display gives 17 and a 30 Hz one gives 34. A
// refresh rate of 1 or less is taken as unknown.
int GameWindow::Impl::frameInterval() const {
    double seconds = static_cast<double>(options.minFrameSeconds);
    if (const QScreen* screen = view.screen(); screen && screen->refreshRate() > 1)
        seconds = std::max(seconds, 1.0 / screen->refreshRate());
    return std::max(1, static_cast<int>(std::ceil(seconds * 1000)));
}

// The first frame has no predecessor to measure from and counts as minFrameSeconds long.
void GameWindow::Impl::onFrame() {
    const double minSeconds = static_cast<double>(options.minFrameSeconds);
    const double elapsed = sinceFrame.isValid() ? static_cast<double>(sinceFrame.nsecsElapsed()) / 1e9 : minSeconds;
    // At 1/60 s the limit is 12.5 ms. The clock is not restarted on this path, so the skipped time
    // is part of the next frame's step.
    if (elapsed < minSeconds * 0.75) return;  // a timer that fired early: the next tick runs it
    sinceFrame.restart();
    // With the default maximum of 0.1 s, a stall of three seconds moves the game on by only 0.1 s.
    runFrame(static_cast<float>(std::min(elapsed, static_cast<double>(options.maxFrameSeconds))));
}

void GameWindow::Impl::runFrame(float deltaTime) {
    // Nothing may leave through Qt's event loop: a failing frame is logged and the next one runs.
    try {
        // Input goes first so that the engine's step sees it, and the canvas is fitted on each
        // frame, which is how a resized window is noticed. If the engine's step throws, sync is
        // skipped and the items keep what they showed before.
        mirror->applyInput();
        fitCanvas();
        engine.runFrame(deltaTime);
        mirror->sync();
    } catch (const std::exception& e) {
        engine.log().exception(std::string("A frame failed: ") + e.what());
    }
}

// The first usable family becomes the application's font and the others its substitutes, in the
// order given. Fonts that yield no family are left out; if none is left, the system's font stays.
void GameWindow::Impl::setFonts() {
    QStringList families;
    for (const auto& font : options.fonts)
        if (const QString family = assets.fontFamily(font, "the window"); !family.isEmpty()) families << family;
    if (families.isEmpty()) return;
    const QString main = families.takeFirst();
    // insertSubstitutions adds to the existing list, so substitutes from an earlier window are
    // removed first.
    QFont::removeSubstitutions(main);
    QFont::insertSubstitutions(main, families);
    // Starts from the current font, so only the family changes and the size and weight stay.
    QFont font = QGuiApplication::font();
    font.setFamily(main);
    QGuiApplication::setFont(font);
}

// The engine and frameFor get the same Screen, so the canvas item's scale and size match what the
// engine was told.
void GameWindow::Impl::fitCanvas() {
    engine::Screen screen;
    screen.size = {static_cast<float>(view.width()), static_cast<float>(view.height())};
    screen.safeArea = options.safeArea;
    screen.pixelRatio = static_cast<float>(view.devicePixelRatio());
    screen.design = options.canvas;
    engine.setScreen(screen);
    const engine::ScreenFrame frame = engine::frameFor(screen);
    canvas->setScale(static_cast<qreal>(frame.scale));
    canvas->setSize(QSizeF(static_cast<qreal>(frame.window.w), static_cast<qreal>(frame.window.h)));
}

GameWindow::GameWindow(engine::Engine& engine, WindowOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {
    // If this throws, ~GameWindow does not run; Impl's own destructor then takes the members down,
    // the mirror before the view.
    impl_->setUp();
    impl_->fitCanvas();
    impl_->mirror->sync();
}

GameWindow::~GameWindow() {
    // The timers stop first, so that no frame can reach the mirror once it is gone.
    impl_->tick.stop();
    impl_->idle.stop();
    impl_->mirror.reset();  // its items go before the window
    impl_->view.setSource({});
}

void GameWindow::show() {
    impl_->view.show();
}

void GameWindow::hide() { impl_->view.hide(); }

void GameWindow::runFrame(float deltaTime) { impl_->runFrame(deltaTime); }

// Runs no frame of its own: the picture shows the items as the last sync left them.
bool GameWindow::saveScreenshot(const std::filesystem::path& file) {
    const QImage image = impl_->view.grabWindow();
    if (image.isNull()) {
        impl_->engine.log().error("The window could not be rendered for a screenshot");
        return false;
    }
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
        impl_->engine.log().error("The screenshot could not be written to " + file.string());
        return false;
    }
    return true;
}

QQuickItem* GameWindow::itemFor(const engine::Node& node) const { return impl_->mirror->itemFor(node); }

std::uint64_t GameWindow::sceneWalks() const { return impl_->mirror->walks(); }

QQuickItem* GameWindow::elementFor(const engine::Component& component) const {
    return impl_->mirror->elementFor(component);
}

QQuickWindow* GameWindow::quickWindow() const { return &impl_->view; }

}  // namespace platform::qt
