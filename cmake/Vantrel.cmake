# Build rules shared by every library, test and benchmark of the program.
#
# A library is one folder under Source/ with a CMakeLists.txt holding one line:
#   vantrel_library(System DEPENDS Framework Win32)
# Its tests are one folder under tests/ mirroring it, with one line:
#   vantrel_test(System)
# Both folders are picked up without touching any other file.

# Lock-step play needs bit-identical floating point on every peer: no fused
# multiply-add contraction and never -ffast-math.
set(VANTREL_COMPILE_OPTIONS -Wall -Wextra -ffp-contract=off -fno-fast-math)

if(VANTREL_SANITIZE)
  list(APPEND VANTREL_COMPILE_OPTIONS -fsanitize=address,undefined -fno-omit-frame-pointer
       -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Reflected classes register themselves when their object file is loaded, and
# many are only ever created by name, so nothing refers to their files. Every
# program therefore links the whole of each of our libraries it depends on,
# directly or not. vantrel_link records the dependencies; vantrel_finish_links,
# called once all folders are added, turns each program's closure into one
# --whole-archive group (each archive once, so cyclic dependencies are fine).
# Every test, benchmark and the program itself is such a program.
function(vantrel_link target scope)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} ${scope} vantrel_${dep})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY VANTREL_DEPS ${ARGN})
endfunction()

function(vantrel_program target)
  set_property(GLOBAL APPEND PROPERTY VANTREL_PROGRAMS ${target})
endfunction()

function(vantrel_finish_links)
  get_property(programs GLOBAL PROPERTY VANTREL_PROGRAMS)
  foreach(program IN LISTS programs)
    get_target_property(pending ${program} VANTREL_DEPS)
    set(closure "")
    while(pending)
      list(POP_FRONT pending dep)
      if(NOT dep IN_LIST closure)
        list(APPEND closure ${dep})
        get_target_property(more vantrel_${dep} VANTREL_DEPS)
        if(more)
          list(APPEND pending ${more})
        endif()
      endif()
    endwhile()
    set(archives "")
    foreach(dep IN LISTS closure)
      get_target_property(type vantrel_${dep} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND archives $<TARGET_FILE:vantrel_${dep}>)
      endif()
    endforeach()
    if(archives)
      # Link options come before the program's own objects and libraries, so
      # the whole archives are loaded first and the ordinary references to the
      # same archives later on find nothing left to pull in.
      list(JOIN archives " " archives)
      target_link_options(${program} PRIVATE "SHELL:-Wl,--whole-archive ${archives} -Wl,--no-whole-archive")
    endif()
  endforeach()
endfunction()

