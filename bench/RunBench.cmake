# Runs one benchmark at a small size: it passes when the program ends well and
# prints its ratio line; the time itself is not judged.
#   cmake -DBENCH=<program> "-DARGS=<a b>" -P RunBench.cmake
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${BENCH} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BENCH} ended with ${rc}")
endif()
if(NOT out MATCHES "(^|\n)ratio: [0-9]+\\.[0-9]+\n")
  message(FATAL_ERROR "${BENCH} printed no ratio line")
endif()
