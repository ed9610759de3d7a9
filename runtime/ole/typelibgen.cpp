// The type library of a user class that GenerateTypeLib writes.
#include "ole/server_local.h"

int32_t kvole_generate_type_lib(KVOLEKORVANTHEMISSESSION*, const KvTypeLibRequest&) {
  // UNFINISHED: the interface, dispatch interface and coclass of the class
  // made through CreateTypeLib and ICreateTypeInfo, and the registry file's
  // type library entries (kvole_append_typelib_entries) come next; until
  // then the step that creates the class's object answers its code.
  return -14;
}
