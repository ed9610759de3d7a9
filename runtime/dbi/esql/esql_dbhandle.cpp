// DBHandle: the native handle of a transaction object's connection, as
// its driver gives it.
#include "esql_local.h"
#include "core/api/otarglist.h"

using namespace esql;

// With one argument, the kind of handle asked for (0 otherwise); 0 when the
// object has no connection, null when an argument is null.
extern "C" OBEXPORT int32_t OBAPI fnDBHandle(obThis* ctx, uint32_t argc) {
  OT_DATA_NODE self{};
  int32_t self_null = 0, kind_null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &self_null);
  const uint16_t kind = argc >= 1 ? ot_get_uintarg(ctx, &kind_null) : 0;
  OT_DATA_NODE item{0, 0x1D01, OT_LONG};
  if (!self_null && !kind_null) {
    DWORD handle = 0;
    auto* trans = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(self.value));
    if (Connection* c = trans ? resolve(ctx, trans, true) : nullptr)
      DBI_DBHandle(c->block, static_cast<short>(kind), &handle);
    item = OT_DATA_NODE{handle, 0x1D00, OT_LONG};
  }
  ot_set_return_val(ctx, &item);
  return 1;
}
