# Export lists of the delivered libraries (tools/exports/exports.py).
#
# kv_export_list(<target> <list> [<static archive target>]
#                [ALSO <generated list> GENERATED_BY <target>]) links the
# shared library with the linker version script generated from its list at
# build time, so that it exports the listed names and nothing else, and
# registers the test that compares the built library's dynamic symbols with
# the list (and, given the archive of the library's objects, the names its
# objects mark for export). ALSO adds the names of a list written at build
# time by the GENERATED_BY target (such as the placeholder handlers that
# the binding tables export).
set(KV_EXPORTS_TOOL ${CMAKE_CURRENT_LIST_DIR}/../tools/exports/exports.py)

# kv_delivered_library(<target>): a library that ships with the system and
# is loaded into other processes; tools/loadhost checks every one for thread
# storage that a late dlopen cannot place. A library with an export list is
# one.
function(kv_delivered_library target)
  set_property(GLOBAL APPEND PROPERTY KV_DELIVERED_LIBRARIES ${target})
endfunction()

function(kv_export_list target list)
  cmake_parse_arguments(E "" "ALSO;GENERATED_BY" "" ${ARGN})
  get_filename_component(list_abs ${list} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(also)
  if(E_ALSO)
    set(also --also ${E_ALSO})
  endif()
  kv_delivered_library(${target})
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  add_custom_command(OUTPUT ${map}
    COMMAND ${KV_PYTHON3} ${KV_EXPORTS_TOOL} version-script ${also} ${list_abs} ${map}
    DEPENDS ${list_abs} ${E_ALSO} ${KV_EXPORTS_TOOL}
    COMMENT "Generating the version script of ${target}"
    VERBATIM)
  add_custom_target(${target}_version_script DEPENDS ${map})
  if(E_GENERATED_BY)
    add_dependencies(${target}_version_script ${E_GENERATED_BY})
  endif()
  add_dependencies(${target} ${target}_version_script)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  set(archive)
  if(E_UNPARSED_ARGUMENTS)
    set(archive $<TARGET_FILE:${E_UNPARSED_ARGUMENTS}>)
  endif()
  kv_add_test(NAME exports_${target}
              COMMAND ${KV_PYTHON3} ${KV_EXPORTS_TOOL} check ${also} ${list_abs} $<TARGET_FILE:${target}> ${archive})
endfunction()
