# Installs the build into a fresh prefix, as `cmake --install` does, and runs
# the installed database tool: it must take the definitions installed with it
# and make the databases of a year from them.
#   -DBUILD=<build folder> -DPREFIX=<a folder to install into, replaced>
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${BUILD}" OR PREFIX STREQUAL "")
  message(FATAL_ERROR "BUILD must name the build folder and PREFIX a folder to install into")
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

include(GNUInstallDirs)
set(bin "${PREFIX}/${CMAKE_INSTALL_BINDIR}")
set(ddl "${PREFIX}/${CMAKE_INSTALL_DATADIR}/orbqz/db")
foreach(f "${bin}/orbqz" "${bin}/orb-make-databases" "${ddl}/nuve/10-client.sql" "${ddl}/nuve/99-definitions.sql"
          "${ddl}/pcasp/10-chart.sql")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

execute_process(COMMAND "${bin}/orb-make-databases" --help
  RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE help)
# The help wraps its lines.
string(REGEX REPLACE "[ \t\r\n]+" " " help "${help}")
string(FIND "${help}" "default ${ddl})" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the installed tool does not default to the installed definitions ${ddl}:\n${help}")
endif()

execute_process(COMMAND "${bin}/orb-make-databases" --out "${PREFIX}/dados" --year 2025
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
foreach(f ARQ2025/NUVE2025.FDB ARQ2024/NUVE2024.FDB DUREDE/ORB_PCASP.FDB)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${PREFIX}/dados/${f}")
    message(FATAL_ERROR "the installed tool made no ${f}:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
