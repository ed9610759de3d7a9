# One folder, one module: every *.cpp of the folder except *_test.cpp is a
# source of the module. The *_test.cpp files of a platform module form the
# folder's one GoogleTest program; those of the runtime library's modules join
# the one program of their subsystem (kv_runtime_module below). Each program
# is registered with CTest.
#
# kv_module_sources(<out-var>)         sources of the current folder
# kv_module_tests(<name> LIBS <libs>)  the folder's test program, when it has tests

# Every test has a platform state directory of its own, which CTest names
# in KVROOT: <build>/testroot/<test>, made empty by the setup test
# test_roots before the tests run and left for a person to look at after.
# No test shares the platform's state (registry, initialization files,
# spool, pictures it saves) with another test or with the user's own, and
# no test needs a wrapper to set it.
#
# kv_add_test(NAME <name> COMMAND <command>... [other add_test options])
# kv_test_roots()   in the top folder once every test is in: the setup test,
#                   and a configure error for a test made without kv_add_test
set(KV_TEST_ROOTS ${CMAKE_BINARY_DIR}/testroot)

function(kv_add_test)
  cmake_parse_arguments(T "" "NAME" "" ${ARGN})
  add_test(${ARGN})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT_MODIFICATION "KVROOT=set:${KV_TEST_ROOTS}/${T_NAME}")
  set_property(TEST ${T_NAME} APPEND PROPERTY FIXTURES_REQUIRED test_roots)
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_WITH_ROOTS ${T_NAME})
endfunction()

# The tests of the folder and of the folders below it, in <out-var>.
function(kv_tests_below dir out)
  get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    kv_tests_below(${d} below)
    list(APPEND tests ${below})
  endforeach()
  set(${out} ${tests} PARENT_SCOPE)
endfunction()

function(kv_test_roots)
  get_property(rooted GLOBAL PROPERTY KV_TESTS_WITH_ROOTS)
  kv_tests_below(${CMAKE_SOURCE_DIR} tests)
  foreach(t ${tests})
    if(NOT t IN_LIST rooted)
      message(FATAL_ERROR "test ${t}: made with add_test; kv_add_test gives it its state directory")
    endif()
  endforeach()
  list(JOIN rooted "\n" names)
  file(WRITE ${CMAKE_BINARY_DIR}/testroot.names "${names}\n")
  add_test(NAME test_roots COMMAND ${CMAKE_COMMAND} -DROOT=${KV_TEST_ROOTS} -DNAMES=${CMAKE_BINARY_DIR}/testroot.names
                                   -P ${CMAKE_SOURCE_DIR}/cmake/kv_test_roots.cmake)
  set_tests_properties(test_roots PROPERTIES FIXTURES_SETUP test_roots)
endfunction()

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

# What a test program run as several shards links: the shard settings,
# once taken, are not handed on to the programs its tests start.
add_library(kv_test_shards OBJECT ${CMAKE_CURRENT_LIST_DIR}/kv_test_shards.cpp)
target_link_libraries(kv_test_shards PRIVATE GTest::gtest)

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
  kv_add_test(NAME ${name} COMMAND ${name}_test)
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

# Compile options of the sources that every call between compiled routines
# passes through: with the outgoing arguments' room reserved once instead of
# pushed per call, and without the unwinding cleanups of C++ exceptions
# (the runtime raises none: its errors are answers and jumps of its own),
# GCC needs no frame pointer there and keeps one register more for the
# call's values. Without the vectoriser of straight-line code, GCC stores
# two neighbouring words of a value as two moves: it would join them in an
# SSE register first, four instructions for two, on every argument bound
# and every caller's state saved. In an optimised GCC build they are
# compiled for link-time optimisation as well (KV_LTO): the loop's calls
# and the object manager's opening and closing of a call lie in units of
# their own, and only the link can inline the one into the other.
set(KV_LTO $<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>)
set(KV_CALL_PATH_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-maccumulate-outgoing-args> -fno-exceptions
                         $<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize> "$<${KV_LTO}:-flto=auto;-ffat-lto-objects>")
