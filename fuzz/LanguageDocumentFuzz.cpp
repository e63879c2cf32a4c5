// A hostile language document: read whole or refused with LanguageDocumentError.
#include "localization/LanguageDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)QuorvexUtilities::Localization::parseLanguage(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const QuorvexUtilities::Localization::LanguageDocumentError&) {
    }
    return 0;
}
