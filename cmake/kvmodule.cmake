# One folder, one module: every *.cpp of the folder except *_test.cpp is a
# source of the module; the *_test.cpp files form the folder's one GoogleTest
# program, registered with CTest.
#
# kv_module_sources(<out-var>)         sources of the current folder
# kv_module_tests(<name> LIBS <libs>)  the folder's test program, when it has tests

function(kv_module_sources out)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# Test programs compile at -O1 with line tables only (-g1: enough for the
# file and line of a backtrace) outside the debug build, since optimising and
# describing the test code itself buys nothing, and share one precompiled
# GoogleTest header (the C sources of a test program, clients of C
# interfaces, get an empty one).
add_library(kv_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/kv_test_pch.cpp ${CMAKE_CURRENT_LIST_DIR}/kv_test_pch.c)
target_link_libraries(kv_test_pch PRIVATE GTest::gtest GTest::gmock)
# Compiled as the test programs are: position-independent executable code.
set_target_properties(kv_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
target_compile_options(kv_test_pch PRIVATE -fPIE -fpch-preprocess "$<$<NOT:$<CONFIG:Debug>>:-O1;-g1;-Wno-array-bounds;-Wno-stringop-overflow>")
target_precompile_headers(kv_test_pch PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>"
                          "$<$<COMPILE_LANGUAGE:CXX>:<gmock/gmock.h$<ANGLE-R>>" "$<$<COMPILE_LANGUAGE:C>:<stddef.h$<ANGLE-R>>")

# kv_test_program(<target>): the compile settings every test program shares.
# At -O1, GCC 12 takes the inlined copies of std::string for accesses out of
# bounds (its -Warray-bounds and -Wstringop-overflow false positives): the
# test programs go without these two warnings.
function(kv_test_program target)
  target_compile_options(${target} PRIVATE -fpch-preprocess "$<$<NOT:$<CONFIG:Debug>>:-O1;-g1;-Wno-array-bounds;-Wno-stringop-overflow>")
  target_precompile_headers(${target} REUSE_FROM kv_test_pch)
endfunction()

function(kv_module_tests name)
  cmake_parse_arguments(T "" "" "LIBS;DEFS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_test ${tests})
  kv_test_program(${name}_test)
  target_link_libraries(${name}_test PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name}_test PRIVATE ${T_DEFS})
  target_include_directories(${name}_test PRIVATE ${CMAKE_SOURCE_DIR}/tools/testsupport)
  add_test(NAME ${name} COMMAND ${name}_test)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# A module of the platform layer: its objects go into libkvplat.so and into
# kvplat_static (which the platform's own tests link, so that they reach the
# layer's internal functions too).
function(kv_platform_module mod)
  kv_module_sources(srcs)
  if(srcs)
    add_library(kvplat_${mod} OBJECT ${srcs})
    target_include_directories(kvplat_${mod} PRIVATE ${KV_PLATFORM_INCLUDE} ${KV_PLATFORM_INTERNAL} ${SQLITE3_INCLUDE})
    target_compile_definitions(kvplat_${mod} PRIVATE KVPLAT_BUILD=1)
    set_property(GLOBAL APPEND PROPERTY KVPLAT_OBJECT_LIBS kvplat_${mod})
  endif()
  kv_module_tests(plat_${mod} LIBS kvplat_static ${ARGN})
  if(TARGET plat_${mod}_test)
    target_include_directories(plat_${mod}_test PRIVATE ${KV_PLATFORM_INTERNAL})
  endif()
endfunction()

# A module of the runtime library: its objects go into kvvm70j.dll and into
# kvvm70j_static. Its tests link the module's own objects, those of the
# modules named after DEPS (what it builds on) and libkvplat.so; without DEPS
# they link the whole of kvvm70j_static.
#
# kv_runtime_module(<name> [DEPS <module>...] [LIBS <lib>...])
function(kv_runtime_module sub)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  # A shared DEPS list may name the module itself.
  if(DEFINED M_DEPS)
    list(REMOVE_ITEM M_DEPS ${sub})
  endif()
  kv_module_sources(srcs)
  list(FILTER srcs EXCLUDE REGEX "/libentry\\.cpp$")
  set(testlibs)
  if(srcs)
    add_library(kvvm_${sub} OBJECT ${srcs})
    target_include_directories(kvvm_${sub} PRIVATE ${KV_RUNTIME_INCLUDE})
    target_compile_definitions(kvvm_${sub} PRIVATE KVVM_BUILD=1)
    set_property(GLOBAL APPEND PROPERTY KVVM_OBJECT_LIBS kvvm_${sub})
    set(testlibs kvvm_${sub})
  endif()
  if(DEFINED M_DEPS OR "DEPS" IN_LIST M_KEYWORDS_MISSING_VALUES)
    foreach(d ${M_DEPS})
      # A module whose folder has no sources yet has no objects to link.
      list(APPEND testlibs $<TARGET_NAME_IF_EXISTS:kvvm_${d}>)
    endforeach()
    list(APPEND testlibs kvplat)
  else()
    set(testlibs kvvm70j_static kvplat)
  endif()
  kv_module_tests(rt_${sub} LIBS ${testlibs} ${M_LIBS}
                  DEFS KV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                       KV_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                       KV_TOOLS_DIR="${CMAKE_SOURCE_DIR}/tools")
  if(TARGET rt_${sub}_test)
    target_include_directories(rt_${sub}_test PRIVATE ${KV_RUNTIME_INCLUDE})
  endif()
endfunction()
