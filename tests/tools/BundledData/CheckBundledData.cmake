# cmake -DNINJA=<ninja> -DTREE=<build tree> -DDATA=<data folder> -P CheckBundledData.cmake
# Fails, naming the files, when a build of the program alone would leave out
# a file that a full build writes into the data tree.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/BundledDataGraph.cmake)

vantrel_unmade_data(${NINJA} ${TREE} ${DATA} generated unmade)
list(LENGTH generated count)
if(unmade)
  list(JOIN unmade "\n  " files)
  message(FATAL_ERROR "a build of vantrel alone does not make these files of the data tree "
                      "(register their generator with vantrel_generate_data):\n  ${files}")
endif()
message(STATUS "vantrel needs all ${count} generated files of the data tree")
