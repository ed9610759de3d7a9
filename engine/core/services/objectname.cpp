// Generated object names, unique among the instance's objects and the
// columns of its parse context.
#include <stdio.h>

#include "core/api/rzparse.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"

namespace {

// A hash the instance does not have yet counts as holding no names.
bool taken(const RZ_INSTANCE* in, const char* name) {
  const SH_HASH* hashes[] = {in->name_hash, in->parse_context ? in->parse_context->column_hash : nullptr};
  for (const SH_HASH* h : hashes)
    if (h && shhash_search(const_cast<SH_HASH*>(h), name)) return true;
  return false;
}

}  // namespace

extern "C" char* rzGenObjectName(RZ_INSTANCE* in, RZ_OBJECT* object, uint32_t* counter) {
  uint32_t n = counter ? *counter : GetTickCount();
  if (!in->parse_context) rzInitParseContext(in);
  char name[24];
  // n has already moved on when a name is tested: from 5, with obj_5 taken, obj_6 is accepted and
  // n is 7, the next number to try.
  do snprintf(name, sizeof name, "obj_%lu", static_cast<unsigned long>(n++));
  while (taken(in, name));
  char* copy = kvstg_strdup(in->pool, name, in->sub);
  // Returning here leaves the object unnamed and the caller's counter unchanged.
  if (!copy) return nullptr;
  if (object) {
    object->name = copy;
    if (in->name_hash) shhash_insert(in->name_hash, object);
  }
  if (counter) *counter = n;
  return copy;
}
