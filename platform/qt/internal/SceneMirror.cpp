/*
 * Keeps a tree of Qt Quick items in step with the engine's scenes. A node gets a plain item for
 * its place, turn and visibility, and a component that can be shown gets a QML delegate inside it.
 * Input runs the other way: a delegate calls its ElementBridge, which posts an action to the
 * mirror, and applyInput runs the waiting actions before sync shows their outcome. sync walks the
 * scenes when something changed and otherwise redraws just the textures whose pixels were
 * rewritten. Elements remember what was last handed over, so an unchanged value costs a
 * comparison. The items belong to nodes_, and a walk ends by removing those it did not reach.
 */
#include "SceneMirror.h"

#include "SpriteItem.h"

#include <QColor>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace platform::qt {

namespace {

constexpr int defaultFontSize = 28;
constexpr qreal pressedScale = 0.95;

const char* delegateFile(ElementKind kind) {
    switch (kind) {
    case ElementKind::Text: return "qrc:/zembrik/qml/TextElement.qml";
    case ElementKind::Image: return "qrc:/zembrik/qml/ImageElement.qml";
    case ElementKind::RawImage: return "qrc:/zembrik/qml/RawImageElement.qml";
    case ElementKind::Button: return "qrc:/zembrik/qml/ButtonElement.qml";
    case ElementKind::Toggle: return "qrc:/zembrik/qml/ToggleElement.qml";
    case ElementKind::Slider: return "qrc:/zembrik/qml/SliderElement.qml";
    case ElementKind::Input: return "qrc:/zembrik/qml/InputElement.qml";
    }
    return "";
}

// The constructor loads the delegates in this order and makeElement picks one by the number of its
// kind, so the list must follow the order of the enum and leave no kind out.
constexpr ElementKind allKinds[] = {ElementKind::Text,   ElementKind::Image,  ElementKind::RawImage, ElementKind::Button,
                                    ElementKind::Toggle, ElementKind::Slider, ElementKind::Input};

// The first cast that fits decides. Nothing is returned for a component with no look of its own,
// and the callers then pass over it.
std::optional<ElementKind> kindOf(engine::Component& c) {
    if (dynamic_cast<engine::Text*>(&c)) return ElementKind::Text;
    if (dynamic_cast<engine::Image*>(&c)) return ElementKind::Image;
    if (dynamic_cast<engine::RawImage*>(&c)) return ElementKind::RawImage;
    if (dynamic_cast<engine::Button*>(&c)) return ElementKind::Button;
    if (dynamic_cast<engine::Toggle*>(&c)) return ElementKind::Toggle;
    if (dynamic_cast<engine::Slider*>(&c)) return ElementKind::Slider;
    if (dynamic_cast<engine::InputField*>(&c)) return ElementKind::Input;
    return std::nullopt;
}

// Channels are held to 0..1, so 1.7 becomes 1 and -0.2 becomes 0. NaN is tested first because
// std::clamp would hand it back unchanged; it becomes 0.
QColor toQColor(const engine::Color& c) {
    const auto unit = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    return QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

int qtAlign(engine::TextAlign align) {
    switch (align) {
    case engine::TextAlign::Left: return Qt::AlignLeft;
    case engine::TextAlign::Right: return Qt::AlignRight;
    case engine::TextAlign::Center: break;
    }
    return Qt::AlignHCenter;
}

// The engine's rotation turns counter-clockwise on screen; Qt's turns clockwise.
qreal qtRotation(float degrees) { return -static_cast<qreal>(degrees); }

// Asks whether a component still exists without touching it. The flag starts false and only the
// guarded callback can set it, so a callback that does not run reads as "gone". A bare pointer
// cannot tell this, since a new component may be given the address of a dead one.
std::function<bool()> aliveProbe(const engine::Component& c) {
    auto probe = c.guard([](bool* alive) { *alive = true; });
    return [probe]() mutable {
        bool alive = false;
        probe(&alive);
        return alive;
    };
}

}  // namespace

// ---- ElementBridge

void ElementBridge::setTarget(engine::Component* target, std::function<bool()> alive, QQuickItem* targetNodeItem) {
    target_ = target;
    alive_ = std::move(alive);
    targetItem_ = targetNodeItem;
}

// Input arrives between frames, so the action is kept and run later by the mirror. The target and
// its probe are copied into it: a later setTarget does not redirect input that was already given.
template <typename T, typename F>
void ElementBridge::post(F action) {
    if (!target_) return;
    mirror_.post([target = target_, alive = alive_, action]() {
        // This test must come before the cast below, since dynamic_cast reads the object and the
        // object may be gone by now.
        if (!alive || !alive()) return;  // the element went away before the frame
        if (auto* t = dynamic_cast<T*>(target)) action(*t);
    });
}

void ElementBridge::click() {
    // A switch is flipped from the state it has when the action runs, not from the one seen at the
    // click. Two clicks within one frame therefore go off, on, off.
    if (dynamic_cast<engine::Toggle*>(target_)) {
        post<engine::Toggle>([](engine::Toggle& t) {
            if (t.interactable && t.isActive()) t.setIsOn(!t.isOn());
        });
        return;
    }
    post<engine::Button>([](engine::Button& b) { b.click(); });
}

// The pressed look is shown at once, without waiting for a frame, because it changes items and not
// the component. Whatever is not a live, interactable button gets scale 1.0 and an unpressed face,
// so a release restores the look even if the button was disabled while held.
void ElementBridge::setPressed(bool pressed) {
    if (!targetItem_) return;
    auto* button = dynamic_cast<engine::Button*>(target_);
    const bool show = pressed && button && alive_ && alive_() && button->interactable;
    targetItem_->setScale(show ? pressedScale : 1.0);
    // The node's own pictures are direct children of its item, so they are found here. Child nodes
    // sit behind plain items, which the cast rejects, and their pictures are left alone.
    for (QQuickItem* child : targetItem_->childItems())
        if (auto* face = qobject_cast<SpriteItem*>(child)) face->setPressed(show);
}

void ElementBridge::setValue(double value) {
    post<engine::Slider>([v = static_cast<float>(value)](engine::Slider& s) {
        if (s.interactable && s.isActive()) s.setValue(v);
    });
}

void ElementBridge::type(const QString& text) {
    post<engine::InputField>([t = text.toStdString()](engine::InputField& f) {
        if (f.interactable && f.isActive()) f.type(t);
    });
}

void ElementBridge::submit() {
    post<engine::InputField>([](engine::InputField& f) {
        if (f.interactable && f.isActive()) f.submit();
    });
}

// ---- SceneMirror

SceneMirror::SceneMirror(engine::Engine& engine, QQmlEngine& qml, QQuickItem& canvas, AssetFiles& assets)
    : engine_(engine), qml_(qml), canvas_(canvas), assets_(assets) {
    // The types are registered before the delegates load, since a QML file that uses an
    // unregistered type fails to load.
    registerQmlTypes();
    for (ElementKind kind : allKinds) {
        auto component = std::make_unique<QQmlComponent>(&qml_, QUrl(QString::fromLatin1(delegateFile(kind))));
        // A delegate that does not load stops the start with its error text, rather than failing
        // later when the first element of that kind appears.
        if (component->isError())
            throw std::runtime_error("the delegate " + std::string(delegateFile(kind)) +
                                     " does not load: " + component->errorString().toStdString());
        delegates_.push_back(std::move(component));
    }
}

SceneMirror::~SceneMirror() {
    // Setting a parent item in Qt Quick gives it no ownership, so delegates and node items are
    // deleted one by one. Bridges need no line of their own: makeElement made them QObject
    // children of their delegates.
    for (auto& [node, entry] : nodes_) {
        for (auto& e : entry.elements) delete e.item;
        entry.elements.clear();
    }
    for (auto& [node, entry] : nodes_) delete entry.item;
}

void SceneMirror::applyInput() {
    // The queue is taken out before it runs, so an action that posts another does not change the
    // list being walked. The new one waits for the next call.
    auto actions = std::move(input_);
    input_.clear();
    // A control's delegate may show what its input asked for, not what the component kept.
    if (!actions.empty()) inputApplied_ = true;
    for (auto& action : actions) action();
}

QQuickItem* SceneMirror::itemFor(const engine::Node& node) const {
    auto it = nodes_.find(&node);
    return it == nodes_.end() ? nullptr : it->second.item;
}

QQuickItem* SceneMirror::elementFor(const engine::Component& component) const {
    // A plain search through the elements. The probe is asked as well as the pointer, because the
    // address may now belong to a different component than the one this element was made for.
    for (const auto& [node, entry] : nodes_)
        for (const auto& e : entry.elements)
            if (e.component == &component && e.alive()) return e.item;
    return nullptr;
}

// Screen pixels per canvas unit, rounded up to a half so that a window being resized does not
// draw every picture again at each step; never below one, so that a small window keeps the
// pictures it had.
qreal SceneMirror::currentRasterScale() const {
    qreal scale = canvas_.window() ? canvas_.window()->effectiveDevicePixelRatio() : 1.0;
    for (const QQuickItem* i = &canvas_; i; i = i->parentItem()) scale *= i->scale();
    // For example 1.25 gives 2.5, rounded up to 3, so 1.5. The small subtraction keeps a scale
    // that is a hair over a half, such as 1.5000001, from jumping to 2.0. The result stays within
    // 1 to 4.
    return std::clamp(std::ceil(scale * 2 - 1e-6) / 2, 1.0, 4.0);
}

void SceneMirror::sync() {
    const qreal rasterScale = currentRasterScale();
    // A walk is needed when the engine's revision, the canvas size or the raster scale moved, or
    // when input was applied. The last counts even if the components refused the input and the
    // revision stood still.
    const bool sameScene = revision_ == engine_.changeRevision() && canvas_.size() == canvasSize_ &&
                           rasterScale == rasterScale_ && !inputApplied_;
    // Pictures drawn for the old scale are dropped before the walk asks for new ones, and
    // rasterScale_ is set before it too, because syncSprite reads it.
    if (rasterScale != rasterScale_) assets_.forgetDrawings();
    rasterScale_ = rasterScale;
    if (sameScene) {
        redrawRewrittenTextures();
        return;
    }
    walk();
    revision_ = engine_.changeRevision();
    canvasSize_ = canvas_.size();
    inputApplied_ = false;
}

// Pixels rewritten in place (a camera's frames) change no field: only their pictures are drawn
// again, without a walk of the scenes.
void SceneMirror::redrawRewrittenTextures() {
    for (const auto& [node, e] : textured_) {
        const auto& r = static_cast<const engine::RawImage&>(*e->component);
        if (r.texture && r.texture->revision != e->textureRevision) drawTexture(*node, *e);
    }
}

void SceneMirror::walk() {
    ++walks_;
    textured_.clear();
    // Nodes reached by this walk are stamped with the new number in syncNode. An entry that still
    // has an older number afterwards belongs to a node that has left the scenes.
    ++generation_;
    // One counter runs through all the scenes. With two roots in the first scene and one in the
    // second, they get 0, 1 and 2, and the long-lived roots start at 3.
    int z = 0;
    const engine::Screen& screen = engine_.screen();
    const engine::ScreenFrame frame = engine::frameFor(screen);
    const engine::ParentBox window{screen.design, frame.window, frame.safe, false};
    auto syncScene = [&](engine::Scene& scene) {
        for (const auto& root : scene.roots()) syncNode(*root, canvas_, z++, {}, window, frame.safe);
    };
    // What lives for the whole run (the portrait hint) sits over every scene.
    for (const auto& name : engine_.loadedScenes())
        if (auto* scene = engine_.findScene(name)) syncScene(*scene);
    syncScene(engine_.longLivedScene());

    // The sweep comes after the scenes are synced, so a node that moved to another parent has been
    // stamped and keeps its item. It must not read through the key, as the node may no longer
    // exist; the key serves only as an address here.
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        if (it->second.seen == generation_) {
            ++it;
            continue;
        }
        for (auto& e : it->second.elements) dispose(e);
        dispose(it->second.item);
        it = nodes_.erase(it);
    }
}

