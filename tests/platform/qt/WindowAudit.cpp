#include "WindowAudit.h"

#include "engine/Ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTextLayout>

#include <cmath>
#include <set>
#include <sstream>
#include <cstdio>
#include <stdexcept>

namespace window_audit {

namespace {

// Within a pixel: what rounding and hinting move.
constexpr double slack = 1.0;

std::string format(const QRectF& r) {
    std::ostringstream out;
    out << r.width() << "x" << r.height() << " at (" << r.x() << ", " << r.y() << ")";
    return out.str();
}

struct Shown {
    const engine::Node* node = nullptr;
    std::string path;
    const engine::Component* component = nullptr;
    QQuickItem* item = nullptr;
    QRectF box;  // in window units
};

bool isControl(const engine::Component& c) {
    if (auto* b = dynamic_cast<const engine::Button*>(&c)) return b->interactable;
    if (auto* t = dynamic_cast<const engine::Toggle*>(&c)) return t->interactable;
    if (auto* s = dynamic_cast<const engine::Slider*>(&c)) return s->interactable;
    if (auto* f = dynamic_cast<const engine::InputField*>(&c)) return f->interactable;
    return false;
}

bool takesPresses(const engine::Component& c) {
    if (auto* t = dynamic_cast<const engine::Text*>(&c)) return t->raycastTarget;
    if (auto* i = dynamic_cast<const engine::Image*>(&c)) return i->raycastTarget;
    if (auto* r = dynamic_cast<const engine::RawImage*>(&c)) return r->raycastTarget;
    return dynamic_cast<const engine::Button*>(&c) || dynamic_cast<const engine::Toggle*>(&c) ||
           dynamic_cast<const engine::Slider*>(&c) || dynamic_cast<const engine::InputField*>(&c);
}

bool isWithin(const engine::Node* node, const engine::Node* ancestor) {
    for (; node; node = node->parent())
        if (node == ancestor) return true;
    return false;
}

QRectF inWindow(const QQuickItem& item) { return item.mapRectToScene(QRectF(0, 0, item.width(), item.height())); }

// Each shown node, in the order the window draws them (later on top).
template <typename Visit>
void forEachShownNode(engine::Engine& engine, Visit visit) {
    const auto walk = [&](const auto& self, const engine::Node& node) -> void {
        if (!node.activeSelf()) return;
        visit(node);
        for (const auto& child : node.children()) self(self, *child);
    };
    const auto scene = [&](engine::Scene& s) {
        for (const auto& root : s.roots()) walk(walk, *root);
    };
    scene(engine.longLivedScene());
    for (const auto& name : engine.loadedScenes())
        if (auto* s = engine.findScene(name)) scene(*s);
}

std::vector<Shown> shownElements(const platform::qt::GameWindow& window, engine::Engine& engine) {
    std::vector<Shown> shown;
    forEachShownNode(engine, [&](const engine::Node& node) {
        for (const auto& c : node.components()) {
            QQuickItem* item = window.elementFor(*c);
            // A text on a point still shows, boxless; any other element there shows nothing.
            const bool boxless = item && (item->width() <= 0 || item->height() <= 0);
            if (!item || !item->isVisible() || (boxless && !dynamic_cast<const engine::Text*>(c.get()))) continue;
            shown.push_back({&node, node.path(), c.get(), item, inWindow(*item)});
        }
    });
    return shown;
}

// The text laid out as the window lays it out (wrapped at the box's width, or on one line when
// it has none, the lines centred in the box's height): no line wider than the box, and the ink of
// the first and last lines within its height. A font's line box may be taller than its glyphs
// (an Arabic font's is twice its size), so the ink, not the line box, must fit. False for a
// text with nothing to show.
bool checkText(const Shown& e, std::vector<Finding>& out) {
    const QString text = e.item->property("text").toString();
    if (text.trimmed().isEmpty() || text == QStringLiteral("\u200F")) return false;
    const QFont font = e.item->property("font").value<QFont>();
    const bool wraps = e.item->property("wrapMode").toInt() != 0;
    const qreal width = e.item->width();
    const qreal height = e.item->height();
    if (width <= 0 || height <= 0) {
        out.push_back({"text does not fit", e.path, "\"" + text.toStdString() + "\" has no box to fit in (its node is a point)"});
        return true;
    }

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wraps ? width : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (layout.lineCount() == 0) return false;
    const QTextLine first = layout.lineAt(0);
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    const QFontMetricsF metrics(font);
    const auto ink = [&](const QTextLine& line) {
        return metrics.tightBoundingRect(text.mid(line.textStart(), line.textLength()));
    };
    const qreal top = (height - y) / 2;
    const qreal inkTop = top + first.ascent() + ink(first).top();
    const qreal inkBottom = top + last.y() + last.ascent() + ink(last).bottom();
    if (widest <= width + slack && inkTop >= -slack && inkBottom <= height + slack) return true;
    std::ostringstream detail;
    detail << "\"" << text.toStdString() << "\" in " << font.family().toStdString() << " " << font.pixelSize() << "px: "
           << layout.lineCount() << " line(s), the widest " << widest << " wide, ink from " << inkTop << " to " << inkBottom
           << "; its box is " << width << "x" << height;
    out.push_back({"text does not fit", e.path, detail.str()});
    return true;
}

}  // namespace

std::string offscreenPlatform() {
    // The offscreen platform scales a screen by its logical dots per inch over 96.
    static const std::string platform = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("zembrik-offscreen-screens.json"));
        const QString mine = file + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
        QFile out(mine);
        if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + mine.toStdString());
        out.write(R"({"screens":[
  {"name":"ratio1","x":0,"y":0,"width":4000,"height":3000,"logicalDpi":96,"logicalBaseDpi":96},
  {"name":"ratio2","x":4000,"y":0,"width":6000,"height":3000,"logicalDpi":192,"logicalBaseDpi":96}]})");
        out.close();
        // Another process may be reading the same file: it only ever sees a whole one.
        if (std::rename(mine.toLocal8Bit().constData(), file.toLocal8Bit().constData()) != 0)
            throw std::runtime_error("cannot write " + file.toStdString());
        return "offscreen:configfile=" + file.toStdString();
    }();
    return platform;
}

