#pragma once
// The Qt application of the front-end tests: made on first use, on the offscreen platform with
// the software renderer, so the tests need no display and no GPU.

namespace qt_test {

void ensureApplication();

}  // namespace qt_test
