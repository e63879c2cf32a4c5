# zembrik_target_defaults(target): the project's warning set, applied to every target we own.
function(zembrik_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                           -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
  if(ZEMBRIK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zembrik_test(name SOURCES... LIBS...): one GoogleTest executable registered with CTest.
function(zembrik_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  zembrik_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
