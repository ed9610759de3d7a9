// The runtime library's strings, from the string table of its resources
// (runtime/kvvm70j.rc). Inside kvvm70j.dll the library's own module handle
// finds them; in a program that links the module's objects the handle is
// NULL, and the program's own copy of the table answers.
#include "strtable.h"

#include "libloaderapi.h"
#include "foundation/api/rtentry.h"

namespace kvfmt {

int load_string(unsigned id, char* buf, int size) { return LoadStringA(rt_lib_instance(), id, buf, size); }

}  // namespace kvfmt
