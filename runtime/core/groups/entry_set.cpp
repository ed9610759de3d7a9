// Copying, moving and deleting the entry set of a group (compiled entry,
// source entry, companion, property entry) between library files.
#include <string.h>

#include "groupio_local.h"
#include "lmi.h"
#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"

using namespace obgroupio;

namespace {

constexpr uint32_t kNameMax = 260;

typedef int(KVAPI* EntryTransfer)(KVSTG_POOL* pool, const char* entry, const char* new_name, const char* source,
                                  const char* destination);

// Derived names of an entry.
struct EntrySet {
  const char* source;  // value sub-pool
  char property[kNameMax];
  char companion[kNameMax];
  bool has_companion;
  bool missing_companion_ok;  // a user object's or window's ".bin"

  EntrySet(obThis* ctx, const char* entry)
      : source(ob_source_entry_name(ctx, entry)),
        has_companion(ob_companion_entry_name(entry, companion, sizeof companion) != 0),
        missing_companion_ok(has_companion && strcmp(strrchr(companion, '.'), ".bin") == 0) {
    if (!ob_property_entry_name(entry, property, sizeof property)) property[0] = 0;
  }
  ~EntrySet() { kvstg_fee(nullptr, const_cast<char*>(source)); }
  EntrySet(const EntrySet&) = delete;
  EntrySet& operator=(const EntrySet&) = delete;
};

// Copies or moves the set; move_property: the property entry goes along
// whatever became of the source step.
int transfer(obThis* ctx, EntryTransfer op, const char* entry, const char* from, const char* to,
             bool move_property) {
  KVSTG_POOL* pool = ob_pool(ctx);
  EntrySet set(ctx, entry);
  if (op(pool, entry, entry, from, to) != 0) return 0;
  bool ok = set.source && op(pool, set.source, set.source, from, to) == 0;
  if (ok && set.has_companion) {
    int rc = op(pool, set.companion, set.companion, from, to);
    if (set.missing_companion_ok) ok = rc == 0 || rc == LMI_E_NOTFOUND;
  }
  if (ok || move_property) op(pool, set.property, set.property, from, to);
  return ok ? 1 : 0;
}

}  // namespace

OBEXPORT int OBAPI ob_copy_entry_set(obThis* ctx, const char* entry, const char* from, const char* to) {
  return transfer(ctx, LMI_CopyEntry, entry, from, to, false);
}

OBEXPORT int OBAPI ob_move_entry_set(obThis* ctx, const char* entry, const char* from, const char* to) {
  return transfer(ctx, LMI_MoveEntry, entry, from, to, true);
}

OBEXPORT int OBAPI ob_delete_entry_set(obThis* ctx, const char* library, const char* entry) {
  if (ob_open_lib_for_write(ctx, library) != 0) return 0;
  EntrySet set(ctx, entry);
  int answer = 0;
  if (ob_lib_entry_delete(ctx, entry)) {
    bool source = set.source && ob_lib_entry_delete(ctx, set.source);
    if (source && set.has_companion) ob_lib_entry_delete(ctx, set.companion);
    ob_lib_entry_delete(ctx, set.property);
    answer = source ? 1 : 0;
  }
  ob_close_lib(ctx);
  return answer;
}
