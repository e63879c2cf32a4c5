# zembrik_target_defaults(target): the project's warning set, applied to every target we own.
function(zembrik_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                           -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
  if(ZEMBRIK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zembrik_test(name SOURCES... LIBS... [ENV_MODIFICATION...]): one GoogleTest executable
# registered with CTest; ENV_MODIFICATION entries go to each test's ENVIRONMENT_MODIFICATION.
function(zembrik_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV_MODIFICATION" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  zembrik_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(T_ENV_MODIFICATION)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ENVIRONMENT_MODIFICATION "${T_ENV_MODIFICATION}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# What the GStreamer tests need under LeakSanitizer: a full unwind through GLib, so that the
# suppression of GLib's load-time allocation (scripts/lsan.supp) can match.
set(ZEMBRIK_GST_TEST_ENV "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
