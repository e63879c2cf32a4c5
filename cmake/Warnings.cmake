# zembrik_target_defaults(target): the project's warning set, applied to every target we own.
function(zembrik_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                           -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
  if(ZEMBRIK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zembrik_test(name SOURCES... LIBS... [LABELS...] [PROPERTIES...] [NO_DISCOVERY]): one GoogleTest
# executable registered with CTest; PROPERTIES go to each of its tests (with NO_DISCOVERY the caller
# registers it, e.g. only on the test PostgreSQL server).
function(zembrik_test name)
  cmake_parse_arguments(T "NO_DISCOVERY" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  zembrik_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  zembrik_test_compile(${name})
  if(T_NO_DISCOVERY)
    # The caller registers the tests itself.
  elseif(T_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS "${T_LABELS}" ${T_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ${T_PROPERTIES})
  endif()
endfunction()

# zembrik_test_compile(target): how test code compiles. It reuses one precompiled header of GoogleTest,
# GoogleMock, nlohmann/json and the common standard headers, a third of a test unit's time; and
# it is optimised less than the product (-O1): the product keeps its flags, so what the tests
# check is the same code, and the tests build about a third faster.
function(zembrik_test_compile target)
  if(NOT TARGET zembrik_test_pch)
    file(WRITE ${PROJECT_BINARY_DIR}/zembrik_test_pch.cpp "// the precompiled header's own unit\n")
    add_library(zembrik_test_pch OBJECT ${PROJECT_BINARY_DIR}/zembrik_test_pch.cpp)
    zembrik_target_defaults(zembrik_test_pch)
    target_link_libraries(zembrik_test_pch PRIVATE GTest::gmock GTest::gtest)
    # -fPIC throughout: Qt's tests must have it, and a precompiled header serves only code built alike.
    target_compile_options(zembrik_test_pch PRIVATE -O1 -fPIC)
    target_precompile_headers(zembrik_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
                              <algorithm> <chrono> <functional> <map> <memory> <optional> <sstream> <string>
                              <string_view> <vector>)
  endif()
  # -Winvalid-pch: a test whose flags stop matching the header's says so instead of silently slowing.
  target_compile_options(${target} PRIVATE -O1 -fPIC -Winvalid-pch)
  target_precompile_headers(${target} REUSE_FROM zembrik_test_pch)
endfunction()

# Boost.Beast and Asio are most of what a transport unit parses; the units that use them share
# them precompiled.
function(zembrik_beast_pch target)
  # <utility> first: Asio 1.74's awaitable.hpp uses std::exchange without including it.
  target_precompile_headers(${target} PRIVATE <utility> <boost/asio/awaitable.hpp> <boost/asio/co_spawn.hpp>
                            <boost/asio/use_awaitable.hpp> <boost/asio/ip/tcp.hpp> <boost/asio/steady_timer.hpp>
                            <boost/asio/ssl/context.hpp> <boost/beast/core.hpp> <boost/beast/http.hpp>
                            <boost/beast/websocket.hpp> <boost/beast/websocket/ssl.hpp>)
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