void SceneMirror::dispose(QQuickItem* item) {
    if (!item) return;
    // Hidden and detached now, so that it leaves the picture in this frame although its deletion
    // waits for the event loop.
    item->setVisible(false);
    item->setParentItem(nullptr);
    item->deleteLater();  // it may be inside one of its own input handlers right now
}

// The bridge is a child of the item and the picture is the item itself under another type, so both
// go with it and their pointers are merely cleared.
void SceneMirror::dispose(Element& element) {
    dispose(element.item);
    element.item = nullptr;
    element.bridge = nullptr;
    element.picture = nullptr;
}

// Places one node and then its children. `box` is the parent's area and `safe` the safe area in
// the parent's coordinates; `above` is the button or switch that clicks reach when this node has
// none. The node's own item has to be sized before syncElements, since syncSprite takes the
// picture's size from it.
void SceneMirror::syncNode(engine::Node& node, QQuickItem& parentItem, int z, ClickTarget above,
                           const engine::ParentBox& box, const engine::Rect& safe) {
    Entry& entry = nodes_[&node];
    if (!entry.item) entry.item = new QQuickItem();
    entry.seen = generation_;
    QQuickItem& item = *entry.item;
    if (item.parentItem() != &parentItem) item.setParentItem(&parentItem);
    item.setZ(z);
    // The node's own flag is enough, because Qt Quick hides the children of a hidden item. Hidden
    // nodes are still synced, so they are up to date when shown.
    item.setVisible(node.activeSelf() && !node.destroyed());
    const engine::Rect placed = engine::place(node, box);
    item.setSize(QSizeF(placed.w, placed.h));
    item.setPosition(QPointF(placed.x, placed.y));
    // In a mirrored box the turn changes sides: 30 degrees becomes -30 for Qt normally, and 30
    // when mirrored.
    const float turn = node.rotation;
    item.setRotation(qtRotation(box.mirrored ? -turn : turn));
    const ClickTarget here = clickTarget(node, above);
    syncElements(node, entry, here);
    // The safe area moves into this node's coordinates. With safe at (0, 40) and the node placed
    // at (10, 100), its children see it at (-10, -60), with the same size.
    const engine::Rect inside{safe.x - placed.x, safe.y - placed.y, safe.w, safe.h};
    const engine::ParentBox children = engine::childBox(node, placed, inside, engine_.rightToLeft());
    int childZ = 0;
    for (const auto& child : node.children()) syncNode(*child, item, childZ++, here, children, inside);
}

