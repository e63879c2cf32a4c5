#pragma once
// PNG bytes made in the test, so that a download test knows every pixel it should get back.

#include <cstdint>
#include <string>
#include <vector>

namespace menutest {

// A PNG of `width` x `height` RGBA pixels.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace menutest
