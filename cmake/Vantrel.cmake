# Build rules shared by every library, test and benchmark of the program.
#
# A library is one folder under Source/ with a CMakeLists.txt holding one line:
#   vantrel_library(System DEPENDS Framework Win32)
# Its tests are one folder under tests/ mirroring it, with one line:
#   vantrel_test(System)
# Both folders are picked up without touching any other file, and get the
# unity build, the precompiled headers and the test sharding below for free.

# The bundled data tree's generators (vantrel_generate_data).
include(${CMAKE_CURRENT_LIST_DIR}/BundledData.cmake)

# Lock-step play needs bit-identical floating point on every peer: no fused
# multiply-add contraction and never -ffast-math.
set(VANTREL_COMPILE_OPTIONS -Wall -Wextra -ffp-contract=off -fno-fast-math)
# A precompiled header the compiler cannot use is read as text instead: slow
# but silent, unless it says so.
list(APPEND VANTREL_COMPILE_OPTIONS -Winvalid-pch)

if(VANTREL_SANITIZE)
  list(APPEND VANTREL_COMPILE_OPTIONS -fsanitize=address,undefined -fno-omit-frame-pointer
       -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Test programs are compiled without optimisation: the GoogleTest macros'
  # instrumented code optimises slowly (more than twice the compile time),
  # and the time their cases run is spent in the libraries, which keep
  # theirs.
  set(VANTREL_TEST_COMPILE_OPTIONS -O0)
endif()

# Shared libraries (VANTREL_SHARED_LIBS, which scripts/test.sh turns on):
# every program links the whole of each library it needs
# (vantrel_finish_links). Linked statically, each of the test tree's seventy-
# odd programs carries its own copy of nearly the whole game, sanitizer data
# and debug information included: about 300 MB a program and 13 GB a tree,
# more than a CI machine's disk sometimes has to spare. As shared libraries
# each library is on disk once (about 3 GB a tree) and a program's link takes
# seconds. Libraries and programs alike are compiled position-independent, so
# that they still share the precompiled headers.
if(VANTREL_SHARED_LIBS)
  set(VANTREL_LIBRARY_TYPE SHARED)
  list(APPEND VANTREL_COMPILE_OPTIONS -fPIC)
else()
  set(VANTREL_LIBRARY_TYPE STATIC)
endif()

# ---- Build time --------------------------------------------------------------
# A clean build of the sanitized test tree is what CI pays for on every change,
# on as few as two cores. Three things keep it short:
#
# Unity builds. The .cpp files of each target are compiled in batches of
# CMAKE_UNITY_BUILD_BATCH_SIZE, so the headers they share are read, and their
# inline code instrumented, once per batch instead of once per file. Names a
# .cpp keeps to itself (anonymous namespace, `static`) therefore share one
# scope with the other files of its folder: name them after what they do
# (`ReadChunkHeader`, `kMaxBones`), never `Read`, `s_Instance` or `kEpsilon`,
# and keep `using namespace` inside functions. A file that cannot join a batch
# is marked SKIP_UNITY_BUILD_INCLUSION with the reason beside it. Configure
# with -DCMAKE_UNITY_BUILD=OFF to compile file by file (say, to check that a
# file includes what it uses).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
# A test program's batches are twice as large: compiled without optimisation,
# every batch emits its own copy of each inline function it uses (GoogleTest's
# macros, our headers' accessors), all instrumented, and that code generation
# is most of a test batch's time. With clang, batches of 16 and 32 files take
# about a tenth less processor time in all than batches of 8 and 16.
set(VANTREL_TEST_UNITY_BATCH_SIZE 32)
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every .cpp is an included file, where GCC warns about each test
  # fixture in an anonymous namespace; the fixtures are right where they are.
  list(APPEND VANTREL_COMPILE_OPTIONS -Wno-subobject-linkage)
endif()

# GCC collects its own garbage whenever its heap has grown by a share of its
# size, which in a sanitized batch of test code costs a tenth of the compile.
# Letting the heap grow further first takes 6-12% less processor time for at
# most a quarter more memory (1.5 GB for the largest batch).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VANTREL_COMPILE_OPTIONS --param=ggc-min-expand=400 --param=ggc-min-heapsize=524288)
endif()

# Precompiled headers (vantrel_finish_targets): the standard library,
# GoogleTest, wxWidgets and OpenGL are parsed once per kind of target, not
# once per batch.
#
# lld links the big sanitized test programs several times faster than the
# default linker (scripts/deps.sh installs it).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VANTREL_HAVE_LLD)
if(VANTREL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Reflected classes register themselves when their object file is loaded, and
# many are only ever created by name, so nothing refers to their files. Every
# program therefore links the whole of each of our libraries it depends on,
# directly or not. vantrel_link records the dependencies; vantrel_finish_links,
# called once all folders are added, gives each program its closure: as one
# --whole-archive group of static libraries (each archive once, so cyclic
# dependencies are fine), or as shared libraries all kept as needed, even
# those the program never refers to, so that the loader runs their
# registrations. Every test, benchmark and the program itself is such a
# program.
#
# Shared libraries may not depend on each other in a cycle, and ours do
# (Math and System, for one), so with them a library links none of ours: it
# takes only their headers' settings, from its closure, and the program that
# loads it supplies the code.
function(vantrel_link target scope)
  get_target_property(type ${target} TYPE)
  if(NOT (VANTREL_SHARED_LIBS AND type MATCHES "LIBRARY$"))
    foreach(dep IN LISTS ARGN)
      target_link_libraries(${target} ${scope} vantrel_${dep})
    endforeach()
  endif()
  set_property(TARGET ${target} APPEND PROPERTY VANTREL_DEPS ${ARGN})
endfunction()

function(vantrel_program target)
  set_property(GLOBAL APPEND PROPERTY VANTREL_PROGRAMS ${target})
endfunction()

# The names of every library target depends on, directly or not.
function(vantrel_closure target out)
  get_target_property(pending ${target} VANTREL_DEPS)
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
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

function(vantrel_finish_links)
  get_property(programs GLOBAL PROPERTY VANTREL_PROGRAMS)
  foreach(program IN LISTS programs)
    vantrel_closure(${program} closure)
    if(VANTREL_SHARED_LIBS)
      target_link_options(${program} PRIVATE -Wl,--no-as-needed)
      list(TRANSFORM closure PREPEND vantrel_)
      target_link_libraries(${program} PRIVATE ${closure})
      continue()
    endif()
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
  if(VANTREL_SHARED_LIBS)
    get_property(libraries GLOBAL PROPERTY VANTREL_SHARED_LIBRARIES)
    foreach(library IN LISTS libraries)
      vantrel_closure(${library} closure)
      foreach(dep IN LISTS closure)
        foreach(usage INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
          set_property(TARGET ${library} APPEND PROPERTY ${usage}
                       $<TARGET_PROPERTY:vantrel_${dep},INTERFACE_${usage}>)
        endforeach()
      endforeach()
    endforeach()
  endif()
endfunction()

# Precompiled headers, one per kind of target: cmake/pch/<kind>.h, made once
# by a small target of its own (vantrel_pch_<kind>) and reused by every
# target of that kind, which shares its compile settings:
#   Library        libraries and tools: the standard library, our platform
#                  layer's strings and types;
#   WindowLibrary  the same with wxWidgets and OpenGL (vantrel_use_wx);
#   Test           test programs: Library's and GoogleTest;
#   WindowTest     the same with wxWidgets and OpenGL.
# The kind is picked once every folder is added, so a folder's own
# vantrel_use_wx counts. Targets built with other settings (the fuzz
# targets' coverage instrumentation) or with a header of their own keep to
# themselves.
function(vantrel_precompile target)
  get_target_property(kind ${target} VANTREL_PCH_KIND)
  get_target_property(wx ${target} VANTREL_USES_WX)
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  if(options MATCHES "fuzzer" OR own)
    return()
  endif()
  if(wx)
    set(kind Window${kind})
  endif()
  set(owner vantrel_pch_${kind})
  if(NOT TARGET ${owner})
    add_library(${owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
    target_compile_options(${owner} PRIVATE ${VANTREL_COMPILE_OPTIONS})
    target_include_directories(${owner} PRIVATE ${PROJECT_SOURCE_DIR}/Source)
    if(kind MATCHES "Test$")
      target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock)
      target_compile_options(${owner} PRIVATE ${VANTREL_TEST_COMPILE_OPTIONS})
    endif()
    if(wx)
      vantrel_use_wx(${owner})
    endif()
    target_precompile_headers(${owner} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # Without the headers' times in it, a header restored from the compiler
      # cache still matches the headers of a fresh checkout.
      target_compile_options(${owner} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Called once, after every folder is added.
function(vantrel_finish_targets)
  vantrel_finish_links()
  get_property(targets GLOBAL PROPERTY VANTREL_TARGETS)
  foreach(target IN LISTS targets)
    vantrel_precompile(${target})
  endforeach()
endfunction()

# Every compiled target of ours: the common options, the Source/ include
# root, and a kind of precompiled header (vantrel_finish_targets).
function(vantrel_apply_options target)
  target_compile_options(${target} PRIVATE ${VANTREL_COMPILE_OPTIONS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  set_property(GLOBAL APPEND PROPERTY VANTREL_TARGETS ${target})
  get_target_property(kind ${target} VANTREL_PCH_KIND)
  if(NOT kind)
    set_target_properties(${target} PROPERTIES VANTREL_PCH_KIND Library)
  endif()
endfunction()

# wxWidgets and OpenGL for a target that opens windows or draws (game code
# never includes their headers; see Source/Platform/Framework).
find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl aui propgrid core base)
set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL REQUIRED)
function(vantrel_use_wx target)
  target_include_directories(${target} SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE ${wxWidgets_DEFINITIONS} GL_GLEXT_PROTOTYPES)
  target_compile_options(${target} PRIVATE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${target} PRIVATE ${wxWidgets_LIBRARIES} OpenGL::GL)
  set_target_properties(${target} PROPERTIES VANTREL_USES_WX TRUE)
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
    add_library(vantrel_${name} ${VANTREL_LIBRARY_TYPE} ${sources})
    # A folder's sub-folders show as groups of its one target in an IDE.
    source_group(TREE ${CMAKE_CURRENT_SOURCE_DIR} FILES ${sources})
    if(VANTREL_SHARED_LIBS)
      set_property(GLOBAL APPEND PROPERTY VANTREL_SHARED_LIBRARIES vantrel_${name})
    endif()
    vantrel_apply_options(vantrel_${name})
    set(scope PUBLIC)
  endif()
  vantrel_link(vantrel_${name} ${scope} ${ARG_DEPENDS})
  target_link_libraries(vantrel_${name} ${scope} ${ARG_PACKAGES})
endfunction()

# vantrel_test_program(target [LABELS label...] [WX]
#                      [DEPENDS lib...] SOURCES file...)
# A GoogleTest program linked like the game against the libraries, and
# registered with CTest in shares (vantrel_add_gtest). Tests labelled "gui"
# need a display: each entry runs on an X display of its own
# (scripts/own-display.sh). WX gives the program the wxWidgets and OpenGL
# settings.
function(vantrel_test_program target)
  cmake_parse_arguments(ARG "WX" "" "LABELS;DEPENDS;SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  # Every case of a program that reads the game's data starts as a run of the
  # program of its own (tests/TestSupport/FreshRun.cpp); the platform layers
  # and the tools read none.
  if(NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/(Platform|tools)(/|$)")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/TestSupport/FreshRun.cpp)
  endif()
  set_target_properties(${target} PROPERTIES VANTREL_PCH_KIND Test
                        UNITY_BUILD_BATCH_SIZE ${VANTREL_TEST_UNITY_BATCH_SIZE})
  vantrel_apply_options(${target})
  target_compile_options(${target} PRIVATE ${VANTREL_TEST_COMPILE_OPTIONS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  vantrel_link(${target} PRIVATE ${ARG_DEPENDS})
  vantrel_program(${target})
  target_link_libraries(${target} PRIVATE vantrel_TestSupport GTest::gtest GTest::gmock)
  if(ARG_WX)
    vantrel_use_wx(${target})
  endif()
  vantrel_add_gtest(${target} LABELS ${ARG_LABELS})
endfunction()

# vantrel_test(Name [LABELS label...] [DEPENDS lib...])
# One GoogleTest executable per library from every .cpp of the current folder.
function(vantrel_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;DEPENDS" ${ARGN})
  vantrel_folder_sources(sources)
  if(sources)
    vantrel_test_program(test_${name} LABELS ${ARG_LABELS} DEPENDS ${name} ${ARG_DEPENDS} SOURCES ${sources})
  endif()
endfunction()

# vantrel_picture_test(Name DEPENDS lib...): pixel tests drawn through the
# OpenGL device in a real window (label "gui", run under Xvfb), from every
# .cpp of the current folder plus the Direct3D layer's test window and
# picture fixture.
function(vantrel_picture_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(pictures ${PROJECT_SOURCE_DIR}/tests/Platform/Direct3D/Gui)
  vantrel_test_program(test_${name} LABELS gui WX DEPENDS ${ARG_DEPENDS}
    SOURCES ${sources} ${pictures}/TestWindow.cpp ${pictures}/GLPictures.cpp)
endfunction()

# vantrel_wx_suite(target library labels sources...): a test suite over a
# library that opens wx windows; "gui" labels the suites that need Xvfb.
function(vantrel_wx_suite target library labels)
  vantrel_test_program(${target} WX LABELS ${labels} DEPENDS ${library}
    SOURCES ${ARGN})
endfunction()

# vantrel_add_gtest(target [LABELS label...])
# Registers a GoogleTest program with CTest as a few entries, each running a
# share of its cases in one process (GoogleTest's own sharding): starting and
# ending a sanitized program costs more than most of its cases (0.4 to 1.8 s
# of processor time for the loader's relocations and the leak check of the
# exit alone), so one process per case would spend the run starting and
# stopping programs. One share per VANTREL_SOURCES_PER_SHARE source files. A
# failing entry's output names the failing case ("[  FAILED  ] Suite.Case")
# and shows what it printed; death tests still get a child process each from
# GoogleTest. The entries are named test_X/1, test_X/2, ...; to run one case,
# run the program itself:
# test_X --gtest_filter='Suite.Case'. A fresh tree has no timings of an
# earlier run, so the program's number of sources stands in as the entries'
# cost: CTest starts the big programs' shares first. The entries are made at
# the end of the folder's CMakeLists.txt, after any vantrel_test_alone.
# Window tests ("gui") run whole programs for seconds each, every entry on an
# X display of its own (scripts/own-display.sh), so that they run side by
# side: a share per two source files keeps one slow case from holding up the
# rest, while a display, the toolkit and the leak check of the exit, some
# 0.8 s of processor time an entry, are paid half as often as with a share
# per file.
set(VANTREL_SOURCES_PER_SHARE 4)
set(VANTREL_GUI_SOURCES_PER_SHARE 2)
function(vantrel_add_gtest target)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vantrel_register_gtest [[${target}]] ${ARGN})")
endfunction()

# vantrel_test_alone(target case...): cases that need a process of their own
# (they read process-wide state as a fresh process has it) run as entries of
# their own, test_X/Suite.Case, and the shares leave them out. Say why beside
# the call.
function(vantrel_test_alone target)
  set_property(TARGET ${target} APPEND PROPERTY VANTREL_TESTS_ALONE ${ARGN})
endfunction()

# vantrel_test_beside(target case...): window cases that run alone and spend
# their time waiting on the clock (programs playing to each other in real
# time), however fast they draw, and check nothing that needs a frame rate.
# They run beside the other window entries, not in their place, at a lower
# priority: they draw flat out with the processor time those leave over.
# Labelled "beside"; every other window entry takes one slot of the resource
# "cores", and scripts/test.sh hands CTest as many as it runs window entries
# at a time.
function(vantrel_test_beside target)
  vantrel_test_alone(${target} ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY VANTREL_TESTS_BESIDE ${ARGN})
endfunction()

function(vantrel_register_gtest target)
  cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
  set(launcher "")
  set(per_share ${VANTREL_SOURCES_PER_SHARE})
  if("gui" IN_LIST ARG_LABELS)
    set(launcher ${PROJECT_SOURCE_DIR}/scripts/own-display.sh)
    set(per_share ${VANTREL_GUI_SOURCES_PER_SHARE})
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  # The cases that run alone are mostly whole games (the network games run
  # two programs for minutes): on a fresh tree they start first, ahead of
  # every share, so that the longest entries do not start last.
  math(EXPR alone_cost "${count} * 100")
  # The longest of all, they start first, before any entry that needs a core.
  math(EXPR beside_cost "${alone_cost} * 2")
  get_target_property(alone ${target} VANTREL_TESTS_ALONE)
  get_target_property(beside ${target} VANTREL_TESTS_BESIDE)
  set(cores "")
  if("gui" IN_LIST ARG_LABELS)
    set(cores RESOURCE_GROUPS cores:1)
  endif()
  set(filter "")
  if(alone)
    list(JOIN alone ":" excluded)
    set(filter --gtest_filter=-${excluded})
    foreach(case IN LISTS alone)
      set(priority "")
      set(labels ${ARG_LABELS})
      set(cost ${alone_cost} ${cores})
      if(beside AND case IN_LIST beside)
        set(priority nice -n 10)
        list(APPEND labels beside)
        set(cost ${beside_cost})
      endif()
      add_test(NAME ${target}/${case} COMMAND ${priority} ${launcher} $<TARGET_FILE:${target}> --gtest_filter=${case}
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${target}/${case} PROPERTIES LABELS "${labels}" COST ${cost})
    endforeach()
  endif()
  math(EXPR shares "(${count} + ${per_share} - 1) / ${per_share}")
  math(EXPR last "${shares} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name ${target}/${number})
    add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${target}> ${filter}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shares};GTEST_SHARD_INDEX=${index}" COST ${count} ${cores})
  endforeach()
endfunction()

# vantrel_benchmark(Name DEPENDS lib...): a Google Benchmark executable, run on
# demand in a tree without sanitizers (README.md). In the sanitized test tree
# a benchmark is built like a test program (without optimisation, with the
# tests' precompiled header) and linked, but never run: the target
# "benchmarks" builds them all, and scripts/test.sh builds it with the tests,
# so that a benchmark that no longer compiles or links fails the run.
if(VANTREL_SANITIZE AND NOT TARGET benchmarks)
  add_custom_target(benchmarks)
endif()
function(vantrel_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target bench_${name})
  if(VANTREL_SANITIZE)
    add_executable(${target} EXCLUDE_FROM_ALL ${sources})
    set_target_properties(${target} PROPERTIES VANTREL_PCH_KIND Test
                          UNITY_BUILD_BATCH_SIZE ${VANTREL_TEST_UNITY_BATCH_SIZE})
    target_compile_options(${target} PRIVATE ${VANTREL_TEST_COMPILE_OPTIONS})
    # The tests' precompiled header holds GoogleTest, whose settings come with it.
    target_link_libraries(${target} PRIVATE GTest::gtest)
    add_dependencies(benchmarks ${target})
  else()
    add_executable(${target} ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  # The benchmarks' shared pieces (BenchSupport/).
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  vantrel_link(${target} PRIVATE ${ARG_DEPENDS})
  vantrel_program(${target})
  target_link_libraries(${target} PRIVATE benchmark::benchmark benchmark::benchmark_main)
  vantrel_apply_options(${target})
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
# kept in its regressions/. The sanitized test tree turns them off
# (VANTREL_FUZZ=OFF): their coverage callbacks would slow every test program
# that links an instrumented library, and the tests replay the kept inputs.
option(VANTREL_FUZZ "Build the libFuzzer targets (clang with VANTREL_SANITIZE)" ON)
if(VANTREL_FUZZ AND VANTREL_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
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
  if(NOT (VANTREL_FUZZ AND VANTREL_HAVE_LIBFUZZER))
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
