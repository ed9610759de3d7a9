# Export lists of the delivered libraries (tools/exports/exports.py).
#
# kv_export_list(<target> <list> [<static archive target>]) links the shared
# library with the linker version script generated from its list at build
# time, so that it exports the listed names and nothing else, and registers
# the test that compares the built library's dynamic symbols with the list
# (and, given the archive of the library's objects, the names its objects
# mark for export).
set(KV_EXPORTS_TOOL ${CMAKE_CURRENT_LIST_DIR}/../tools/exports/exports.py)

function(kv_export_list target list)
  get_filename_component(list_abs ${list} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  add_custom_command(OUTPUT ${map}
    COMMAND ${KV_PYTHON3} ${KV_EXPORTS_TOOL} version-script ${list_abs} ${map}
    DEPENDS ${list_abs} ${KV_EXPORTS_TOOL}
    COMMENT "Generating the version script of ${target}"
    VERBATIM)
  add_custom_target(${target}_version_script DEPENDS ${map})
  add_dependencies(${target} ${target}_version_script)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  set(archive)
  if(ARGN)
    set(archive $<TARGET_FILE:${ARGN}>)
  endif()
  add_test(NAME exports_${target}
           COMMAND ${KV_PYTHON3} ${KV_EXPORTS_TOOL} check ${list_abs} $<TARGET_FILE:${target}> ${archive})
endfunction()
