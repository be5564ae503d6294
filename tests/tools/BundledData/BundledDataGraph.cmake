# What a build of the program alone leaves out of the data tree, read from
# Ninja's graph of a configured tree: every output of a custom command that
# lies in the data folder, less those the program's target needs, directly
# or through order-only dependencies. The graph is the build's own, so the
# answer cannot drift from what `cmake --build <tree> --target vantrel` does.

# Runs ninja in the tree and gives its standard output; any failure ends the script.
function(vantrel_ninja_tool ninja tree out)
  execute_process(COMMAND ${ninja} -C ${tree} ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE errors
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ninja -C ${tree} ${ARGN} failed: ${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# vantrel_unmade_data(ninja tree data generated unmade): `generated` gets
# every custom command's output under `data`, `unmade` those of them the
# target `vantrel` does not need. No output at all under `data` ends the
# script: the graph was not what this reads.
function(vantrel_unmade_data ninja tree data generated unmade)
  vantrel_ninja_tool(${ninja} ${tree} text -t targets all)
  string(REGEX MATCHALL "[^\n]+: CUSTOM_COMMAND" lines "${text}")
  set(outputs "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ": CUSTOM_COMMAND$" "" output "${line}")
    string(FIND "${output}" "${data}/" at)
    if(at EQUAL 0)
      list(APPEND outputs "${output}")
    endif()
  endforeach()
  if(NOT outputs)
    message(FATAL_ERROR "no custom command of ${tree} writes into ${data}")
  endif()

  vantrel_ninja_tool(${ninja} ${tree} graph -t graph vantrel)
  string(REGEX MATCHALL "label=\"[^\"]*\"" labels "${graph}")
  list(TRANSFORM labels REPLACE "^label=\"(.*)\"$" "\\1")
  set(missing "")
  foreach(output IN LISTS outputs)
    if(NOT output IN_LIST labels)
      list(APPEND missing "${output}")
    endif()
  endforeach()
  set(${generated} "${outputs}" PARENT_SCOPE)
  set(${unmade} "${missing}" PARENT_SCOPE)
endfunction()
