# Resources of a module: kv_add_resources(<target> <file.rc> [<file.rc>...])
# compiles the resource descriptions with tools/rc/kvrc.py into a C++ source
# that defines the module's one resource table (kvplat_resources.h) and adds
# it to the target.
# An executable exports the table's symbol so that the platform layer finds it.
include_guard(GLOBAL)
find_program(KV_PYTHON3 python3 REQUIRED)
# Where the build writes the files that resource descriptions name with "@".
set(KV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

function(kv_add_resources target rcfile)
  set(rc_abs)
  foreach(one ${rcfile} ${ARGN})
    get_filename_component(one_abs ${one} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND rc_abs ${one_abs})
  endforeach()
  get_filename_component(rc_stem ${rcfile} NAME_WE)
  set(rc_tool ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/kvrc.py)
  # The compiler's own modules; the headers and styles.extra it reads are in the depfile.
  file(GLOB rc_modules ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/rc*.py)
  # The stock and toolbar picture tables' readers, which the placeholders use.
  list(APPEND rc_modules ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tablegen/stockpics.py
       ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tablegen/toolbarpics.py
       ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tablegen/deftable.py)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_stem}_rc.cpp)
  # Files the build makes ("@name" in the description) are read below
  # KV_GENERATED_DIR; the rule that makes each is the build's.
  set(rc_generated)
  foreach(one ${rc_abs})
    file(STRINGS ${one} rc_generated_lines REGEX "^[^#]*[ \t]@[^ \t\"]+")
    foreach(line ${rc_generated_lines})
      string(REGEX MATCH "@[^ \t\"]+" name "${line}")
      string(SUBSTRING "${name}" 1 -1 name)
      list(APPEND rc_generated ${KV_GENERATED_DIR}/${name})
    endforeach()
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${KV_PYTHON3} ${rc_tool} ${rc_abs} -o ${out} --depfile ${out}.d --generated ${KV_GENERATED_DIR}
    DEPENDS ${rc_abs} ${rc_tool} ${rc_modules} ${rc_generated}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${rcfile}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES INCLUDE_DIRECTORIES
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../platform/include)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=kvplat_resource_table)
  endif()
endfunction()
