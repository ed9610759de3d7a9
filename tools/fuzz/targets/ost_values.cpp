// Values read from an application-server stream: the input's first bytes
// choose the marshalling's state and the receiving items (a type code, an
// array of either kind, its shape held or declared, a by-reference
// argument, an object or a structure of a class no context resolves), the
// rest is the stream, a value a kind letter and its bytes. Every item is
// read in turn, then the arguments' null-flag trailer or the nested
// values' one when the mode is on; the session goes after each input.
// Object references on the stream are read as nil ones: a reference's
// bytes are the ORB client's to check, not the marshalling's.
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

// Type codes above the simple ones stand for class types.
constexpr uint16_t kClassCode = 0x1E;

const OstStreamOps* nil_reference_ops() {
  static const OstStreamOps ops = [] {
    OstStreamOps o = *osttest::TaggedStream::table();
    o.read_objref = [](OstStream* s, OstObjectRef** ref) {
      const int32_t status = osttest::TaggedStream::table()->read_objref(s, ref);
      *ref = nullptr;
      return status;
    };
    return o;
  }();
  return &ops;
}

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
    stream.base.ops = nil_reference_ops();
    OstValueContext m;
    m.stream = stream.stream();
    m.ctx = ctx;
    m.table = &table;
    m.null_flag_mode = state & 1;
    m.server_side = (state >> 1) & 1;
    m.inside_structure = (state >> 2) & 1;
    m.request_kind = (state & 8) ? 3 : 1;
    const bool arguments_trailer = (state & 0x10) != 0;
    const bool from_definition = m.request_kind == 3 || (m.server_side && !m.inside_structure);
    OT_DATA_NODE targets[kMaxItems];
    uint16_t* definitions[kMaxItems] = {};
    bool failed = false;
    for (size_t i = 0; i < count; i++) {
      uint16_t type = kinds[i] & 0x1F;
      uint16_t flags = 0x0D00;
      // A class type: an object (0x1E) or a structure (0x1F).
      if (type >= kClassCode) {
        flags = static_cast<uint16_t>(0x0C00 | (type == kClassCode ? 0 : OT_FLAG_AUTOINST));
        type = 0xC001;
      }
      OT_DATA_NODE& target = targets[i];
      target = OT_DATA_NODE{0, flags, type};
      if (kinds[i] & 0x20) {
        target.flags = 0x2D00;
        const bool bounded = kinds[i] & 0x40;
        if (from_definition) {
          const uint16_t grid[] = {static_cast<uint16_t>(2 | (1u << 14)), 0, 1, 0, 2, 0, 1, 0, 3, 0};
          if (bounded) ost_make_array_definition(ctx, &definitions[i], grid);
          target.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(definitions[i]));
        } else if (bounded) {
          target.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(held_grid(ctx, type)));
        }
      }
      // A by-reference argument as the server reads it.
      if (kinds[i] & 0x80) target.flags |= OT_FLAG_BYREF;
      if (ost_read_value(&m, &target, 0, nullptr)) failed = true;
    }
    if (m.null_flag_mode && arguments_trailer && !failed) {
      uint32_t flags[kMaxItems + 1] = {};
      ost_read_argument_trailer(&m, targets, static_cast<uint16_t>(count), flags);
    } else if (m.null_flag_mode) {
      ost_flush_read_list(&m);
    }
    ost_null_list_free(&m.read_list);
    // A get-property reply frees the definition its array reader was
    // given; a by-reference argument hands it on only on a server's top
    // level.
    const bool handed_on = m.server_side && !m.inside_structure;
    for (size_t i = 0; i < count; i++)
      if (m.request_kind != 3 || ((kinds[i] & 0x80) && !handed_on)) free(definitions[i]);
    for (uint32_t i = 0; i < m.record_count; i++) {
      ost_drop_record_packet(&m, m.records[i]);
      ost_free_record(&m, m.records[i]);
    }
    free(m.records);
    ob_mgr_terminate(ctx);
  }
  sh_dbg_term(trace);
  kvstg_end(pool);
  return 0;
}
