// Values read from an application-server stream: the input's first bytes
// choose the marshalling's state and the receiving items (a type code, an
// array of either kind, its shape held or declared), the rest is the
// stream, a value a kind letter and its bytes. Every item is read in turn,
// then the null-flag trailer when the mode is on; the session goes after
// each input.
#include "../fuzz_target.h"
#include "../../testsupport/ost_tagged_stream.h"
#include "core/api/obarray.h"
#include "core/api/obmgr.h"
#include "dob/api/ostvalues.h"
#include "kvstg.h"
#include "ost_local.h"
#include "shdbg.h"

namespace {

constexpr size_t kMaxItems = 8;

// A bounded array [1 TO 2, 1 TO 3] of the type, as a client's item holds it.
OB_NARRAY* held_grid(obThis* ctx, uint16_t type) {
  const OB_ARRAY_DIM bounds[] = {{1, 2}, {1, 3}};
  return ob_narray_create_static(ctx, ctx->lvalue_subpool, 6, OB_HNDL(OB_NO_GROUP, type), 8, 2, bounds, 0x0D00, 0,
                                 1, nullptr);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t state = data[0];
  const size_t count = data[1] % (kMaxItems + 1);
  if (size < 2 + count) return 0;
  const uint8_t* kinds = data + 2;
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  if (ctx) {
    OST_CLIENT_TABLE table{};
    table.mode = OST_BIND_LINKED;
    ost_bind_client_table_from(&table, nullptr);
    osttest::TaggedStream stream(data + 2 + count, size - 2 - count);
    OstValueContext m;
    m.stream = stream.stream();
    m.ctx = ctx;
    m.table = &table;
    m.null_flag_mode = state & 1;
    m.server_side = (state >> 1) & 1;
    m.inside_structure = (state >> 2) & 1;
    m.request_kind = (state & 8) ? 3 : 1;
    const bool from_definition = m.request_kind == 3 || (m.server_side && !m.inside_structure);
    for (size_t i = 0; i < count; i++) {
      const uint16_t type = kinds[i] & 0x1F;
      OT_DATA_NODE target{0, 0x0D00, type};
      uint16_t* definition = nullptr;
      if (kinds[i] & 0x20) {
        target.flags = 0x2D00;
        const bool bounded = kinds[i] & 0x40;
        if (from_definition) {
          const uint16_t grid[] = {static_cast<uint16_t>(2 | (1u << 14)), 0, 1, 0, 2, 0, 1, 0, 3, 0};
          if (bounded) ost_make_array_definition(ctx, &definition, grid);
          target.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(definition));
        } else if (bounded) {
          target.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(held_grid(ctx, type)));
        }
      }
      ost_read_value(&m, &target, 0, nullptr);
      // A get-property reply frees the definition it was given.
      if (m.request_kind != 3) free(definition);
    }
    if (m.null_flag_mode) ost_flush_read_list(&m);
    ost_null_list_free(&m.read_list);
    ob_mgr_terminate(ctx);
  }
  sh_dbg_term(trace);
  kvstg_end(pool);
  return 0;
}
