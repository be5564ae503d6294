# cmake -DNINJA=<ninja> -DROOT=<source root> -DWORK=<scratch folder> -P CheckForgottenGenerator.cmake
# The graph check on a small project of two generators writing into its data
# folder through the build's own rules (cmake/BundledData.cmake): one made
# with vantrel_generate_data, one as a custom target of its own in ALL, the
# way a generator gets forgotten. The check must name the second's file and
# only that.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/source)
file(WRITE ${WORK}/source/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(Fixture NONE)
include(${ROOT}/cmake/BundledData.cmake)
add_custom_target(vantrel)
add_dependencies(vantrel bundled_data)
set(data \${PROJECT_SOURCE_DIR}/data)
vantrel_generate_data(registered COMMAND \${CMAKE_COMMAND} -E touch \${data}/registered.txt
  OUTPUTS \${data}/registered.txt COMMENT \"Writing the registered file\")
add_custom_command(OUTPUT \${data}/forgotten.txt COMMAND \${CMAKE_COMMAND} -E touch \${data}/forgotten.txt)
add_custom_target(forgotten ALL DEPENDS \${data}/forgotten.txt)
")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the small project does not configure: ${errors}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/BundledDataGraph.cmake)
vantrel_unmade_data(${NINJA} ${WORK}/build ${WORK}/source/data generated unmade)
list(SORT generated)
if(NOT generated STREQUAL "${WORK}/source/data/forgotten.txt;${WORK}/source/data/registered.txt")
  message(FATAL_ERROR "the generated files read: ${generated}")
endif()
if(NOT unmade STREQUAL "${WORK}/source/data/forgotten.txt")
  message(FATAL_ERROR "the files vantrel does not make read: '${unmade}', not the forgotten one")
endif()
