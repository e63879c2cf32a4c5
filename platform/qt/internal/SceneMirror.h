#pragma once
// Keeps a tree of Qt Quick items in step with the engine's nodes: one plain item per node
// (shown, placed, sized, turned as the node is) and under it one QML delegate per interface
// element. Input on a delegate is queued and handed to the element's component before the
// next engine frame, so game code always runs inside the engine's own order of things.

#include "AssetFiles.h"

#include "engine/Engine.h"
#include "engine/Ui.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::qt {

class SceneMirror;
class SpriteItem;

enum class ElementKind { Text, Image, RawImage, Button, Toggle, Slider, Input };

// What a delegate's input acts on: its own control or, for a picture or a label, the nearest
// button or switch at or above its node (a press on a button's icon presses the button). A
// picture or label with no such control still takes the press, so that what lies under a
// panel cannot be pressed through it.
class ElementBridge : public QObject {
    Q_OBJECT
public:
    explicit ElementBridge(SceneMirror& mirror) : mirror_(mirror) {}

    void setTarget(engine::Component* target, std::function<bool()> alive, QQuickItem* targetNodeItem);
    // Already aimed at `target`, which is still there.
    [[nodiscard]] bool targets(const engine::Component* target) const {
        return target_ == target && (!target || (alive_ && alive_()));
    }

    Q_INVOKABLE void click();
    Q_INVOKABLE void setPressed(bool pressed);
    Q_INVOKABLE void setValue(double value);
    Q_INVOKABLE void type(const QString& text);
    Q_INVOKABLE void submit();

private:
    template <typename T, typename F>
    void post(F action);

    SceneMirror& mirror_;
    engine::Component* target_ = nullptr;
    std::function<bool()> alive_;
    QPointer<QQuickItem> targetItem_;
};

class SceneMirror {
public:
    SceneMirror(engine::Engine& engine, QQmlEngine& qml, QQuickItem& canvas, AssetFiles& assets);
    ~SceneMirror();
    SceneMirror(const SceneMirror&) = delete;
    SceneMirror& operator=(const SceneMirror&) = delete;

    // Hands the input queued since the last frame to the components, in arrival order.
    void applyInput();
    // Brings the items in step with the nodes: creates, updates and removes. When the scenes
    // have the same shape as at the last walk and every value the items show is as it was,
    // nothing is walked.
    void sync();
    // How many times sync walked the scenes.
    [[nodiscard]] std::uint64_t walks() const { return walks_; }

    void post(std::function<void()> action) { input_.push_back(std::move(action)); }

    [[nodiscard]] QQuickItem* itemFor(const engine::Node& node) const;
    [[nodiscard]] QQuickItem* elementFor(const engine::Component& component) const;
    [[nodiscard]] std::size_t nodeItemCount() const { return nodes_.size(); }

private:
    struct Element {
        engine::Component* component = nullptr;
        std::function<bool()> alive;
        ElementKind kind{};
        QQuickItem* item = nullptr;
        ElementBridge* bridge = nullptr;  // a child of item
        SpriteItem* picture = nullptr;    // item itself, for an image or a raw image
        std::vector<QVariant> last;       // the values last handed to the delegate, by slot
        std::shared_ptr<const engine::Texture> texture;
        std::uint64_t textureRevision = 0;
        std::string sprite;
        std::string font;
        QVariant family;                  // the font's family, once looked up
        std::string textSource;           // a text's characters as last read, and as handed over
        QVariant textValue;
        QSize spriteSize;
        bool missing = false;
    };
    struct Entry {
        QQuickItem* item = nullptr;
        std::vector<Element> elements;
        std::uint64_t seen = 0;
    };

    // The button or switch that a picture or label acts on, and its node: the nearest at or
    // above a node, handed down the walk so that nobody looks up the tree for it.
    using ClickTarget = std::pair<engine::Component*, engine::Node*>;
    static ClickTarget clickTarget(engine::Node& node, ClickTarget above);

    void walk();
    void redrawRewrittenTextures();
    [[nodiscard]] qreal currentRasterScale() const;
    void syncNode(engine::Node& node, QQuickItem& parentItem, int z, ClickTarget above, const engine::ParentBox& box,
                  const engine::Rect& safe);
    // A node of a mirrored row, while the layout runs right to left: its labels swap sides too.
    [[nodiscard]] bool mirrored(const engine::Node& node) const;
    void syncElements(engine::Node& node, Entry& entry, ClickTarget target);
    void rebuildElements(engine::Node& node, Entry& entry);
    struct Reading;
    struct Property;
    static const std::vector<Property>& propertiesOf(ElementKind kind);
    void syncElement(engine::Node& node, Element& element, ClickTarget inherited);
    void syncSprite(engine::Node& node, Element& element);
    void syncTexture(engine::Node& node, Element& element);
    void drawTexture(const engine::Node& node, Element& element);
    Element makeElement(engine::Component& component, ElementKind kind, QQuickItem& nodeItem);
    void put(Element& element, std::size_t slot, const char* name, const QVariant& value);
    void dispose(Element& element);
    void dispose(QQuickItem* item);

    engine::Engine& engine_;
    QQmlEngine& qml_;
    QQuickItem& canvas_;
    AssetFiles& assets_;
    std::vector<std::unique_ptr<QQmlComponent>> delegates_;  // by ElementKind
    std::unordered_map<const engine::Node*, Entry> nodes_;
    std::vector<std::function<void()>> input_;
    std::uint64_t generation_ = 0;
    // What the last walk saw: the engine's change count, and the raw images it drew.
    std::optional<std::uint64_t> revision_;
    std::vector<std::pair<const engine::Node*, Element*>> textured_;
    QSizeF canvasSize_;
    qreal rasterScale_ = 1;  // screen pixels per canvas unit at the last walk, see currentRasterScale
    bool inputApplied_ = false;
    std::uint64_t walks_ = 0;
};

}  // namespace platform::qt