// It is the parent that mirrors its children, so a node's own `mirror` flag has no say here and a
// root is not mirrored.
bool SceneMirror::mirrored(const engine::Node& node) const {
    return engine_.rightToLeft() && node.parent() && node.parent()->mirror;
}

// Compares the components with the elements in step and rebuilds at the first difference. With
// elements A, B, the components A, script, B match, since the script has no kind; A, C, B stops at
// C; A alone ends with one match out of two, which also means a rebuild.
void SceneMirror::syncElements(engine::Node& node, Entry& entry, ClickTarget target) {
    // Usually the node holds the same elements as in the last frame, in the same order.
    std::size_t matched = 0;
    bool same = true;
    for (const auto& c : node.components()) {
        // The element's own component, still alive, is the same object and so of the same kind.
        if (matched < entry.elements.size() && entry.elements[matched].component == c.get() &&
            entry.elements[matched].alive()) {
            ++matched;
            continue;
        }
        if (!kindOf(*c)) continue;
        same = false;
        break;
    }
    if (!same || matched != entry.elements.size()) rebuildElements(node, entry);

    // Found in a first pass, because an image may come before the button in component order. The
    // second pass also needs e.sprite, which syncElement has just brought up to date.
    const engine::Button* button = nullptr;
    for (auto& e : entry.elements) {
        syncElement(node, e, target);
        if (e.kind == ElementKind::Button) button = static_cast<engine::Button*>(e.component);
    }
    const bool dimmed = button && !button->interactable;
    // A button's plain colour is its key; a button with a picture shows the picture as it is.
    for (auto& e : entry.elements)
        if (e.kind == ElementKind::Image) e.picture->setButtonFace(button && e.sprite.empty(), dimmed);
    // Set on the node's item, so the node's children fade along with the button.
    entry.item->setOpacity(dimmed ? 0.5 : 1.0);
}

