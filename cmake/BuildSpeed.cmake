# What keeps the build's cost growing with the code rather than with tests x code.
#
# - The project's libraries are shared, so a test program links only its own objects.
# - The tests of a folder are one program (tests/support/testmain.h), linked once.
# - A library's sources compile in batches of up to 64 and a test folder's in one batch, so the Qt
#   headers are read once a batch: reading them costs about 5 s a batch, half of what a batch of
#   eight had cost (the fiscal library in three batches instead of five: 153 s of processor instead
#   of 163); test programs and their helpers compile at -O0.
# - Line tables and function names by default (-g1): a debugger still shows functions and lines;
#   PDV_FULL_DEBUG=ON brings back variables and types.
# - mold (or lld) when installed: linking is most of a no-change rebuild. Debug sections compressed.
# - ccache with paths taken relative to the checkout, so a clone in another folder (CI) hits what the
#   developer's build compiled.

option(PDV_SHARED_LIBS "Build the project's libraries as shared libraries" ON)
option(PDV_FULL_DEBUG "Full debug information instead of line tables" OFF)
# Batches cost less than precompiled headers here: a library file with the precompiled header paid
# about as much system time mapping it as compiling, and ccache hashed the whole header on each hit.
option(PDV_UNITY_BUILD "Compile each library's and each test folder's sources in batches" ON)
option(PDV_PRECOMPILED_HEADERS "Precompiled headers for the libraries and the test programs" OFF)
set(PDV_LIBRARY_BATCH 64 CACHE STRING "Most sources of a library compiled to one batch")
set(PDV_TEST_BATCH 48 CACHE STRING "Most sources of a test folder compiled to one batch")
set(PDV_TEST_TIMEOUT_SCALE 1 CACHE STRING "Tests' time limits multiplied by this (a sanitized build is slower)")

set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(PDV_FULL_DEBUG)
  set(_pdv_g "-g")
else()
  set(_pdv_g "-g1")
endif()
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 ${_pdv_g} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 ${_pdv_g} -DNDEBUG")
set(CMAKE_C_FLAGS_DEBUG "-O0 ${_pdv_g}")
set(CMAKE_CXX_FLAGS_DEBUG "-O0 ${_pdv_g}")
# Test programs compile without optimisation: their time goes in the libraries they call, and the
# compiler spends less on a test folder at -O0 than at -O2 (the libraries keep -O2).
set(PDV_TEST_COMPILE_OPTIONS -O0)

find_program(PDV_MOLD mold)
find_program(PDV_LLD ld.lld)
if(PDV_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(PDV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Debug sections compressed by the linker: each start of the program reads its files whole for their
# digests, and uncompressed line tables were over half of a library's bytes.
add_link_options(-Wl,--compress-debug-sections=zlib)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Relative paths under the checkout, no build folder in the hash, and the sloppiness that
  # precompiled headers need; the cache itself stays the user's (CCACHE_DIR). Depend mode takes the
  # headers from the compiler's own dependency file, so a miss no longer runs the preprocessor
  # once more before compiling (about a tenth of a batch's compile). No include-file time
  # sloppiness: a header changed while a batch compiled must not be stored against the old object.
  set(_pdv_ccache ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_pdv_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_pdv_ccache})
endif()

# The tests' databases, lock tables and scratch files go to a memory file system when the machine
# has one with room (/dev/shm): the databases the program itself creates in a test keep their forced
# writes, and on a disk every page they write waits for it, which made the tests that create or
# upgrade a database several times slower and most of the suite's wait. The folder is named after
# the build folder, so builds side by side keep apart; build/testtmp points at it.
# -DPDV_TEST_TMP_DIR=<folder> chooses another, such as ${build}/testtmp to keep them on the disk.
if(NOT DEFINED PDV_TEST_TMP_DIR)
  set(_pdv_test_tmp ${CMAKE_BINARY_DIR}/testtmp)
  if(IS_DIRECTORY /dev/shm)
    execute_process(COMMAND df -Pk /dev/shm OUTPUT_VARIABLE _pdv_df RESULT_VARIABLE _pdv_df_rc ERROR_QUIET)
    if(_pdv_df_rc EQUAL 0 AND _pdv_df MATCHES "\n[^ ]+ +[0-9]+ +[0-9]+ +([0-9]+)")
      # 2 GiB free: the whole suite keeps well under it.
      if(CMAKE_MATCH_1 GREATER_EQUAL 2097152)
        string(MD5 _pdv_build_hash ${CMAKE_BINARY_DIR})
        string(SUBSTRING ${_pdv_build_hash} 0 12 _pdv_build_hash)
        set(_pdv_test_tmp /dev/shm/pdv-test-${_pdv_build_hash})
      endif()
    endif()
  endif()
  set(PDV_TEST_TMP_DIR ${_pdv_test_tmp} CACHE PATH "Folder of the tests' databases and scratch files (PDV_TEST_TMP)")
endif()
if(NOT PDV_TEST_TMP_DIR STREQUAL "${CMAKE_BINARY_DIR}/testtmp" AND NOT EXISTS ${CMAKE_BINARY_DIR}/testtmp
   AND NOT IS_SYMLINK ${CMAKE_BINARY_DIR}/testtmp)
  file(MAKE_DIRECTORY ${PDV_TEST_TMP_DIR})
  file(CREATE_LINK ${PDV_TEST_TMP_DIR} ${CMAKE_BINARY_DIR}/testtmp SYMBOLIC)
endif()