function(vantrel_apply_options target)
  target_compile_options(${target} PRIVATE ${VANTREL_COMPILE_OPTIONS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
endfunction()

# The .cpp files of the current folder and of its sub-folders, leaving out
# every sub-folder that has a CMakeLists.txt of its own (and all below it):
# such a folder is a library or a suite of its own.
function(vantrel_folder_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS lists)
    get_filename_component(folder ${list_file} DIRECTORY)
    string(LENGTH "${folder}/" prefix_length)
    set(kept "")
    foreach(source IN LISTS sources)
      string(SUBSTRING "${source}" 0 ${prefix_length} prefix)
      if(NOT prefix STREQUAL "${folder}/")
        list(APPEND kept ${source})
      endif()
    endforeach()
    set(sources ${kept})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# vantrel_library(Name [DEPENDS lib...] [PACKAGES imported-target...])
# Builds every .cpp of the current folder (and its sub-folders that have no
# CMakeLists.txt of their own) into the static library vantrel_<Name>.
function(vantrel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PACKAGES" ${ARGN})
  vantrel_folder_sources(sources)
  if(NOT sources)
    # A folder whose code is all in headers so far.
    add_library(vantrel_${name} INTERFACE)
    target_include_directories(vantrel_${name} INTERFACE ${PROJECT_SOURCE_DIR}/Source)
    set(scope INTERFACE)
  else()
    add_library(vantrel_${name} STATIC ${sources})
    vantrel_apply_options(vantrel_${name})
    set(scope PUBLIC)
  endif()
  vantrel_link(vantrel_${name} ${scope} ${ARG_DEPENDS})
  target_link_libraries(vantrel_${name} ${scope} ${ARG_PACKAGES})
endfunction()

# vantrel_test(Name [LABELS label...] [DEPENDS lib...])
# One GoogleTest executable per library from every .cpp of the current folder.
# Tests labelled "gui" need a display and run under Xvfb.
function(vantrel_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;DEPENDS" ${ARGN})
  vantrel_folder_sources(sources)
  if(NOT sources)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${sources})
  vantrel_apply_options(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  vantrel_link(${target} PRIVATE ${name} ${ARG_DEPENDS})
  vantrel_program(${target})
  target_link_libraries(${target} PRIVATE vantrel_TestSupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# vantrel_picture_test(Name [SERIAL] DEPENDS lib...): pixel tests drawn
# through the OpenGL device in a real window (label "gui", run under Xvfb),
# from every .cpp of the current folder plus the Direct3D layer's test
# window and picture fixture. SERIAL keeps them alone on the display, where
# another test's larger window over theirs would spoil the pixels read back.
function(vantrel_picture_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(pictures ${PROJECT_SOURCE_DIR}/tests/Platform/Direct3D/Gui)
  set(target test_${name})
  add_executable(${target} ${sources} ${pictures}/TestWindow.cpp ${pictures}/GLPictures.cpp)
  vantrel_apply_options(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  vantrel_link(${target} PRIVATE ${ARG_DEPENDS})
  vantrel_program(${target})
  target_link_libraries(${target} PRIVATE vantrel_TestSupport GTest::gtest GTest::gmock)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl core base)
  target_include_directories(${target} SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE ${wxWidgets_DEFINITIONS})
  target_compile_options(${target} PRIVATE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${target} PRIVATE ${wxWidgets_LIBRARIES})
  set(serial "")
  if(ARG_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "gui" ${serial} DISCOVERY_TIMEOUT 60)
endfunction()

# vantrel_benchmark(Name DEPENDS lib...): a Google Benchmark executable, run on demand.
function(vantrel_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${sources})
  vantrel_apply_options(bench_${name})
  # The benchmarks' shared pieces (BenchSupport/).
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  vantrel_link(bench_${name} PRIVATE ${ARG_DEPENDS})
  vantrel_program(bench_${name})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vantrel_fuzz_target(Name SOURCES file... DEPENDS lib... [INSTRUMENT lib...])
# The libFuzzer program fuzz_<Name> from the sources, linked like a test
# against the libraries. The INSTRUMENT libraries report their coverage to
# the fuzzer too; every other program that links them gets the coverage
# callbacks from the sanitizer runtime, which is one reason fuzz targets need
# VANTREL_SANITIZE (the other: a fuzzer without the sanitizers misses most
# faults). Only a clang whose libFuzzer links builds them; other builds (CI
# with gcc among them) get no target. Build and run one in a tree of its own:
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
#     -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVANTREL_SANITIZE=ON
#   nice -n 5 cmake --build build/fuzz -j 4 --target fuzz_<Name>
#   nice -n 10 build/fuzz/tests/fuzz/<Area>/fuzz_<Name> -jobs=1 -workers=1 \
#     -max_total_time=600 <new corpus folder> tests/fuzz/<Area>/corpus
# Each folder says what its targets read and which test replays the inputs
# kept in its regressions/.
if(VANTREL_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  include(CheckCXXSourceCompiles)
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

function(vantrel_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;INSTRUMENT" ${ARGN})
  if(NOT VANTREL_HAVE_LIBFUZZER)
    return()
  endif()
  set(target fuzz_${name})
  add_executable(${target} ${ARG_SOURCES})
  vantrel_apply_options(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  vantrel_link(${target} PRIVATE ${ARG_DEPENDS})
  vantrel_program(${target})
  foreach(library IN LISTS ARG_INSTRUMENT)
    # Several targets may instrument one library.
    get_target_property(instrumented vantrel_${library} VANTREL_FUZZ_INSTRUMENTED)
    if(NOT instrumented)
      target_compile_options(vantrel_${library} PRIVATE -fsanitize=fuzzer-no-link)
      set_target_properties(vantrel_${library} PROPERTIES VANTREL_FUZZ_INSTRUMENTED TRUE)
    endif()
  endforeach()
endfunction()

# Adds every sub-folder of `dir` that holds a CMakeLists.txt, recursing
# through plain grouping folders (Source/Common, Source/Game, ...) and into
# the added folders, whose own sub-folders may be libraries of their own
# (Source/Common/Scene/Roots inside Source/Common/Scene).
function(vantrel_add_folders dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${dir}/${child})
      if(EXISTS ${dir}/${child}/CMakeLists.txt)
        add_subdirectory(${dir}/${child})
      endif()
      vantrel_add_folders(${dir}/${child})
    endif()
  endforeach()
endfunction()
