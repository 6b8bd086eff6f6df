# Two static libraries per source folder, the logic and its windows, their
# sources found by glob so that a new file needs no edit here.
set(ORB_WARNINGS -Wall -Wextra)

# A shared precompiled header for the Qt headers, reused by every target.
add_library(orb_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(orb_pch PUBLIC Qt6::Core)
target_compile_options(orb_pch PRIVATE ${ORB_WARNINGS})
target_precompile_headers(orb_pch PRIVATE <QtCore/QString> <QtCore/QStringList>
  <QtCore/QList> <QtCore/QHash> <QtCore/QMap> <QtCore/QDate> <QtCore/QDateTime>
  <QtCore/QVariant> <QtCore/QByteArray> <QtCore/QFile> <QtCore/QDir>
  <string> <vector> <memory> <map> <functional> <optional> <variant>)

# A folder's logic: its files but those of its forms/ and widgets/ folders,
# which orb_windows builds over it. Logic links no Qt Widgets; a link check
# (<name>_no_widgets, a program holding every object of the library and
# linking only what the library links) fails the build when logic uses a
# widget or a window, which the compiler alone lets through (Qt's root include
# folder reaches <QtWidgets/...> from any target).
function(orb_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;INCLUDES" ${ARGN})
  if(Qt6::Widgets IN_LIST ARG_DEPS OR Qt6::PrintSupport IN_LIST ARG_DEPS)
    message(FATAL_ERROR "${name}: logic links no Qt Widgets; its windows go in forms/ or widgets/")
  endif()
  orb_sources(srcs ${ARG_DIRS})
  list(FILTER srcs EXCLUDE REGEX "(^|/)(forms|widgets)/")
  list(TRANSFORM srcs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  orb_add_library(${name} "${srcs}" "${ARG_DEPS}" "${ARG_INCLUDES}")
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    add_executable(${name}_no_widgets ${CMAKE_SOURCE_DIR}/cmake/NoWidgets.cpp ${ORB_EXE_SOURCES})
    target_link_libraries(${name}_no_widgets PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_target_properties(${name}_no_widgets PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-checks)
  endif()
endfunction()

# A folder's windows and controls: its forms/ and widgets/ folders, over its
# logic (DEPS: the logic library, the windows of the folders it builds on).
function(orb_windows name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  orb_sources(srcs ${ARG_DIRS})
  list(TRANSFORM srcs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  orb_add_library(${name} "${srcs}" "${ARG_DEPS};Qt6::Widgets" "")
endfunction()

# The .cpp and .qrc files under the folders, relative to this folder, by glob
# so that a new file needs no edit here.
function(orb_sources out)
  set(srcs)
  foreach(d IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
      ${d}/*.cpp ${d}/*.h ${d}/*.qrc)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|qrc)$")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(orb_add_library name srcs deps includes)
  if(NOT srcs)
    # A folder without code yet: an interface target keeps the dependents linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${includes})
    target_link_libraries(${name} INTERFACE ${deps})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${includes})
  target_compile_options(${name} PRIVATE ${ORB_WARNINGS})
  target_link_libraries(${name} PUBLIC ${deps})
  target_precompile_headers(${name} REUSE_FROM orb_pch)
endfunction()

# One test program per folder of tests/, cases discovered by CTest. A
# statement that leaves a client table open fails the case that ran it.
function(orb_tests name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h ${d}/*.qrc)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|qrc)$")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${ORB_EXE_SOURCES})
  target_compile_options(${name} PRIVATE ${ORB_WARNINGS})
  target_link_libraries(${name} PRIVATE orb_testsupport ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM orb_pch)
  set(leaks OFF)
  # The platform's own code is leak-free: its tests look for leaks.
  if(name MATCHES "^test_platform_")
    set(leaks ON)
  endif()
  orb_test_environment(env ${leaks})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${env}")
endfunction()

# The environment of a test: offscreen, the C locale, a statement that leaves
# a client table open fails it and, in the sanitizers' build, every report
# also lands in the build's folder (the child processes' included), so that
# the run sees one that a test's exit code would hide. With leaks ON it looks
# for leaks, leaving out what Qt and the client library keep until exit.
function(orb_test_environment out leaks)
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C;ORB_SQL_CLIENTES=falha")
  if(ORB_SANITIZE)
    set(asan "log_path=${ORB_SANITIZER_REPORTS}/asan")
    if(leaks)
      string(APPEND asan ":detect_leaks=1")
      list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0")
    endif()
    list(APPEND env "ASAN_OPTIONS=${asan}"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=${ORB_SANITIZER_REPORTS}/ubsan")
  endif()
  set(${out} "${env}" PARENT_SCOPE)
endfunction()
