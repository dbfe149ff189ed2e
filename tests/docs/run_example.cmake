# Runs one compiled example of the documentation in a fresh, empty folder,
# as a reader would run it, and fails unless it exits with 0.
#   cmake -DPROGRAM=... -DSCRATCH=... [-DEMULATOR=...] -P run_example.cmake
# EMULATOR is the command that runs a cross-built program (Wine), if any,
# its words separated by |.
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND ${emulator} "${PROGRAM}"
  WORKING_DIRECTORY "${SCRATCH}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