# Every program and library that holds them is linked with it (a link
# without them has nothing to optimise).
add_link_options("$<${KV_LTO}:-flto=auto>")

# A module of the runtime library: its objects go into kvvm70j.dll and into
# kvvm70j_static. Its tests join the one test program of its subsystem (the
# first folder below runtime/: rt_core_test holds the tests of every
# runtime/core/* module), which links the module's own objects, those of
# the modules named after DEPS (what it builds on) and libkvplat.so; without
# DEPS the whole of kvvm70j_static. A name after DEPS is a module's or a
# subsystem's: a subsystem's name stands for every module of it (DEPS
# foundation core: each module of the foundation and of the core, whose
# modules build on one another throughout), the module named as its
# subsystem among them. The program links what all its modules' tests need.
#
# kv_runtime_module(<name> [DEPS <module or subsystem>...] [LIBS <lib>...])
#
# Sets KV_MODULE_TESTS in the caller to the folder's test sources (empty when
# it has none) and KV_MODULE_TEST_PROGRAM to the name of their program.
function(kv_runtime_module sub)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  kv_runtime_subsystem(subsys)
  kv_module_sources(srcs)
  set(testlibs)
  if(srcs)
    add_library(kvvm_${sub} OBJECT ${srcs})
    target_include_directories(kvvm_${sub} PRIVATE ${KV_RUNTIME_INCLUDE})
    target_compile_definitions(kvvm_${sub} PRIVATE KVVM_BUILD=1)
    set_property(GLOBAL APPEND PROPERTY KVVM_OBJECT_LIBS kvvm_${sub})
    # The modules a subsystem's name after DEPS stands for.
    set_property(GLOBAL APPEND PROPERTY KV_SUBSYSTEM_${subsys}_MODULES ${sub})
    set(testlibs kvvm_${sub})
  endif()
  set(deps)
  if(DEFINED M_DEPS OR "DEPS" IN_LIST M_KEYWORDS_MISSING_VALUES)
    set(deps ${M_DEPS})
    list(APPEND testlibs kvplat)
  else()
    set(testlibs kvvm70j_static kvplat)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(KV_MODULE_TESTS ${tests} PARENT_SCOPE)
  if(NOT tests)
    return()
  endif()
  set(KV_MODULE_TEST_PROGRAM ${subsys} PARENT_SCOPE)
  set_property(GLOBAL APPEND PROPERTY KV_TEST_SUBSYSTEMS ${subsys})
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_MODULES ${sub})
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_SOURCES ${tests})
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_LIBS ${testlibs} ${M_LIBS})
  # Resolved once every module is in (kv_runtime_test_programs): a
  # subsystem's modules may come after the module that names it.
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_DEPS ${deps})
  # Where a test finds its fixtures is a setting of the folder it lies in.
  kv_runtime_test_settings("${tests}" DEFS KV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                           KV_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" KV_TOOLS_DIR="${CMAKE_SOURCE_DIR}/tools")
endfunction()

# kv_runtime_subsystem(<out-var>): the subsystem of the current folder.
function(kv_runtime_subsystem out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/runtime ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" subsys "${rel}")
  set(${out} ${subsys} PARENT_SCOPE)
endfunction()

# kv_runtime_test_settings(<sources> [DEFS <def>...] [INCLUDES <dir>...]):
# compile settings of the given test sources only. The test programs are
# made in the runtime folder, whose scope holds their sources' properties.
function(kv_runtime_test_settings files)
  cmake_parse_arguments(S "" "" "DEFS;INCLUDES" ${ARGN})
  if(S_DEFS)
    set_property(SOURCE ${files} DIRECTORY ${CMAKE_SOURCE_DIR}/runtime APPEND PROPERTY COMPILE_DEFINITIONS ${S_DEFS})
  endif()
  if(S_INCLUDES)
    set_property(SOURCE ${files} DIRECTORY ${CMAKE_SOURCE_DIR}/runtime APPEND PROPERTY INCLUDE_DIRECTORIES ${S_INCLUDES})
  endif()
endfunction()

# What the tests of the current module's folder need beyond kv_runtime_module,
# called after it; nothing when the folder has no tests.
#
# kv_runtime_tests([SOURCES <file>...])   further sources of the folder's tests
#                 [DEFS <def>...]        compile definitions of the folder's tests
#                 [INCLUDES <dir>...]    include directories of the folder's tests
#                 [LIBS <lib>...]        what the program links as well
#                 [DEPENDS <target>...]  what must be built before the tests run
#                 [RESOURCES <file.rc>]  resources the program carries
#                 [ENABLE_EXPORTS]       the program exports its symbols
#                 [FIXTURES <name>...]   CTest fixtures the program's runs need
function(kv_runtime_tests)
  cmake_parse_arguments(T "ENABLE_EXPORTS" "" "SOURCES;DEFS;INCLUDES;LIBS;DEPENDS;RESOURCES;FIXTURES" ${ARGN})
  if(NOT KV_MODULE_TESTS)
    return()
  endif()
  set(subsys ${KV_MODULE_TEST_PROGRAM})
  set(files ${KV_MODULE_TESTS})
  foreach(f ${T_SOURCES})
    cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_SOURCES ${f})
    list(APPEND files ${f})
    # A test source of another folder keeps the settings of its own folder.
    get_property(defs SOURCE ${f} DIRECTORY ${CMAKE_SOURCE_DIR}/runtime PROPERTY COMPILE_DEFINITIONS)
    if(NOT defs)
      kv_runtime_test_settings(${f} DEFS KV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                               KV_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" KV_TOOLS_DIR="${CMAKE_SOURCE_DIR}/tools")
    endif()
  endforeach()
  kv_runtime_test_settings("${files}" DEFS ${T_DEFS} INCLUDES ${T_INCLUDES})
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_LIBS ${T_LIBS})
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_DEPENDS ${T_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_FIXTURES ${T_FIXTURES})
  foreach(rc ${T_RESOURCES})
    get_filename_component(rc ${rc} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY KV_TESTS_${subsys}_RESOURCES ${rc})
  endforeach()
  if(T_ENABLE_EXPORTS)
    set_property(GLOBAL PROPERTY KV_TESTS_${subsys}_EXPORTS ON)
  endif()
endfunction()

# kv_runtime_tests_apart(<name> [ALONE] [WHOLE [CARRY]] [SHARED] <source>...): tests of the current
# module's folder that need a process of their own (a start-up that sets the
# process up otherwise than the folder's program, before any test runs), in
# the program rt_<name>_test beside the subsystem's; called after
# kv_runtime_tests, it links and carries what the subsystem's program does,
# and its sources find the folder's headers. ALONE puts the program in a
# folder of its own, <build>/alone/rt_<name>_test, with its own copy of the
# platform library, which it loads from there: the two folders the platform
# searches for a library before KVPATH then hold only what the tests put
# there, and none of the libraries built into <build>/bin. WHOLE links the
# whole runtime library's code into the program and exports it as the
# library does: a session that names the program's image as the runtime
# library binds the system classes' handlers to the program's own copy, and
# no second copy of the object manager is loaded beside it. CARRY appends the
# runtime library's groups behind the WHOLE program's image, as the build
# does to the library: the program attached as the runtime library then
# gives its runtimes their system classes from its own file. A source the
# folder's own tests hold leaves the subsystem's program for this one, and
# the folders of one subsystem may add their sources to one such program.
# SHARED sources (test stand-ins that other tests link against) stay in the
# subsystem's program as well.
function(kv_runtime_tests_apart name)
  if(NOT KV_MODULE_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "ALONE;WHOLE;CARRY;SHARED" "" "" ${ARGN})
  set(files)
  foreach(f ${A_UNPARSED_ARGUMENTS})
    cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND files ${f})
  endforeach()
  kv_runtime_test_settings("${files}" DEFS KV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                           KV_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" KV_TOOLS_DIR="${CMAKE_SOURCE_DIR}/tools"
                           INCLUDES ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_${KV_MODULE_TEST_PROGRAM}_APART ${name})
  if(NOT A_SHARED)
    get_property(held GLOBAL PROPERTY KV_TESTS_${KV_MODULE_TEST_PROGRAM}_SOURCES)
    list(REMOVE_ITEM held ${files})
    set_property(GLOBAL PROPERTY KV_TESTS_${KV_MODULE_TEST_PROGRAM}_SOURCES ${held})
  endif()
  set_property(GLOBAL APPEND PROPERTY KV_TESTS_APART_${name}_SOURCES ${files})
  set_property(GLOBAL PROPERTY KV_TESTS_APART_${name}_ALONE ${A_ALONE})
  set_property(GLOBAL PROPERTY KV_TESTS_APART_${name}_WHOLE ${A_WHOLE})
  if(A_CARRY)
    set_property(GLOBAL PROPERTY KV_TESTS_APART_${name}_CARRY ON)
  endif()
