# Lists the files of a source tree that include a QtWidgets header, or a
# header of the places widgets belong, from outside those places: a module's
# forms/ or widgets/ folder and app/ (the program's entry).
#   -DROOT=<tree> -DWIDGETS_DIR=<Qt's QtWidgets include folder>
#   [-DEXPECTED=<a,b>]  passes only when exactly these files are listed
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${ROOT}" OR NOT IS_DIRECTORY "${WIDGETS_DIR}")
  message(FATAL_ERROR "ROOT and WIDGETS_DIR must name folders")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Every header Qt installs in the module (QLineEdit, qlineedit.h, ...) and
# the module's own header.
file(GLOB headers RELATIVE "${WIDGETS_DIR}" "${WIDGETS_DIR}/*")
list(APPEND headers QtWidgets)

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.cpp" "${ROOT}/*.h")
list(SORT files)
set(found)
foreach(f IN LISTS files)
  if(f MATCHES "(^|/)(forms|widgets)/" OR f MATCHES "^app/")
    continue()
  endif()
  file(STRINGS "${ROOT}/${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" name "${line}")
    string(REGEX REPLACE "^QtWidgets/" "" name "${name}")
    if(name IN_LIST headers OR name MATCHES "(^|/)(forms|widgets)/")
      list(APPEND found "${f}")
      message("${f}: ${line}")
      break()
    endif()
  endforeach()
endforeach()

if(DEFINED EXPECTED)
  string(REPLACE "," ";" EXPECTED "${EXPECTED}")
  if(NOT "${found}" STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "listed: ${found}\nexpected: ${EXPECTED}")
  endif()
elseif(found)
  message(FATAL_ERROR "A file outside the forms folders includes QtWidgets; "
    "move the window into its module's forms/ folder (a control into widgets/)")
endif()
