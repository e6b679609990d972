# The check behind tst_widgetfree (pdv_add_widget_free_test): reads the listing written at configure
# time and fails for every listed library that would bring Qt Widgets to whoever links it.
include(${PDV_LISTING})

# Reading what a library loads runs objdump on it and on every library below it: read them all in
# one pass, and library by library only when that pass finds Qt Widgets, to name which one loads it.
set(files)
foreach(lib IN LISTS PDV_LIBRARIES)
  if(PDV_FILE_${lib} AND EXISTS ${PDV_FILE_${lib}})
    list(APPEND files ${PDV_FILE_${lib}})
  endif()
endforeach()
set(any_widgets FALSE)
if(files)
  file(GET_RUNTIME_DEPENDENCIES
    LIBRARIES ${files}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved)
  foreach(dependency IN LISTS resolved unresolved)
    if(dependency MATCHES "libQt[0-9]*Widgets")
      set(any_widgets TRUE)
    endif()
  endforeach()
endif()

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
  elseif(PDV_FILE_${lib} AND any_widgets)
    file(GET_RUNTIME_DEPENDENCIES
      LIBRARIES ${PDV_FILE_${lib}}
      RESOLVED_DEPENDENCIES_VAR resolved
      UNRESOLVED_DEPENDENCIES_VAR unresolved)
    foreach(dependency IN LISTS resolved unresolved)
      if(dependency MATCHES "libQt[0-9]*Widgets")
        message(SEND_ERROR "${PDV_FILE_${lib}} loads ${dependency}")
        set(failed TRUE)
      endif()
    endforeach()
  endif()
  if(NOT failed)
    message(STATUS "${lib}: no Qt Widgets")
  endif()
endforeach()
