# Sanitizer and fuzzing instrumentation, applied to every target of the build so that the
# libraries a test or a fuzz target links are instrumented too.
if(ZEMBRIK_SANITIZE)
  add_compile_options(-fsanitize=${ZEMBRIK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ZEMBRIK_SANITIZE})
endif()
if(ZEMBRIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZEMBRIK_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # clang 14 cannot assemble coroutines that carry both coverage and UBSan's function-type check
  # ("Cannot represent a difference across sections"); the other checks stay.
  if(ZEMBRIK_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

# Boost 1.74 finds C++20 coroutines on GCC only; clang 14 has them too with libstdc++.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_definitions(BOOST_ASIO_HAS_CO_AWAIT=1 BOOST_ASIO_HAS_STD_COROUTINE=1)
endif()