// Builds the list anew in component order and carries over the elements whose component is still
// there, so their delegates keep their state, such as the cursor in a text field. Clearing `item`
// in the old list marks an element as taken; what still has one at the end is disposed of.
void SceneMirror::rebuildElements(engine::Node& node, Entry& entry) {
    std::vector<Element> kept;
    int z = -1000;  // under the node's children, in component order
    for (const auto& c : node.components()) {
        const auto kind = kindOf(*c);
        if (!kind) continue;
        auto found = std::find_if(entry.elements.begin(), entry.elements.end(), [&](const Element& e) {
            // `item` is tested first so that an element already moved out is skipped before its
            // probe is called.
            return e.item && e.component == c.get() && e.kind == *kind && e.alive();
        });
        if (found != entry.elements.end()) {
            kept.push_back(std::move(*found));
            found->item = nullptr;
        } else {
            kept.push_back(makeElement(*c, *kind, *entry.item));
        }
        // Kept elements are numbered again as well, since the order may have changed. The first
        // gets -1000, the second -999, while child nodes start at 0.
        kept.back().item->setZ(z++);
    }
    for (auto& old : entry.elements)
        if (old.item) dispose(old);
    entry.elements = std::move(kept);
}

// The bridge goes in as an initial property, so the delegate's bindings find it when they are
// first evaluated. Until the delegate exists nothing owns the bridge, which is why the failing
// path deletes both by hand.
SceneMirror::Element SceneMirror::makeElement(engine::Component& component, ElementKind kind, QQuickItem& nodeItem) {
    auto* bridge = new ElementBridge(*this);
    QQmlComponent& delegate = *delegates_[static_cast<std::size_t>(kind)];
    QObject* object = delegate.createWithInitialProperties({{"bridge", QVariant::fromValue<QObject*>(bridge)}},
                                                           qml_.rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        delete bridge;
        throw std::runtime_error("the delegate " + std::string(delegateFile(kind)) +
                                 " cannot be made: " + delegate.errorString().toStdString());
    }
    bridge->setParent(item);
    item->setParentItem(&nodeItem);
    Element e;
    e.component = &component;
    e.alive = aliveProbe(component);
    e.kind = kind;
    e.item = item;
    e.bridge = bridge;
    e.picture = qobject_cast<SpriteItem*>(item);
    return e;
}

