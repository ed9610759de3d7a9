// Definition lookups by name in a session.
#include "devsupport/api/obreflect.h"

extern "C" {

// UNFINISHED: the class, type and global-function lookups wait on the
// class, type and script definitions they make; until those land every
// name is not found.
int32_t KVAPI OBFindClassDefinition(obThis*, void*, const char*, void** out) {
  if (out) *out = nullptr;
  return OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI OBFindTypeDefinition(obThis*, void*, const char*, void** out) {
  if (out) *out = nullptr;
  return OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI OBFindScriptDefinition(obThis*, void*, const char*, void** out) {
  if (out) *out = nullptr;
  return OB_E_DEF_NOT_FOUND;
}

}  // extern "C"
