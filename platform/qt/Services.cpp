/*
 * Hands the engine its Qt-backed sound, system and web services; the clock and wake callbacks hold
 * the engine by reference, so they may be called only while that engine lives.
 */
#include "Services.h"

#include "internal/QtAudio.h"
#include "internal/QtSystemServices.h"
#include "internal/QtWebClient.h"

#include "engine/Engine.h"

namespace platform::qt {

void installServices(engine::Engine& engine, const ServiceOptions& options) {
    engine.setAudio(std::make_shared<QtAudio>(engine.log(), options.assetRoot, [&engine] { return engine.time(); },
                                              options.useSoundDevice));
    engine.setSystemServices(std::make_shared<QtSystemServices>(engine.log()));
    engine.setWeb(std::make_shared<QtWebClient>([&engine] { engine.wake(); }, options.webTimeout));
}

}  // namespace platform::qt