// Hands a value over when it differs from the last one in this slot. An invalid entry means
// nothing was sent yet, so a first value goes through: slot 2 on an empty list grows it to three,
// and slots 0 and 1 still count as unsent.
void SceneMirror::put(Element& element, std::size_t slot, const char* name, const QVariant& value) {
    if (element.last.size() <= slot) element.last.resize(slot + 1);
    if (element.last[slot].isValid() && element.last[slot] == value) return;
    element.last[slot] = value;
    element.item->setProperty(name, value);
}

// The nearest one wins, and on a node with both, the button goes before the switch. The node is
// returned too, as the bridge needs its item for the pressed look.
SceneMirror::ClickTarget SceneMirror::clickTarget(engine::Node& node, ClickTarget above) {
    if (auto* b = node.get<engine::Button>()) return {b, &node};
    if (auto* t = node.get<engine::Toggle>()) return {t, &node};
    return above;
}

// One row per property a delegate shows: its name in QML, how it is read from the element, and
// how it is handed over. A row's place in its list is its slot in Element::last, so a new property
// goes at the end of its list.
struct SceneMirror::Reading {
    engine::Node& node;
    Element& element;
    SceneMirror& mirror;
};

struct SceneMirror::Property {
    enum class Push {
        Changed,   // when it differs from what was last handed over
        Delegate,  // when it differs from the delegate's own value: input changes that between frames
    };
    const char* name;
    std::function<QVariant(const Reading&)> read;
    Push push = Push::Changed;
};

