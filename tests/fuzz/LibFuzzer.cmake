# Whether this compiler can link libFuzzer targets, and how one is made:
#   include(${PROJECT_SOURCE_DIR}/tests/fuzz/LibFuzzer.cmake)
#   vantrel_fuzzer(fuzz_Name Source.cpp LIBRARIES vantrel_Lib)
# Only a clang whose libFuzzer links builds them; other builds (CI among
# them) get no target.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
  check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
]] VANTREL_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

function(vantrel_fuzzer target source)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  if(NOT VANTREL_HAVE_LIBFUZZER)
    return()
  endif()
  add_executable(${target} ${source})
  vantrel_apply_options(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
endfunction()
