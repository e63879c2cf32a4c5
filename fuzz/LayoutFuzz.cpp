// A hostile layout file: the loader builds the nodes or throws LayoutError and adds nothing.
#include "FuzzCheck.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/headless/TestEngine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::headless::TestEngine t;
    auto& e = t.engine();
    auto& scene = e.createScene("Fuzz");
    try {
        (void)engine::loadLayoutText(scene, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const engine::LayoutError&) {
        FUZZ_CHECK(scene.roots().empty());
    }
    e.unloadScene("Fuzz");
    e.runFrame(0.016f);
    return 0;
}