namespace {

// A row reader that sees only the element itself.
template <typename T, typename F>
auto of(F read) {
    return [read](const auto& in) { return QVariant(read(static_cast<const T&>(*in.element.component))); };
}

}  // namespace

// The lists are built once and shared by all mirrors and elements. For that reason the readers
// capture no mirror or element and take what they need from Reading.
const std::vector<SceneMirror::Property>& SceneMirror::propertiesOf(ElementKind kind) {
    using Push = Property::Push;
    using engine::Text;
    // The family is looked up again only when the font changes.
    const auto family = [](const Reading& in) {
        const auto& t = static_cast<const Text&>(*in.element.component);
        if (!in.element.family.isValid() || t.font != in.element.font) {
            in.element.font = t.font;
            in.element.family = in.mirror.assets_.fontFamily(t.font, in.node.path());
        }
        return in.element.family;
    };
    // The characters are converted again only when they change.
    const auto value = [](const Reading& in) {
        const auto& t = static_cast<const Text&>(*in.element.component);
        if (!in.element.textValue.isValid() || t.text != in.element.textSource) {
            in.element.textSource = t.text;
            in.element.textValue = QString::fromStdString(t.text);
        }
        return in.element.textValue;
    };
    static const std::vector<Property> text{
        {"value", value},
        {"color", of<Text>([](const Text& t) { return toQColor(t.color); })},
        {"pixelSize", of<Text>([](const Text& t) { return t.fontSize > 0 ? t.fontSize : defaultFontSize; })},
        {"bold", of<Text>([](const Text& t) { return t.bold.value(); })},
        {"align", [](const Reading& in) {
             auto align = static_cast<const Text&>(*in.element.component).align.value();
             // Left and right change places under a mirroring parent; centred text stays as it is.
             if (in.mirror.mirrored(in.node) && align != engine::TextAlign::Center)
                 align = align == engine::TextAlign::Left ? engine::TextAlign::Right : engine::TextAlign::Left;
             return QVariant(qtAlign(align));
         }},
        {"rtl", of<Text>([](const Text& t) { return t.rightToLeft.value(); })},
        {"family", family},
        {"raycast", of<Text>([](const Text& t) { return t.raycastTarget.value(); })},
    };
    static const std::vector<Property> image{
        {"raycast", of<engine::Image>([](const engine::Image& i) { return i.raycastTarget.value(); })},
        {"missing", [](const Reading& in) { return QVariant(in.element.missing); }},
    };
    static const std::vector<Property> rawImage{
        {"raycast", of<engine::RawImage>([](const engine::RawImage& r) { return r.raycastTarget.value(); })},
    };
    static const std::vector<Property> button{
        {"interactable", of<engine::Button>([](const engine::Button& b) { return b.interactable.value(); })},
    };
    static const std::vector<Property> toggle{
        {"isOn", of<engine::Toggle>([](const engine::Toggle& t) { return t.isOn(); })},
        {"interactable", of<engine::Toggle>([](const engine::Toggle& t) { return t.interactable.value(); })},
        // A switch turns on towards the end of the line, the left while rows run right to left.
        {"rightToLeft", [](const Reading& in) { return QVariant(in.mirror.engine_.rightToLeft()); }},
    };
    using engine::Slider;
    // The bounds go before the value, which the delegate clamps to them.
    static const std::vector<Property> slider{
        {"from", of<Slider>([](const Slider& s) { return static_cast<qreal>(s.minValue()); })},
        {"to", of<Slider>([](const Slider& s) { return static_cast<qreal>(s.maxValue()); })},
        {"whole", of<Slider>([](const Slider& s) { return s.wholeNumbers.value(); })},
        {"upright", of<Slider>([](const Slider& s) { return s.vertical.value(); })},
        {"interactable", of<Slider>([](const Slider& s) { return s.interactable.value(); })},
        {"value", of<Slider>([](const Slider& s) { return static_cast<qreal>(s.value()); }), Push::Delegate},
    };
    using engine::InputField;
    static const std::vector<Property> input{
        {"placeholder", of<InputField>([](const InputField& f) { return QString::fromStdString(f.placeholder); })},
        {"interactable", of<InputField>([](const InputField& f) { return f.interactable.value(); })},
        {"text", of<InputField>([](const InputField& f) { return QString::fromStdString(f.text); }), Push::Delegate},
    };
    switch (kind) {
    case ElementKind::Text: return text;
    case ElementKind::Image: return image;
    case ElementKind::RawImage: return rawImage;
    case ElementKind::Button: return button;
    case ElementKind::Toggle: return toggle;
    case ElementKind::Slider: return slider;
    case ElementKind::Input: return input;
    }
    return button;
}

