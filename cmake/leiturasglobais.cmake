# The check behind tst_leiturasglobais: how often each library folder still reads the program's
# globals instead of what its screens and rules are given at construction: the data module by its
# global name, the system singleton and the locators of the access gate, the messages, the sale,
# the TEF API client and the fiscal services. A folder may not read them more often than its row
# below says; a folder without a row may not read them at all. Lower a row when a folder drops
# reads, never raise it: give the screen the service in its constructor instead.
# Lines that are only a comment do not count, nor string and character literals (an object name
# such as "FrmDM" is no read), nor the singleton's own definition. Tests and benchmarks are not
# scanned.
# cmake -DPDV_SOURCE_DIR=<checkout> -P leiturasglobais.cmake
cmake_policy(VERSION 3.25)

set(allowed_access 0)
set(allowed_cloud 0)
# The log (core/log.cpp) takes its folder from the system singleton: each of its makers (the
# program log, the cloud clients' own logs, Bloco X, the upgrade steps, the start-up) would
# have to be given the system first.
set(allowed_core 1)
set(allowed_fiscal 0)
set(allowed_framework 0)
set(allowed_payment 0)
set(allowed_platform 0)
# The trial programs' mains are compositions, as the program's own main is: each reads the
# system as only the singleton gives it (the balances program twice: in main and in its start).
set(allowed_programas 4)
set(allowed_queries 0)
set(allowed_receivables 0)
set(allowed_registrations 0)
set(allowed_sale 0)
# The program's main and the station installer's main are compositions: each reads the system
# once, as only the singleton gives it.
set(allowed_shell 2)

set(read "FrmDM|FrmAcesso|TSistema::GetInstance\\(\\)|Autorizacao::instance\\(\\)|Messages::instance\\(\\)")
string(APPEND read "|PrincipalDaVenda::Instancia\\(\\)|TFrmMovVenda::Instancia\\(\\)")
string(APPEND read "|TTefApiPrograma::Instancia\\(\\)|ServicosFiscais::instance\\(\\)")

file(GLOB children LIST_DIRECTORIES true RELATIVE ${PDV_SOURCE_DIR} ${PDV_SOURCE_DIR}/*)
set(failures 0)
set(total 0)
foreach(folder IN LISTS children)
  if(folder STREQUAL "tests" OR folder STREQUAL "bench" OR NOT EXISTS ${PDV_SOURCE_DIR}/${folder}/CMakeLists.txt)
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${PDV_SOURCE_DIR} ${PDV_SOURCE_DIR}/${folder}/*.h ${PDV_SOURCE_DIR}/${folder}/*.cpp)
  set(count 0)
  set(where)
  foreach(file IN LISTS files)
    file(READ ${PDV_SOURCE_DIR}/${file} text)
    string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "\\1" text "${text}")
    # Character literals first, so a quote between apostrophes starts no string.
    string(REGEX REPLACE "'([^'\\\n]|\\\\.)'" "''" text "${text}")
    string(REGEX REPLACE "\"([^\"\\\n]|\\\\.)*\"" "\"\"" text "${text}")
    string(REGEX REPLACE "(^|\n)TSistema \\*TSistema::GetInstance\\(\\)" "\\1" text "${text}")
    # CMake's expressions have no word boundary: names that only contain the two (TFrmDM,
    # TFrmAcesso, FrmDMFactories) are cut apart first.
    string(REGEX REPLACE "([A-Za-z0-9_])(FrmDM|FrmAcesso)" "\\1_" text "${text}")
    string(REGEX REPLACE "(FrmDM|FrmAcesso)([A-Za-z0-9_])" "_\\2" text "${text}")
    string(REGEX MATCHALL "${read}" found "${text}")
    list(LENGTH found n)
    if(n GREATER 0)
      math(EXPR count "${count} + ${n}")
      list(APPEND where "${file}: ${n}")
    endif()
  endforeach()
  math(EXPR total "${total} + ${count}")
  if(DEFINED allowed_${folder})
    set(allowed ${allowed_${folder}})
  else()
    set(allowed 0)
  endif()
  if(count GREATER allowed)
    list(JOIN where "\n  " shown)
    message(SEND_ERROR "${folder}/ reads the program's globals ${count} times, ${allowed} allowed: "
                       "give its screens and rules what they need at construction\n  ${shown}")
    math(EXPR failures "${failures} + 1")
  elseif(count LESS allowed)
    message(STATUS "${folder}/ reads the globals ${count} times: lower its row from ${allowed} to ${count}")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} folders read the program's globals more often than allowed")
endif()
message(STATUS "${total} reads of the program's globals, none above its folder's allowance")
