# The check behind tst_staticsetters: no screen or widget class takes a service through a static
# setter. A screen gets what the program gives it at construction, from the composition or from
# what it is built with (its owner window, the data module, a services object).
# A screen or widget header: any header of framework/ and widgets/, and any other library header
# that includes a Qt Widgets header or a header of those two folders. Tests and benchmarks are not
# scanned: their stand-ins are no screens of the program.
# cmake -DPDV_SOURCE_DIR=<checkout> -P setters.cmake
cmake_policy(VERSION 3.25)

file(GLOB children LIST_DIRECTORIES true RELATIVE ${PDV_SOURCE_DIR} ${PDV_SOURCE_DIR}/*)
set(headers)
foreach(child IN LISTS children)
  if(child STREQUAL "tests" OR child STREQUAL "bench")
    continue()
  endif()
  if(IS_DIRECTORY ${PDV_SOURCE_DIR}/${child} AND EXISTS ${PDV_SOURCE_DIR}/${child}/CMakeLists.txt)
    file(GLOB_RECURSE found RELATIVE ${PDV_SOURCE_DIR} ${PDV_SOURCE_DIR}/${child}/*.h)
    list(APPEND headers ${found})
  endif()
endforeach()

set(screen_include "#[ \t]*include[ \t]*<(QtWidgets/|QtPrintSupport/|widgets/|framework/)")
set(setter "static[ \t]+(inline[ \t]+)?void[ \t]+Set[A-Z][A-Za-z0-9_]*[ \t]*\\(")
set(failures 0)
set(screens 0)
foreach(file IN LISTS headers)
  file(READ ${PDV_SOURCE_DIR}/${file} text)
  if(NOT file MATCHES "^(framework|widgets)/" AND NOT text MATCHES "${screen_include}")
    continue()
  endif()
  math(EXPR screens "${screens} + 1")
  file(STRINGS ${PDV_SOURCE_DIR}/${file} lines)
  set(line 0)
  foreach(l IN LISTS lines)
    math(EXPR line "${line} + 1")
    if(l MATCHES "${setter}")
      string(STRIP "${l}" shown)
      message(SEND_ERROR "${file}:${line}: ${shown} is a static setter on a screen or widget: give it at construction")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} static setters on screen or widget classes")
endif()
message(STATUS "${screens} screen and widget headers: none takes a service through a static setter")