void showAt(platform::qt::GameWindow& window, const SizeClass& size) {
    QQuickWindow& view = *window.quickWindow();
    QScreen* target = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (std::lround(screen->devicePixelRatio()) == size.ratio) target = screen;
    if (!target) throw std::runtime_error("no screen has the device pixel ratio " + std::to_string(size.ratio));
    if (view.screen() != target) view.setScreen(target);
    view.setPosition(target->geometry().topLeft());
    view.resize(size.width / size.ratio, size.height / size.ratio);
    QCoreApplication::processEvents();
}

Report audit(const platform::qt::GameWindow& window, engine::Engine& engine, Insets safeArea) {
    const std::vector<Shown> shown = shownElements(window, engine);
    Report report;
    report.elements = static_cast<int>(shown.size());
    std::vector<Finding>& out = report.findings;

    // What the window can show: its safe area, within the canvas, which clips.
    const QQuickWindow& view = *window.quickWindow();
    QRectF visible(safeArea.left, safeArea.top, view.width() - safeArea.left - safeArea.right,
                   view.height() - safeArea.top - safeArea.bottom);
    if (auto* canvas = view.contentItem()->findChild<QQuickItem*>(QStringLiteral("canvas")))
        visible &= inWindow(*canvas);
    const QRectF allowed = visible.adjusted(-slack, -slack, slack, slack);

    std::set<std::pair<std::string, std::string>> said;
    const auto add = [&](Finding f) {
        if (said.emplace(f.rule, f.path).second) out.push_back(std::move(f));
    };
    for (const Shown& e : shown) {
        if (dynamic_cast<const engine::Text*>(e.component) && checkText(e, out)) ++report.texts;
        if (e.box.isEmpty()) continue;
        if (!allowed.contains(e.box))
            add({"outside the safe area", e.path, format(e.box) + ", the safe area is " + format(visible)});
    }

    // Where something drawn above the lower control takes the presses (a panel over the menu),
    // neither control is pressed by mistake: only controls that share the press overlap.
    std::vector<std::size_t> controls;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (isControl(*shown[i].component)) controls.push_back(i);
    report.controls = static_cast<int>(controls.size());
    const auto hidden = [&](std::size_t lower, std::size_t upper, const QRectF& area) {
        for (std::size_t j = lower + 1; j < shown.size(); ++j)
            if (!isWithin(shown[j].node, shown[lower].node) && !isWithin(shown[j].node, shown[upper].node) &&
                takesPresses(*shown[j].component) && shown[j].box.adjusted(-slack, -slack, slack, slack).contains(area))
                return true;
        return false;
    };
    for (std::size_t a = 0; a < controls.size(); ++a)
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const Shown& x = shown[controls[a]];
            const Shown& y = shown[controls[b]];
            if (x.node == y.node) continue;  // one control's own parts
            const QRectF both = x.box & y.box;
            if (both.width() <= slack || both.height() <= slack || hidden(controls[a], controls[b], both)) continue;
            add({"controls overlap", x.path + " & " + y.path, format(x.box) + " and " + format(y.box)});
        }
    return report;
}

std::vector<layout_audit::NodeBox> nodeBoxes(const platform::qt::GameWindow& window, engine::Engine& engine) {
    std::vector<layout_audit::NodeBox> boxes;
    forEachShownNode(engine, [&](const engine::Node& node) {
        if (QQuickItem* item = window.itemFor(node)) {
            const QRectF r = inWindow(*item);
            boxes.push_back({node.path(), {r.x(), r.y(), r.width(), r.height()}});
        }
    });
    return boxes;
}

}  // namespace window_audit