void SceneMirror::syncElement(engine::Node& node, Element& e, ClickTarget inherited) {
    // The pictures first: an image's "missing" comes from loading its sprite.
    if (e.kind == ElementKind::Image) syncSprite(node, e);
    if (e.kind == ElementKind::RawImage) syncTexture(node, e);

    const auto& properties = propertiesOf(e.kind);
    const Reading in{node, e, *this};
    for (std::size_t slot = 0; slot < properties.size(); ++slot) {
        const Property& p = properties[slot];
        const QVariant value = p.read(in);
        if (p.push == Property::Push::Changed) {
            put(e, slot, p.name, value);
        } else {
            // Compared with what the delegate shows now. If a drag moved a slider to 0.7 while the
            // component kept 0.5, the last value sent is also 0.5, and a comparison with that
            // would leave the knob at 0.7. The conversion first makes both sides the same type.
            QVariant shown = e.item->property(p.name);
            if (shown.metaType() != value.metaType()) shown.convert(value.metaType());
            if (shown != value) e.item->setProperty(p.name, value);
        }
    }

    const bool control = e.kind == ElementKind::Button || e.kind == ElementKind::Toggle ||
                         e.kind == ElementKind::Slider || e.kind == ElementKind::Input;
    // A control gets its own component as target, whatever lies above it. The bridge is set up
    // again only when the target differs.
    if (control) {
        if (!e.bridge->targets(e.component)) e.bridge->setTarget(e.component, e.alive, itemFor(node));
        return;
    }
    // A picture or a label acts on the nearest button or switch at or above it.
    auto [target, targetNode] = inherited;
    if (e.bridge->targets(target)) return;
    if (target) e.bridge->setTarget(target, aliveProbe(*target), itemFor(*targetNode));
    else e.bridge->setTarget(nullptr, {}, nullptr);
}

