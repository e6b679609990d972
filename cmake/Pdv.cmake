# Helpers that keep each folder's CMakeLists down to its sources and dependencies.

set(PDV_PCH_HEADERS <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash>)

# Qt Test without the folder paths its CMake target defines for QFINDTESTDATA (unused here): those
# absolute paths in every test's command line would keep a clone in another folder from the cache.
add_library(pdv_qt_test INTERFACE)
get_target_property(_pdv_qt_test_inc Qt6::Test INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(pdv_qt_test INTERFACE ${_pdv_qt_test_inc})
target_link_libraries(pdv_qt_test INTERFACE $<TARGET_LINKER_FILE:Qt6::Test> Qt6::Core)
target_compile_definitions(pdv_qt_test INTERFACE QT_TESTLIB_LIB)

# pdv_add_library(name SOURCES a.cpp ... DEPENDS lib ...)
# Builds the library pdv_<name> (shared unless PDV_SHARED_LIBS is off); headers are included by folder (<core/x.h>).
function(pdv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(PDV_SHARED_LIBS)
    add_library(pdv_${name} SHARED ${ARG_SOURCES})
  else()
    add_library(pdv_${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(pdv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(pdv_${name} PUBLIC ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY PDV_LIBRARIES pdv_${name})
  target_compile_options(pdv_${name} PRIVATE -Wall -Wextra)
  if(PDV_PRECOMPILED_HEADERS)
    target_precompile_headers(pdv_${name} PRIVATE ${PDV_PCH_HEADERS})
  endif()
  pdv_moc_headers(pdv_${name} ${ARG_SOURCES})
  pdv_batch_sources(pdv_${name})
endfunction()

# pdv_batch_sources(target [size])
# With PDV_UNITY_BUILD, the target's C++ sources compile `size` (PDV_LIBRARY_BATCH by default) to a
# file, so Qt's headers are read once a batch (about 5 s of the compiler's time each, whatever the
# batch holds). CMake's own unity files include each source by its absolute path, which differs in
# every clone and so misses the compile cache; these include it by its path from the checkout (or,
# for generated sources, from the build folder), so a clone elsewhere compiles the same text.
function(pdv_batch_sources target)
  if(NOT PDV_UNITY_BUILD)
    return()
  endif()
  set(_size ${PDV_LIBRARY_BATCH})
  if(ARGC GREATER 1)
    set(_size ${ARGV1})
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  set(_batch)
  set(_count 0)
  set(_index 0)
  set(_files)
  list(REMOVE_DUPLICATES _sources)
  # As few batches as `size` allows, of even length (81 sources at 64 are 41 and 40, not 64 and 17).
  set(_cpp ${_sources})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  list(LENGTH _cpp _total)
  if(_total GREATER 0)
    math(EXPR _batches "(${_total} + ${_size} - 1) / ${_size}")
    math(EXPR _size "(${_total} + ${_batches} - 1) / ${_batches}")
  endif()
  list(APPEND _sources "")  # flushes the last batch
  foreach(_src IN LISTS _sources)
    if(_src)
      if(NOT _src MATCHES "\\.cpp$")
        continue()
      endif()
      if(IS_ABSOLUTE ${_src})
        set(_abs ${_src})
      else()
        set(_abs ${_source_dir}/${_src})
      endif()
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${_abs} NORMALIZE _generated)
      if(_generated)
        file(RELATIVE_PATH _rel ${CMAKE_BINARY_DIR} ${_abs})
      else()
        file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_abs})
      endif()
      string(APPEND _batch "#include \"${_rel}\"\n")
      set_source_files_properties(${_abs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR _count "${_count} + 1")
    endif()
    if(_count EQUAL _size OR (NOT _src AND _count GREATER 0))
      set(_file ${_dir}/batch_${_index}.cpp)
      set(_text "// Generated: sources of ${target} compiled together.\n${_batch}")
      if(EXISTS ${_file})
        file(READ ${_file} _old)
      else()
        set(_old "")
      endif()
      if(NOT _old STREQUAL _text)
        file(WRITE ${_file} "${_text}")
      endif()
      list(APPEND _files ${_file})
      set(_batch)
      set(_count 0)
      math(EXPR _index "${_index} + 1")
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${_files})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
endfunction()

# pdv_moc_headers(target source ...)
# moc for the headers beside the sources that declare QObject or gadget classes, run on the header
# alone: AUTOMOC hands moc every include path, so moc reads Qt's headers for each library again on
# every build (nothing caches it), while these classes need no other header to be understood. The
# generated files include their header by its path from the checkout, so they compile (and hit the
# compile cache) the same from any folder.
function(pdv_moc_headers target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  foreach(_src ${ARGN})
    get_filename_component(_abs ${_src} ABSOLUTE)
    string(REGEX REPLACE "\\.cpp$" ".h" _header ${_abs})
    if(EXISTS ${_header})
      file(STRINGS ${_header} _qobject REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(_qobject)
        file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_header})
        get_filename_component(_base ${_header} NAME_WE)
        add_custom_command(OUTPUT ${_dir}/moc_${_base}.cpp
          COMMAND Qt6::moc -f${_rel} -o ${_dir}/moc_${_base}.cpp ${_header}
          DEPENDS ${_header} Qt6::moc
          COMMENT "moc ${_rel}"
          VERBATIM)
        target_sources(${target} PRIVATE ${_dir}/moc_${_base}.cpp)
      endif()
    endif()
  endforeach()
endfunction()

# pdv_moc_sources(target source ...)
# A test keeps its QObject classes in its own source and includes "<source>.moc". AUTOMOC would run
# moc with every include path of the target, so moc reads all of Qt's headers (seconds a test), and
# would compile an empty collection file with the large test header. moc needs no headers for these
# classes: it runs on the source alone, and nothing else is generated.
function(pdv_moc_sources target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  foreach(_src ${ARGN})
    get_filename_component(_abs ${_src} ABSOLUTE)
    file(STRINGS ${_abs} _inc REGEX "^#include \"[^\"]+\\.moc\"")
    if(_inc)
      get_filename_component(_base ${_abs} NAME_WE)
      add_custom_command(OUTPUT ${_dir}/${_base}.moc
        COMMAND Qt6::moc -o ${_dir}/${_base}.moc ${_abs}
        DEPENDS ${_abs} Qt6::moc
        COMMENT "moc ${_base}.cpp"
        VERBATIM)
      target_sources(${target} PRIVATE ${_dir}/${_base}.moc)
      set_source_files_properties(${_dir}/${_base}.moc PROPERTIES HEADER_FILE_ONLY ON)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${_dir})
endfunction()

# pdv_add_test(name SOURCES tst_x.cpp DEPENDS lib ... [LABELS server] [TIMEOUT s] [COST s] [SPLIT function ...])
# One QtTest class per rules class or helper, offscreen, registered with CTest under its own name.
# The tests of a folder are one program, tests_<folder> (see tests/support/testmain.h), so a folder
# links once and its sources compile in batches; CTest runs each test as "tests_<folder> <name>".
# A test with a main() of its own stays a program of its own, named after the test; to be split, its
# main reads its arguments through PdvTest::Argumentos.
# SPLIT makes a slow test two CTest entries that run side by side: <name> runs the functions listed,
# <name>_parte2 every other test function of the class (so one added later still runs).
# SPLIT3 adds a third entry, <name>_parte3, running the functions it lists (parte2 leaves them out):
# functions that mostly wait on a peer keep their own slot instead of lengthening another entry.
# COST is about how many seconds the entry takes alone: a fresh build folder has no timings yet, and
# CTest then starts the long entries first instead of leaving one of them for the end of the run.
function(pdv_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;COST" "SOURCES;DEPENDS;LABELS;SPLIT;SPLIT3" ${ARGN})
  set(_own_main FALSE)
  foreach(_src ${ARG_SOURCES})
    get_filename_component(_abs ${_src} ABSOLUTE)
    file(STRINGS ${_abs} _main REGEX "^int main\\(")
    if(_main)
      set(_own_main TRUE)
    endif()
  endforeach()
  if(_own_main)
    set(_program ${name})
    add_executable(${_program} ${ARG_SOURCES})
    target_link_libraries(${_program} PRIVATE pdv_test_support pdv_qt_test)
    if(PDV_PRECOMPILED_HEADERS)
      target_precompile_headers(${_program} REUSE_FROM pdv_test_pch)
    endif()
    if(ARG_SPLIT)
      # Its main takes "-exceto" through PdvTest::Argumentos (tests/support/testmain.h).
      list(JOIN ARG_SPLIT "," _fora)
      if(ARG_SPLIT3)
        list(JOIN ARG_SPLIT3 "," _fora3)
        string(APPEND _fora ",${_fora3}")
        add_test(NAME ${name}_parte3 COMMAND ${_program} ${ARG_SPLIT3})
      endif()
      add_test(NAME ${name} COMMAND ${_program} ${ARG_SPLIT})
      add_test(NAME ${name}_parte2 COMMAND ${_program} -exceto ${_fora})
    else()
      add_test(NAME ${name} COMMAND ${_program})
    endif()
    pdv_batch_sources(${_program} ${PDV_TEST_BATCH})
  else()
    get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(_program tests_${_folder})
    if(NOT TARGET ${_program})
      add_executable(${_program} ${PROJECT_SOURCE_DIR}/tests/support/testmain.cpp)
      target_link_libraries(${_program} PRIVATE pdv_test_support pdv_qt_test)
      # The folder's sources are batched once every test of the folder is added.
      cmake_language(EVAL CODE "cmake_language(DEFER CALL pdv_batch_sources [[${_program}]] ${PDV_TEST_BATCH})")
      # A test class keeping a fixture of its file's anonymous namespace is fine in a program of tests;
      # in a batch the compiler would warn about it for every file but the first.
      target_compile_options(${_program} PRIVATE -Wno-subobject-linkage)
      if(PDV_PRECOMPILED_HEADERS)
        target_precompile_headers(${_program} REUSE_FROM pdv_test_pch)
      endif()
    endif()
    target_sources(${_program} PRIVATE ${ARG_SOURCES})
    if(ARG_SPLIT)
      list(JOIN ARG_SPLIT "," _fora)
      if(ARG_SPLIT3)
        list(JOIN ARG_SPLIT3 "," _fora3)
        string(APPEND _fora ",${_fora3}")
        add_test(NAME ${name}_parte3 COMMAND ${_program} ${name} ${ARG_SPLIT3})
      endif()
      add_test(NAME ${name} COMMAND ${_program} ${name} ${ARG_SPLIT})
      add_test(NAME ${name}_parte2 COMMAND ${_program} ${name} -exceto ${_fora})
    else()
      add_test(NAME ${name} COMMAND ${_program} ${name})
    endif()
  endif()
  set(_entries ${name})
  if(ARG_SPLIT)
    list(APPEND _entries ${name}_parte2)
  endif()
  if(ARG_SPLIT AND ARG_SPLIT3)
    list(APPEND _entries ${name}_parte3)
  endif()
  set_property(GLOBAL PROPERTY PDV_TEST_ENTRIES_${name} ${_entries})
  target_link_libraries(${_program} PRIVATE ${ARG_DEPENDS})
  target_compile_options(${_program} PRIVATE ${PDV_TEST_COMPILE_OPTIONS})
  pdv_moc_sources(${_program} ${ARG_SOURCES})
  set_property(GLOBAL PROPERTY PDV_TEST_PROGRAM_${name} ${_program})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # A sanitized build runs a few times slower (scripts/sanitizers).
  if(PDV_TEST_TIMEOUT_SCALE GREATER 1)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${PDV_TEST_TIMEOUT_SCALE}")
  endif()
  set_tests_properties(${_entries} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PDV_TEST_TMP=${PDV_TEST_TMP_DIR}"
    LABELS "${ARG_LABELS}")
  if(ARG_COST)
    set_tests_properties(${_entries} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# pdv_calendar_test(name ... [DAYS day|day=moment ...])
# Tests whose rules read today's date run again at the days of PDV_CALENDAR_DAYS (all of them, or
# the DAYS named) under libfaketime, as CTest entries <name>@<day> with the label `calendario`: the
# test and every program it starts see a clock that starts at that moment and runs on. An entry
# does not run without the library (REQUIRED_FILES), so it never passes on the machine's day.
# Call it in the folder that registers the tests; the entries are made when the folder ends, with
# the environment the tests got by then. The preload goes into each test's environment, never into
# CTest's: libfaketime shares one lock among a process and the programs it starts, and one killed
# inside stat() hangs them all, so a test that kills its children stays out of the calendar. The
# monotonic clock is moved with the rest: with FAKETIME_DONT_FAKE_MONOTONIC a timed wait on a
# condition (QWaitCondition, QThread::wait) returns at once.
function(pdv_calendar_test)
  cmake_parse_arguments(ARG "" "" "DAYS" ${ARGN})
  # Each day as a bracket argument: a day=moment holds a space.
  set(_days)
  foreach(_d IN LISTS ARG_DAYS)
    string(APPEND _days " [[${_d}]]")
  endforeach()
  foreach(name ${ARG_UNPARSED_ARGUMENTS})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _pdv_calendar_entries [[${name}]]${_days})")
  endforeach()
endfunction()

function(_pdv_calendar_entries name)
  set(wanted ${ARGN})
  get_property(_program GLOBAL PROPERTY PDV_TEST_PROGRAM_${name})
  if(_program STREQUAL name)
    set(_command ${_program})
  elseif(_program)
    set(_command ${_program} ${name})
  elseif(TARGET ${name})
    set(_command ${name})
  else()
    # A second entry of a program of its own (add_test NAME x COMMAND program): its program is
    # the one its name starts with.
    string(REGEX REPLACE "_[^_]+$" "" _base ${name})
    get_property(_program GLOBAL PROPERTY PDV_TEST_PROGRAM_${_base})
    if(NOT _program OR NOT _program STREQUAL _base)
      message(FATAL_ERROR "pdv_calendar_test: no program for ${name}")
    endif()
    set(_command ${_program})
  endif()
  get_test_property(${name} ENVIRONMENT _environment)
  get_test_property(${name} TIMEOUT _timeout)
  get_test_property(${name} LABELS _labels)
  get_test_property(${name} COST _cost)
  if(NOT _labels)
    set(_labels)
  endif()
  list(APPEND _labels calendario)
  # A day named as name=moment in DAYS runs that test at its own moment under the calendar's name.
  set(_days)
  set(_own)
  foreach(_w IN LISTS wanted)
    if(_w MATCHES "^([^=]+)=")
      list(APPEND _own ${_w})
      list(APPEND _days ${CMAKE_MATCH_1})
    endif()
  endforeach()
  foreach(_day IN LISTS PDV_CALENDAR_DAYS)
    string(REGEX MATCH "^[^=]+" _n "${_day}")
    if(NOT _n IN_LIST _days)
      list(APPEND _own ${_day})
    endif()
  endforeach()
  foreach(_w IN LISTS wanted)
    if(_w MATCHES "^([^=]+)=")
      list(REMOVE_ITEM wanted ${_w})
      list(APPEND wanted ${CMAKE_MATCH_1})
    endif()
  endforeach()
  # libfaketime moves the times stat() reports, so a font cache never matches its folder: each
  # program of these entries rescanned the fonts and wrote the system's cache again, and every
  # program of the other tests (and of other builds on the machine) then rescanned them too, a
  # quarter of a second each. These entries keep a cache folder of their own, and skip by name
  # the bitmap fonts the system's configuration refuses anyway (most of the rescan).
  set(_pdv_fontconfig)
  if(EXISTS /etc/fonts/fonts.conf)
    set(_pdv_fontconfig_file ${CMAKE_BINARY_DIR}/fontconfig-calendario.conf)
    set(_pdv_fontconfig_rejeita)
    if(EXISTS /etc/fonts/conf.d/70-no-bitmaps.conf)
      set(_pdv_fontconfig_rejeita
        "  <selectfont><rejectfont><glob>/usr/share/fonts/X11/misc*</glob></rejectfont></selectfont>\n")
    endif()
    file(CONFIGURE OUTPUT ${_pdv_fontconfig_file} CONTENT
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n  <cachedir>${PDV_TEST_TMP_DIR}/fontconfig-calendario</cachedir>\n  <include>/etc/fonts/fonts.conf</include>\n${_pdv_fontconfig_rejeita}</fontconfig>\n")
    set(_pdv_fontconfig ";FONTCONFIG_FILE=${_pdv_fontconfig_file}")
  endif()
  foreach(_day IN LISTS _own)
    string(FIND "${_day}" "=" _at)
    string(SUBSTRING "${_day}" 0 ${_at} _day_name)
    math(EXPR _at "${_at} + 1")
    string(SUBSTRING "${_day}" ${_at} -1 _moment)
    if(wanted AND NOT _day_name IN_LIST wanted)
      continue()
    endif()
    add_test(NAME ${name}@${_day_name} COMMAND ${_command})
    set_tests_properties(${name}@${_day_name} PROPERTIES
      ENVIRONMENT "${_environment};LD_PRELOAD=${PDV_LIBFAKETIME};FAKETIME=@${_moment};FAKETIME_DONT_RESET=1${_pdv_fontconfig}"
      REQUIRED_FILES ${PDV_LIBFAKETIME}
      TIMEOUT ${_timeout}
      LABELS "${_labels}")
    if(_cost)
      set_tests_properties(${name}@${_day_name} PROPERTIES COST ${_cost})
    endif()
  endforeach()
endfunction()

# pdv_test_program(name out): the program a test runs in, for what a test needs at build time
# (a definition naming a helper program, a dependency on it).
function(pdv_test_program name out)
  get_property(_program GLOBAL PROPERTY PDV_TEST_PROGRAM_${name})
  if(NOT _program)
    message(FATAL_ERROR "pdv_test_program: no test ${name}")
  endif()
  set(${out} ${_program} PARENT_SCOPE)
endfunction()

# pdv_test_environment(name VAR=value ...): what one test reads from its environment
# (TestSupport::buildPath), such as the path of a helper program it starts.
function(pdv_test_environment name)
  pdv_test_program(${name} _program)
  get_property(_entries GLOBAL PROPERTY PDV_TEST_ENTRIES_${name})
  set_property(TEST ${_entries} APPEND PROPERTY ENVIRONMENT ${ARGN})
endfunction()

# pdv_test_depends(name target ...): programs a test starts, built before its program.
function(pdv_test_depends name)
  pdv_test_program(${name} _program)
  add_dependencies(${_program} ${ARGN})
endfunction()

# pdv_add_include_test(name)
# A CTest test that fails when a file of a library includes a header of a project library it does
# not link, directly or through what it links (cmake/includes.cmake). Call it after every folder is
# added.
function(pdv_add_include_test name)
  get_property(libraries GLOBAL PROPERTY PDV_LIBRARIES)
  _pdv_library_folders(folders)
  set(content "set(PDV_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n")
  string(APPEND content "set(PDV_FOLDERS \"${folders}\")\n")
  foreach(lib folder IN ZIP_LISTS libraries folders)
    _pdv_link_closure(${lib} closure)
    set(reach)
    foreach(pair IN LISTS closure)
      string(REGEX REPLACE "<.*$" "" linked "${pair}")
      foreach(other other_folder IN ZIP_LISTS libraries folders)
        if(other STREQUAL linked)
          list(APPEND reach ${other_folder})
        endif()
      endforeach()
    endforeach()
    # Its sources in the checkout (not the generated batches and moc files).
    get_target_property(sources ${lib} SOURCES)
    set(own)
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${src})
        get_target_property(source_dir ${lib} SOURCE_DIR)
        set(src ${source_dir}/${src})
      endif()
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${src} NORMALIZE inside)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${src} NORMALIZE generated)
      if(inside AND NOT generated)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
        list(APPEND own ${rel})
      endif()
    endforeach()
    string(APPEND content "list(APPEND PDV_LIBRARIES ${lib})\n")
    string(APPEND content "set(PDV_FOLDER_${lib} \"${folder}\")\n")
    string(APPEND content "set(PDV_REACH_${lib} \"${reach}\")\n")
    string(APPEND content "set(PDV_SOURCES_${lib} \"${own}\")\n")
  endforeach()
  set(listing ${CMAKE_BINARY_DIR}/${name}.cmake)
  file(GENERATE OUTPUT ${listing} CONTENT "${content}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DPDV_LISTING=${listing} -P ${PROJECT_SOURCE_DIR}/cmake/includes.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

# Everything a target brings at link and load time: what it links (also privately, since a shared
# library loads those too) and, through each of them, their link interfaces. Sets <out> to the list
# "name<parent" so a failure can say which library brought a name in.
function(_pdv_link_closure target out)
  set(seen ${target})
  set(pairs)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    set(links)
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    # Generator expressions ($<LINK_ONLY:Qt6::Gui>, conditions) are read for the target names in them.
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" names "${links}")
    foreach(name IN LISTS names)
      if(TARGET ${name} AND NOT name IN_LIST seen)
        list(APPEND seen ${name})
        list(APPEND pairs "${name}<${current}")
        list(APPEND todo ${name})
      endif()
    endforeach()
  endwhile()
  set(${out} ${pairs} PARENT_SCOPE)
endfunction()

# The folder of each project library, from the checkout (pdv_core: core, pdv_kit_nfce: kit/nfce).
function(_pdv_library_folders out)
  get_property(libraries GLOBAL PROPERTY PDV_LIBRARIES)
  set(folders)
  foreach(lib IN LISTS libraries)
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND folders ${folder})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# pdv_add_widget_free_test(name LIBRARIES lib ... [HEADER_FOLDERS folder ...])
# A CTest test that fails when one of the libraries links Qt Widgets, directly or through what it
# links, or when its built shared library loads libQt6Widgets; and when a rules header of any
# library, or any file of the HEADER_FOLDERS, includes a Qt Widgets header, directly or through the
# project's headers. Call it after every folder is added.
function(pdv_add_widget_free_test name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;HEADER_FOLDERS" ${ARGN})
  _pdv_library_folders(folders)
  set(content "set(PDV_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n")
  string(APPEND content "set(PDV_HEADER_FOLDERS \"${ARG_HEADER_FOLDERS}\")\n")
  string(APPEND content "set(PDV_LIBRARY_FOLDERS \"${folders}\")\n")
  foreach(lib IN LISTS ARG_LIBRARIES)
    _pdv_link_closure(${lib} closure)
    string(APPEND content "list(APPEND PDV_LIBRARIES ${lib})\n")
    string(APPEND content "set(PDV_LINKS_${lib} \"${closure}\")\n")
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      string(APPEND content "set(PDV_FILE_${lib} \"$<TARGET_FILE:${lib}>\")\n")
    endif()
  endforeach()
  set(listing ${CMAKE_BINARY_DIR}/${name}.cmake)
  file(GENERATE OUTPUT ${listing} CONTENT "${content}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DPDV_LISTING=${listing} -DCMAKE_OBJDUMP=${CMAKE_OBJDUMP}
    -P ${PROJECT_SOURCE_DIR}/cmake/widgetfree.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 60)
endfunction()

# pdv_add_readme_test(name)
# A CTest test that fails when a library folder's README.md is not 5 to 15 lines long, or when its
# "Depends on:" line does not name exactly the project folders the library links (`core/`,
# `kit/nfce/`), or when any README of the tree or CONTRIBUTING.md is wider than 120 columns. Call it
# after every folder is added.
function(pdv_add_readme_test name)
  get_property(libraries GLOBAL PROPERTY PDV_LIBRARIES)
  _pdv_library_folders(folders)
  set(content "set(PDV_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n")
  foreach(lib folder IN ZIP_LISTS libraries folders)
    get_target_property(direct ${lib} LINK_LIBRARIES)
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" names "${direct}")
    set(linked)
    foreach(other other_folder IN ZIP_LISTS libraries folders)
      if(other IN_LIST names)
        list(APPEND linked ${other_folder})
      endif()
    endforeach()
    string(APPEND content "list(APPEND PDV_LIBRARIES ${lib})\n")
    string(APPEND content "set(PDV_FOLDER_${lib} \"${folder}\")\n")
    string(APPEND content "set(PDV_LINKS_${lib} \"${linked}\")\n")
  endforeach()
  set(listing ${CMAKE_BINARY_DIR}/${name}.cmake)
  file(GENERATE OUTPUT ${listing} CONTENT "${content}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DPDV_LISTING=${listing} -P ${PROJECT_SOURCE_DIR}/cmake/readme.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 60)
endfunction()

# pdv_write_definition_listing(file)
# Writes what tst_definicaounica reads: each project library with its folder and built file, and the
# sources it compiles, one line each ("library <name> <folder> <file>", "source <name> <path>").
# Call it after every library is added, the test support's too.
function(pdv_write_definition_listing listing)
  get_property(libraries GLOBAL PROPERTY PDV_LIBRARIES)
  _pdv_library_folders(folders)
  set(content "root ${PROJECT_SOURCE_DIR}\n")
  foreach(lib folder IN ZIP_LISTS libraries folders)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      string(APPEND content "library ${lib} ${folder} $<TARGET_FILE:${lib}>\n")
    else()
      string(APPEND content "library ${lib} ${folder}\n")
    endif()
    get_target_property(sources ${lib} SOURCES)
    get_target_property(source_dir ${lib} SOURCE_DIR)
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "\\.(cpp|h)$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${src})
        set(src ${source_dir}/${src})
      endif()
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${src} NORMALIZE inside)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${src} NORMALIZE generated)
      if(inside AND NOT generated)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
        string(APPEND content "source ${lib} ${rel}\n")
      endif()
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${listing} CONTENT "${content}")
endfunction()
