# The check behind tst_widgetfree (pdv_add_widget_free_test): reads the listing written at configure
# time and fails for every listed library that would bring Qt Widgets to whoever links it, and for
# every rules header or file of the widget-free folders that includes a Qt Widgets header.
cmake_policy(VERSION 3.25)
include(${PDV_LISTING})

foreach(lib IN LISTS PDV_LIBRARIES)
  set(failed FALSE)
  # What the build links: names of the closure, each with the library that brought it in.
  foreach(pair IN LISTS PDV_LINKS_${lib})
    string(REPLACE "<" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 parent)
    if(name MATCHES "^Qt[0-9]*::Widgets$")
      if(parent STREQUAL lib)
        message(SEND_ERROR "${lib} links ${name}")
      else()
        message(SEND_ERROR "${lib} links ${name} through ${parent}")
      endif()
      set(failed TRUE)
    endif()
  endforeach()
  # What the built library loads, also through the libraries it needs.
  if(PDV_FILE_${lib} AND NOT EXISTS ${PDV_FILE_${lib}})
    message(SEND_ERROR "${lib} is not built: ${PDV_FILE_${lib}}")
    set(failed TRUE)
  elseif(PDV_FILE_${lib})
    # The dynamic loader's own list of everything the file loads, in milliseconds; CMake's
    # GET_RUNTIME_DEPENDENCIES walks the same closure with objdump and took most of a minute.
    execute_process(COMMAND ldd ${PDV_FILE_${lib}} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(SEND_ERROR "ldd could not read ${PDV_FILE_${lib}}")
      set(failed TRUE)
    endif()
    string(REGEX MATCHALL "libQt[0-9]*Widgets[^ \t\n]*" widgets "${loaded}")
    list(REMOVE_DUPLICATES widgets)
    foreach(dependency IN LISTS widgets)
      message(SEND_ERROR "${PDV_FILE_${lib}} loads ${dependency}")
      set(failed TRUE)
    endforeach()
  endif()
  if(NOT failed)
    message(STATUS "${lib}: no Qt Widgets")
  endif()
endforeach()

# What the sources include: no widget header in the rules headers and the widget-free folders.
include(${CMAKE_CURRENT_LIST_DIR}/widgetheaders.cmake)
