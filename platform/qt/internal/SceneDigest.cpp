// The values a walk of the scenes would hand to the items, hashed, so that a frame where none
// changed walks nothing. It reads what syncNode and syncElement read; a value they start to
// read belongs here too, or its changes show only with the next change of another.

#include "SceneMirror.h"

#include <bit>
#include <functional>
#include <string_view>

namespace platform::qt {

namespace {

struct Hash {
    std::uint64_t value = 0xcbf29ce484222325u;
    // Each step is a bijection of the running value, so a change of any single value changes the end.
    void add(std::uint64_t v) {
        value = (value ^ v) * 0x9e3779b97f4a7c15u;
        value ^= value >> 32;
    }
    void add(float v) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void add(bool v) { add(static_cast<std::uint64_t>(v)); }
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    void add(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    void add(const std::string& s) {
        add(static_cast<std::uint64_t>(s.size()));
        add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(s)));
    }
    void add(engine::Vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(const engine::Color& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    template <typename E>
        requires std::is_enum_v<E>
    void add(E e) {
        add(static_cast<int>(e));
    }
    template <typename... T>
    void all(const T&... values) {
        (add(values), ...);
    }
};

}  // namespace

std::uint64_t SceneMirror::digest() const {
    Hash h;
    for (const auto& [node, entry] : walked_) {
        h.all(node->position, node->size, node->rotation, node->anchor.x, node->anchor.y, node->bleed, node->mirror);
        for (const Element& e : entry->elements) {
            const engine::Component& c = *e.component;
            switch (e.kind) {
            case ElementKind::Text: {
                const auto& t = static_cast<const engine::Text&>(c);
                h.all(t.text, t.color, t.fontSize, t.rightToLeft, t.align, t.bold, t.font, t.raycastTarget);
                break;
            }
            case ElementKind::Image: {
                const auto& i = static_cast<const engine::Image&>(c);
                h.all(i.sprite, i.fillAmount, i.fillMethod, i.color, i.preserveAspect, i.raycastTarget);
                break;
            }
            case ElementKind::RawImage: {
                const auto& r = static_cast<const engine::RawImage&>(c);
                h.all(static_cast<const void*>(r.texture.get()), r.raycastTarget);
                if (r.texture) h.add(r.texture->revision);
                break;
            }
            case ElementKind::Button: h.add(static_cast<const engine::Button&>(c).interactable); break;
            case ElementKind::Toggle: {
                const auto& t = static_cast<const engine::Toggle&>(c);
                h.all(t.isOn(), t.interactable);
                break;
            }
            case ElementKind::Slider: {
                const auto& s = static_cast<const engine::Slider&>(c);
                h.all(s.minValue(), s.maxValue(), s.value(), s.wholeNumbers, s.vertical, s.interactable);
                break;
            }
            case ElementKind::Input: {
                const auto& f = static_cast<const engine::InputField&>(c);
                h.all(f.text, f.placeholder, f.interactable);
                break;
            }
            }
        }
    }
    return h.value;
}

}  // namespace platform::qt