void SceneMirror::syncSprite(engine::Node& node, Element& e) {
    auto& i = static_cast<engine::Image&>(*e.component);
    SpriteItem* sprite = e.picture;
    // Drawn at the screen's resolution and at the size it shows (a stretched node is not the size
    // its layout gives), so that a vector picture stays sharp however large it shows.
    const QQuickItem* shown = itemFor(node);
    const QSizeF units = shown ? QSizeF(std::max<qreal>(1, shown->width()), std::max<qreal>(1, shown->height()))
                               : QSizeF(std::max(1.0f, node.size->x), std::max(1.0f, node.size->y));
    // At a scale of 1.5, a picture shown at 100 by 40 units is asked for at 150 by 60 pixels. Both
    // sides are kept to at least one pixel.
    const qreal scale = rasterScaleFor(units, rasterScale_);
    const QSize size(std::max(1, static_cast<int>(std::lround(units.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(units.height() * scale))));
    // The file is fetched again only when its name or pixel size changes, so one that failed is
    // not tried again in every walk. An empty name is simply no picture; `missing` is for a name
    // that gave none.
    if (i.sprite != e.sprite || size != e.spriteSize) {
        e.sprite = i.sprite;
        e.spriteSize = size;
        const QImage picture = i.sprite->empty() ? QImage() : assets_.image(i.sprite, size, node.path());
        e.missing = !i.sprite->empty() && picture.isNull();
        sprite->setImage(picture, e.missing);
    }
    sprite->setRasterScale(rasterScale_);
    sprite->setColor(toQColor(i.color));
    // A horizontal fill starts from the right under a mirroring parent. Other methods pass as
    // their enum number, so SpriteItem must count them in the same way.
    const bool fromRight = i.fillMethod == engine::FillMethod::Horizontal && mirrored(node);
    sprite->setFill(static_cast<qreal>(i.fillAmount),
                    fromRight ? SpriteItem::FromRight : static_cast<int>(i.fillMethod.value()));
    sprite->setPreserveAspect(i.preserveAspect);
}

void SceneMirror::syncTexture(engine::Node& node, Element& e) {
    // Noted for redrawRewrittenTextures, which runs in frames without a walk. The pointers hold
    // until the next walk, which empties this list before it changes any elements.
    textured_.emplace_back(&node, &e);
    drawTexture(node, e);
}

void SceneMirror::drawTexture(const engine::Node& node, Element& e) {
    auto& r = static_cast<engine::RawImage&>(*e.component);
    SpriteItem* sprite = e.picture;
    const std::uint64_t revision = r.texture ? r.texture->revision : 0;
    // Both are compared, because a different texture may happen to have the same revision number.
    if (r.texture != e.texture || revision != e.textureRevision) {
        e.texture = r.texture;
        e.textureRevision = revision;
        QImage picture;
        bool broken = false;
        if (const auto* tex = r.texture.value().get()) {
            // Four bytes per pixel: 640 by 480 needs 1,228,800. Negative sides count as zero, so
            // they do not turn into huge unsigned numbers, and the product is taken in size_t
            // rather than int.
            const auto expected = static_cast<std::size_t>(std::max(0, tex->width)) * static_cast<std::size_t>(std::max(0, tex->height)) * 4;
            if (tex->width <= 0 || tex->height <= 0 || tex->rgba.size() != expected) {
                broken = true;
                assets_.reportOnce("texture:" + node.path(), "Raw image of node '" + node.path() + "' holds " +
                                                                 std::to_string(tex->rgba.size()) + " bytes for " +
                                                                 std::to_string(tex->width) + "x" + std::to_string(tex->height) +
                                                                 " pixels: showing a placeholder");
            } else {
                // One pass takes the pixels out of the texture. An opaque picture goes straight to
                // the screen's own format: it is then copied to the screen as it is, without
                // blending, and nothing under it is drawn.
                const QImage pixels(tex->rgba.data(), tex->width, tex->height, tex->width * 4,
                                    tex->opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888);
                picture = tex->opaque ? pixels.convertToFormat(QImage::Format_RGB32) : pixels.copy();
            }
        }
        sprite->setImage(picture, broken);
    }
    // A raw image without a texture shows nothing, not a white box (also before its first one).
    sprite->setColor(r.texture ? QColor(Qt::white) : QColor(Qt::transparent));
}

}  // namespace platform::qt
