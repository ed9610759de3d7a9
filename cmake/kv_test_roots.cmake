# The setup test test_roots (kv_test_roots in kvmodule.cmake): the state
# directories of the tests named in the file NAMES, one a line, made empty
# under ROOT.
#
#   cmake -DROOT=<dir> -DNAMES=<file> -P kv_test_roots.cmake
file(REMOVE_RECURSE ${ROOT})
file(STRINGS ${NAMES} names)
foreach(name ${names})
  file(MAKE_DIRECTORY ${ROOT}/${name})
endforeach()