endfunction()

# kv_runtime_test_executable(<target>): a runtime test program of the
# caller's SOURCES, linking its LIBS, built after its DEPENDS, carrying its
# RESOURCES and exporting its symbols when EXPORTS is set.
function(kv_runtime_test_executable prog)
  add_executable(${prog} ${SOURCES})
  kv_test_program(${prog})
  target_link_libraries(${prog} PRIVATE ${LIBS} kv_test_shards GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${prog} PRIVATE ${KV_RUNTIME_INCLUDE} ${CMAKE_SOURCE_DIR}/tools/testsupport)
  if(DEPENDS)
    add_dependencies(${prog} ${DEPENDS})
  endif()
  if(EXPORTS)
    set_target_properties(${prog} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  # A program carries one resource table.
  list(LENGTH RESOURCES nrc)
  if(nrc GREATER 1)
    message(FATAL_ERROR "${prog}: the tests of its modules ask for different resources: ${RESOURCES}")
  elseif(nrc EQUAL 1)
    kv_add_resources(${prog} ${RESOURCES})
  endif()
endfunction()

# kv_runtime_test_programs(): one GoogleTest program per subsystem that has
# tests, rt_<subsystem>_test, called in the runtime folder once every module
# is in. CTest runs each program as one entry per module it holds, each entry
# a GoogleTest shard (an even share of the program's tests), so that
# `ctest -j` keeps the programs' tests running side by side.
function(kv_runtime_test_programs)
  get_property(subsystems GLOBAL PROPERTY KV_TEST_SUBSYSTEMS)
  list(REMOVE_DUPLICATES subsystems)
  foreach(subsys ${subsystems})
    foreach(what MODULES SOURCES LIBS DEPS DEPENDS RESOURCES EXPORTS FIXTURES)
      get_property(${what} GLOBAL PROPERTY KV_TESTS_${subsys}_${what})
    endforeach()
    # The objects of the modules the DEPS name, a subsystem's name standing
    # for each of its modules; a module whose folder has no sources yet has
    # no objects to link.
    list(REMOVE_DUPLICATES DEPS)
    foreach(d ${DEPS})
      get_property(members GLOBAL PROPERTY KV_SUBSYSTEM_${d}_MODULES)
      if(NOT members)
        set(members ${d})
      endif()
      foreach(m ${members})
        list(APPEND LIBS $<TARGET_NAME_IF_EXISTS:kvvm_${m}>)
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES SOURCES)
    list(REMOVE_DUPLICATES LIBS)
    list(REMOVE_DUPLICATES RESOURCES)
    list(REMOVE_DUPLICATES FIXTURES)
    set(prog rt_${subsys}_test)
    kv_runtime_test_executable(${prog})
    # The programs of tests kept apart: the same links, their own sources
    # and start-up, one CTest entry each.
    get_property(apart GLOBAL PROPERTY KV_TESTS_${subsys}_APART)
    list(REMOVE_DUPLICATES apart)
    foreach(name ${apart})
      get_property(SOURCES GLOBAL PROPERTY KV_TESTS_APART_${name}_SOURCES)
      kv_runtime_test_executable(rt_${name}_test)
      get_property(whole GLOBAL PROPERTY KV_TESTS_APART_${name}_WHOLE)
      if(whole)
        # The system group's binding table names every handler, so asking
        # for it brings in the whole runtime from kvvm70j_static.
        set_target_properties(rt_${name}_test PROPERTIES ENABLE_EXPORTS ON)
        target_link_libraries(rt_${name}_test PRIVATE kvvm70j_static -Wl,--undefined=getVtableInfo__typedef)
        # Fixtures shared with other programs hold such a program's sessions
        # to the program's own handlers.
        target_compile_definitions(rt_${name}_test PRIVATE KV_TEST_OWN_RUNTIME)
        get_property(carry GLOBAL PROPERTY KV_TESTS_APART_${name}_CARRY)
        if(carry)
          add_dependencies(rt_${name}_test kvsysgroup)
          add_custom_command(TARGET rt_${name}_test POST_BUILD COMMAND kvsysgroup $<TARGET_FILE:rt_${name}_test> VERBATIM)
        endif()
      endif()
      get_property(alone GLOBAL PROPERTY KV_TESTS_APART_${name}_ALONE)
      if(alone)
        # The program's folder comes first on its run path.
        set(dir ${CMAKE_BINARY_DIR}/alone/rt_${name}_test)
        set_target_properties(rt_${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
        add_custom_command(TARGET rt_${name}_test POST_BUILD
                           COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:kvplat> ${dir}/)
      endif()
      kv_add_test(NAME rt_${name} COMMAND rt_${name}_test)
      set_tests_properties(rt_${name} PROPERTIES TIMEOUT 600)
      if(FIXTURES)
        set_property(TEST rt_${name} APPEND PROPERTY FIXTURES_REQUIRED ${FIXTURES})
      endif()
    endforeach()
    list(LENGTH MODULES shards)
    if(shards EQUAL 1)
      kv_add_test(NAME rt_${subsys} COMMAND ${prog})
      set_tests_properties(rt_${subsys} PROPERTIES TIMEOUT 600)
      if(FIXTURES)
        set_property(TEST rt_${subsys} APPEND PROPERTY FIXTURES_REQUIRED ${FIXTURES})
      endif()
      continue()
    endif()
    foreach(i RANGE 1 ${shards})
      math(EXPR index "${i} - 1")
      kv_add_test(NAME rt_${subsys}.${i} COMMAND ${prog})
      set_tests_properties(rt_${subsys}.${i} PROPERTIES TIMEOUT 600
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
      if(FIXTURES)
        set_property(TEST rt_${subsys}.${i} APPEND PROPERTY FIXTURES_REQUIRED ${FIXTURES})
      endif()
    endforeach()
  endforeach()
endfunction()

# A module of the engine library: its objects go into kvrze70j.dll and into
# kvrze70j_static. The engine reaches the runtime only through what
# kvvm70j.dll exports, as a library loaded beside it would: its modules see
# the shared headers of include/ and the engine's own folders, never the
# runtime's. The *_test.cpp files of the folder form one GoogleTest program,
# rz_<subsystem>_<module>_test, linking kvrze70j_static, kvvm70j.dll and
# libkvplat.so and carrying the engine's resources. DEPS names the engine
# modules or subsystems (the first folder below engine/) the module builds
# on; the layer check holds the module's includes to them. Every module also
# links KV_ENGINE_LIBS (set by engine/CMakeLists.txt: generated tables that
# the engine's shared headers include).
#
# kv_engine_module(<name> [DEPS <module or subsystem>...] [LIBS <lib>...]
#                  [TEST_DEFS <def>...] [TEST_DEPENDS <target>...])
function(kv_engine_module sub)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;TEST_DEFS;TEST_DEPENDS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/engine ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" subsys "${rel}")
  kv_module_sources(srcs)
  if(srcs)
    add_library(kvrz_${subsys}_${sub} OBJECT ${srcs})
    target_include_directories(kvrz_${subsys}_${sub} PRIVATE ${KV_ENGINE_INCLUDE})
    target_compile_definitions(kvrz_${subsys}_${sub} PRIVATE KVRZ_BUILD=1)
    target_link_libraries(kvrz_${subsys}_${sub} PRIVATE kvplat ${KV_ENGINE_LIBS} ${M_LIBS})
    set_property(GLOBAL APPEND PROPERTY KVRZ_OBJECT_LIBS kvrz_${subsys}_${sub})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  set(prog rz_${subsys}_${sub}_test)
  add_executable(${prog} ${tests})
  kv_test_program(${prog})
  target_include_directories(${prog} PRIVATE ${KV_ENGINE_INCLUDE} ${CMAKE_SOURCE_DIR}/tools/testsupport)
  target_link_libraries(${prog} PRIVATE kvrze70j_static ${M_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                                        Threads::Threads)
  target_compile_definitions(${prog} PRIVATE KV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                             KV_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" KV_TOOLS_DIR="${CMAKE_SOURCE_DIR}/tools"
                             ${M_TEST_DEFS})
  if(M_TEST_DEPENDS)
    add_dependencies(${prog} ${M_TEST_DEPENDS})
  endif()
  # The program carries the engine's resources, as the library does.
  kv_add_resources(${prog} ${CMAKE_SOURCE_DIR}/engine/kvrze70j.rc)
  kv_add_test(NAME rz_${subsys}_${sub} COMMAND ${prog})
  set_tests_properties(rz_${subsys}_${sub} PROPERTIES TIMEOUT 600)
endfunction()

# kv_pasm_library(<target> <library> <comment> <source>...): the library
# the assembler writes from the p-code texts (each names the library in its
# group statement) in the current binary directory, made by <target>.
function(kv_pasm_library target library comment)
  set(assemble)
  foreach(f ${ARGN})
    list(APPEND assemble COMMAND ${CMAKE_COMMAND} -E env KVROOT=${CMAKE_CURRENT_BINARY_DIR}/kvroot
         $<TARGET_FILE:pasm> asm ${f})
  endforeach()
  add_custom_command(OUTPUT ${library} COMMAND ${CMAKE_COMMAND} -E rm -f ${library} ${assemble}
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DEPENDS pasm kvvm70j ${ARGN}
                     COMMENT "${comment}")
  add_custom_target(${target} DEPENDS ${library})
endfunction()

# kv_pasm_program(<target> <program> <source> [<target>...]): the program
# assembled from the p-code text over the launcher at build time, with a
# platform state of its own beside it, made by <target> (part of the
# default build) after the targets named last.
function(kv_pasm_program target program source)
  add_custom_command(OUTPUT ${program}
                     COMMAND ${CMAKE_COMMAND} -E env KVROOT=${CMAKE_CURRENT_BINARY_DIR}/kvroot
                             $<TARGET_FILE:pasm> exe $<TARGET_FILE:launcher> ${program} ${source}
                     DEPENDS pasm launcher kvvm70j ${source}
                     COMMENT "Assembling ${program}")
  add_custom_target(${target} ALL DEPENDS ${program} ${ARGN})
endfunction()

# A test program that drives the OLE test servers kvtestctl.dll and
# kvtestdoc.dll: their paths, headers and build before it.
function(kv_test_uses_ole_servers prog)
  target_compile_definitions(${prog} PRIVATE KVTESTCTL_LIBRARY="${KV_TESTCTL_LIBRARY}"
                                             KVTESTDOC_LIBRARY="${KV_TESTDOC_LIBRARY}")
  target_include_directories(${prog} PRIVATE ${CMAKE_SOURCE_DIR}/tools/comtest ${CMAKE_SOURCE_DIR}/tools/testsupport)
  add_dependencies(${prog} kvtestctl kvtestdoc)
endfunction()
