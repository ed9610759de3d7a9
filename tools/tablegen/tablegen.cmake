# Tables generated at build time from one definition each (README.md beside
# this file describes the definitions).
#
# kv_tablegen(<name> KIND <kind> DEFINITION <file> OUTPUTS <file name>...
#             [INPUTS <file>...])
#
# Runs tablegen.py whenever the definition or the generator changes and
# writes the outputs into ${CMAKE_BINARY_DIR}/tables/<name>. Defines the
# interface library kv_tables_<name>: linking it puts that folder on the
# include path and builds the outputs before anything that includes them is
# compiled. The generated sources are listed in KV_TABLES_<name>_SOURCES, for
# the module that compiles them (target_sources). INPUTS names further files
# the kind reads beside the definition.
find_program(KV_PYTHON3 python3 REQUIRED)
set(KV_TABLEGEN_DIR ${CMAKE_CURRENT_LIST_DIR})

function(kv_tablegen name)
  cmake_parse_arguments(T "" "KIND;DEFINITION" "OUTPUTS;INPUTS" ${ARGN})
  if(NOT T_KIND OR NOT T_DEFINITION OR NOT T_OUTPUTS)
    message(FATAL_ERROR "kv_tablegen(${name}): KIND, DEFINITION and OUTPUTS are needed")
  endif()
  get_filename_component(definition ${T_DEFINITION} ABSOLUTE)
  set(dir ${CMAKE_BINARY_DIR}/tables/${name})
  set(outputs)
  set(sources)
  foreach(out ${T_OUTPUTS})
    list(APPEND outputs ${dir}/${out})
    if(out MATCHES "\\.(c|cpp)$")
      list(APPEND sources ${dir}/${out})
    endif()
  endforeach()
  file(GLOB generator CONFIGURE_DEPENDS ${KV_TABLEGEN_DIR}/*.py)
  list(FILTER generator EXCLUDE REGEX "_test\\.py$")
  add_custom_command(OUTPUT ${outputs}
                     COMMAND ${KV_PYTHON3} ${KV_TABLEGEN_DIR}/tablegen.py ${T_KIND} ${definition} ${outputs}
                     DEPENDS ${definition} ${T_INPUTS} ${generator}
                     COMMENT "Generating the ${name} tables from ${T_DEFINITION}"
                     VERBATIM)
  add_custom_target(kv_tables_${name}_gen DEPENDS ${outputs})
  add_library(kv_tables_${name} INTERFACE)
  target_include_directories(kv_tables_${name} INTERFACE ${dir})
  add_dependencies(kv_tables_${name} kv_tables_${name}_gen)
  set(KV_TABLES_${name}_SOURCES ${sources} PARENT_SCOPE)
endfunction()

# kv_tablegen_header(<name> KIND <kind> DEFINITION <file> OUTPUTS <header>...
#                    [INPUTS <file>...])
#
# Generates headers when the build is configured, into
# ${CMAKE_BINARY_DIR}/tables/<name>, named in KV_TABLES_<name>_DIR: for a
# header that code of many targets includes (tools and test libraries among
# them), which then need no dependency on a generating target. A change of
# the definition, its inputs or the generator configures the build again.
function(kv_tablegen_header name)
  cmake_parse_arguments(T "" "KIND;DEFINITION" "OUTPUTS;INPUTS" ${ARGN})
  get_filename_component(definition ${T_DEFINITION} ABSOLUTE)
  set(dir ${CMAKE_BINARY_DIR}/tables/${name})
  set(outputs)
  foreach(out ${T_OUTPUTS})
    list(APPEND outputs ${dir}/${out})
  endforeach()
  file(GLOB generator ${KV_TABLEGEN_DIR}/*.py)
  list(FILTER generator EXCLUDE REGEX "_test\\.py$")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${definition} ${T_INPUTS} ${generator})
  execute_process(COMMAND ${KV_PYTHON3} ${KV_TABLEGEN_DIR}/tablegen.py ${T_KIND} ${definition} ${outputs}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Generating the ${name} tables from ${T_DEFINITION}: ${err}")
  endif()
  set(KV_TABLES_${name}_DIR ${dir} PARENT_SCOPE)
endfunction()

