# The bundled data tree and its generators.
#
# Most of data/ is made by the generators under tools/ (their outputs are
# git-ignored). Each registers its target with the one target `bundled_data`,
# which the program depends on and which is in ALL: building `vantrel` alone
# (scripts/run.sh), a plain build and the test tree make the same data tree.
# A generator's own target is in no other list; tests that read its outputs
# may name it. tests/tools/BundledData checks the build graph for any custom
# command writing into data/ that the program does not need.
add_custom_target(bundled_data ALL)

# vantrel_data_target(target output...): a target that makes the outputs
# (of custom commands added by the caller), made with the bundled data.
function(vantrel_data_target target)
  add_custom_target(${target} DEPENDS ${ARGN})
  add_dependencies(bundled_data ${target})
endfunction()

# vantrel_generate_data(target COMMAND command... OUTPUTS file...
#                       [DEPENDS file...] COMMENT text)
# One generator run that writes the outputs into the data tree. The outputs
# are the files it writes (a generator of many names the one that stands for
# them): one of them deleted by hand is made again by the next build. The
# command's first word is the generator's program target.
function(vantrel_generate_data target)
  cmake_parse_arguments(ARG "" "COMMENT" "COMMAND;OUTPUTS;DEPENDS" ${ARGN})
  list(GET ARG_COMMAND 0 program)
  add_custom_command(OUTPUT ${ARG_OUTPUTS}
    COMMAND ${ARG_COMMAND}
    DEPENDS ${program} ${ARG_DEPENDS}
    COMMENT "${ARG_COMMENT}")
  vantrel_data_target(${target} ${ARG_OUTPUTS})
endfunction()
