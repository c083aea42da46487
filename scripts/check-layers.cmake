# Which folder of src/ may include which: the arrows run one way.
#   db            → db
#   core          → core, db
#   ui            → ui, core, db
#   a subsystem   → itself, ui, core, db, and masterdata's widget-free record
#                   logic (a header whose .cpp is in chengji_core)
#   app, main.cpp → anything
# A subsystem opens another's window through the window host, by name.
#
# cmake -DSRC=<src folder> -DCORE_SOURCES=<chengji_core's sources, ;-list> -P check-layers.cmake

cmake_minimum_required(VERSION 3.20)

set(subsystems masterdata sales relations queries maintenance help)
set(record_headers "")
foreach(source IN LISTS CORE_SOURCES)
  if(source MATCHES "^masterdata/(.+)\\.cpp$")
    list(APPEND record_headers "masterdata/${CMAKE_MATCH_1}.h")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(crossings "")
foreach(file IN LISTS files)
  if(NOT file MATCHES "^([a-z_]+)/")
    continue()  # main.cpp
  endif()
  set(from "${CMAKE_MATCH_1}")
  if(from STREQUAL "app")
    continue()
  endif()
  if(from STREQUAL "db")
    set(allowed db)
  elseif(from STREQUAL "core")
    set(allowed core db)
  elseif(from STREQUAL "ui")
    set(allowed ui core db)
  else()
    set(allowed ${from} ui core db)
  endif()
  file(STRINGS "${SRC}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX REPLACE "/.*$" "" to "${header}")
    if(to IN_LIST allowed)
      continue()
    endif()
    if(from IN_LIST subsystems AND header IN_LIST record_headers)
      continue()
    endif()
    list(APPEND crossings "${file} includes ${header}")
  endforeach()
endforeach()

if(crossings)
  list(JOIN crossings "\n  " text)
  message(FATAL_ERROR "Includes that cross the layers:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files, no include crosses the layers")
