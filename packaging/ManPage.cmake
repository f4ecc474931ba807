# Writes a manual page from its roff template, with @USAGE@ replaced by the program's own
# --help text (set as it is printed, in a no-fill block).
#   cmake -DPROGRAM=FILE -DTEMPLATE=FILE.in -DOUTPUT=FILE -DVERSION=V -DDATE=YYYY-MM-DD -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR usage STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
# roff reads a backslash as an escape, a leading dot or quote as a request, and a bare '-'
# as a hyphen.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REPLACE "-" "\\-" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")
string(STRIP "${usage}" USAGE)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
