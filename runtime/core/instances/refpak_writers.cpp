// The writers through a reference packet. A variable packet (kind 0) and an
// element packet (kind 2) write into the item the packet leads to as the
// lvalue writers do; a field packet (kind 1) hands a value item to the
// instance's set-field operation, so that the instance's own rules for its
// fields apply. After a field or element write the packet's update
// notification runs (the window layer keeps a control in step with it).
#include <string.h>

#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "refpak_local.h"
#include "core/api/rtloop.h"
#include "shdec.h"

using namespace refpak;

namespace {

// Flag words of the value items handed to the set-field operation.
constexpr uint16_t kFlags16 = RT_FLAGS_WORD16;
constexpr uint16_t kFlagsEnum = 0x0502u;
constexpr uint16_t kFlags32 = RT_FLAGS_WORD32;
constexpr uint16_t kFlagsReal = 0x0900u;
constexpr uint16_t kFlagsHeap = 0x0D00u;

OB_OBJECT* instance_of(const OT_REFPAK* packet) { return static_cast<OB_OBJECT*>(packet->instance); }

int32_t notify(obThis* ctx, const OT_REFPAK* packet) {
  return packet->update ? packet->update(ctx, packet->instance, packet->field, packet->index) : 1;
}

// One write: the item handed to the set-field operation of a field packet
// (its data handed over with it), the block the write consumes in the other
// kinds (freed when there is no target), and the store into the target item
// of the other kinds.
template <typename Store>
int write(obThis* ctx, OT_REFPAK* packet, OT_DATA_NODE item, void* consumed, Store store) {
  if (packet && packet->kind == OT_REFPAK_FIELD)
    return ob_set_field_handing_over(ctx, instance_of(packet), packet->field, &item) == 0 ? notify(ctx, packet) : 0;
  OT_DATA_NODE* target = ot_refpak_target(ctx, packet);
  if (!target) {
    if (consumed) kvstg_fee(ctx->pool, consumed);
    return 0;
  }
  if (!store(target)) return 0;
  return packet->kind == OT_REFPAK_VARIABLE ? 1 : notify(ctx, packet);
}

// A value held in the value word (masked); the target's other flags stay.
int write_word(obThis* ctx, OT_REFPAK* packet, uint32_t value, int null, uint16_t flags, uint16_t type,
               uint32_t mask) {
  const bool is_null = null != 0;
  return write(ctx, packet, OT_DATA_NODE{value & mask, with_null(flags, is_null), type}, nullptr,
               [&](OT_DATA_NODE* target) {
                 target->value = value & mask;
                 target->flags = with_null(target->flags, is_null);
                 return 1;
               });
}

// A text or date-time record the target takes over.
int write_block(obThis* ctx, OT_REFPAK* packet, void* block, int null, uint16_t type) {
  const bool is_null = null != 0;
  return write(ctx, packet, OT_DATA_NODE{word_of(block), with_null(kFlagsHeap, is_null), type}, block,
               [&](OT_DATA_NODE* target) {
                 adopt_block(ctx, target, block, is_null);
                 return 1;
               });
}

}  // namespace

extern "C" {

OBEXPORT OT_DATA_NODE* OBAPI ot_refpak_target(obThis* ctx, const OT_REFPAK* packet) {
  if (!packet) return nullptr;
  switch (packet->kind) {
    case OT_REFPAK_VARIABLE:
      return packet->item;
    case OT_REFPAK_FIELD:
      return ot_get_field_lv(ctx, instance_of(packet), packet->field);
    case OT_REFPAK_ITEM:
      return ot_get_field_item_lv(ctx, instance_of(packet), packet->field, packet->index);
    default:
      return nullptr;
  }
}

OBEXPORT int OBAPI ot_assign_ref_int(obThis* ctx, OT_REFPAK* packet, int16_t value, int null) {
  return write_word(ctx, packet, static_cast<uint16_t>(value), null, kFlags16, OT_INTEGER, 0xFFFFu);
}

OBEXPORT int OBAPI ot_assign_ref_uint(obThis* ctx, OT_REFPAK* packet, uint16_t value, int null) {
  return write_word(ctx, packet, value, null, kFlags16, OT_UINT, 0xFFFFu);
}

OBEXPORT int OBAPI ot_assign_ref_bool(obThis* ctx, OT_REFPAK* packet, int16_t value, int null) {
  return write_word(ctx, packet, static_cast<uint16_t>(value), null, kFlags16, OT_BOOLEAN, 0xFFFFu);
}

OBEXPORT int OBAPI ot_assign_ref_char(obThis* ctx, OT_REFPAK* packet, uint16_t value, int null) {
  return write_word(ctx, packet, value, null, kFlags16, OT_CHARACTER, 0xFFu);
}

OBEXPORT int OBAPI ot_assign_ref_enum(obThis* ctx, OT_REFPAK* packet, uint16_t value, int null, uint16_t type) {
  return write_word(ctx, packet, value, null, kFlagsEnum, type, 0xFFFFu);
}

OBEXPORT int OBAPI ot_assign_ref_long(obThis* ctx, OT_REFPAK* packet, int32_t value, int null) {
  return write_word(ctx, packet, static_cast<uint32_t>(value), null, kFlags32, OT_LONG, 0xFFFFFFFFu);
}

OBEXPORT int OBAPI ot_assign_ref_ulong(obThis* ctx, OT_REFPAK* packet, uint32_t value, int null) {
  return write_word(ctx, packet, value, null, kFlags32, OT_ULONG, 0xFFFFFFFFu);
}

OBEXPORT int OBAPI ot_assign_ref_float(obThis* ctx, OT_REFPAK* packet, float value, int null) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  return write_word(ctx, packet, bits, null, kFlagsReal, OT_REAL, 0xFFFFFFFFu);
}

OBEXPORT int OBAPI ot_assign_ref_double(obThis* ctx, OT_REFPAK* packet, double value, int null) {
  void* block = nullptr;
  if (packet && packet->kind == OT_REFPAK_FIELD) {
    block = ob_alloc_double(ctx);
    if (!block) return 0;
    memcpy(block, &value, sizeof value);
  }
  return write(ctx, packet, OT_DATA_NODE{word_of(block), with_null(kFlagsHeap, null != 0), OT_DOUBLE}, block,
               [&](OT_DATA_NODE* target) { return ot_assign_lvalue_double(ctx, target, value, null); });
}

OBEXPORT int OBAPI ot_assign_ref_dec(obThis* ctx, OT_REFPAK* packet, const SH_DEC* value, int null) {
  const bool is_null = null != 0 || !value;
  // The caller keeps its decimal: a field takes a copy.
  void* copy = nullptr;
  if (packet && packet->kind == OT_REFPAK_FIELD && !is_null) {
    copy = ob_dup_dec(ctx, value);
    if (!copy) return 0;
  }
  return write(ctx, packet, OT_DATA_NODE{word_of(copy), with_null(kFlagsHeap, is_null), OT_DECIMAL}, nullptr,
               [&](OT_DATA_NODE* target) { return ot_assign_lvalue_dec(ctx, target, value, is_null); });
}

OBEXPORT int OBAPI ot_assign_ref_string(obThis* ctx, OT_REFPAK* packet, char* value, int null) {
  return write_block(ctx, packet, value, null, OT_STRING);
}

OBEXPORT int OBAPI ot_assign_ref_time(obThis* ctx, OT_REFPAK* packet, void* value, int null) {
  return write_block(ctx, packet, value, null, OT_TIME);
}

OBEXPORT int OBAPI ot_assign_ref_date(obThis* ctx, OT_REFPAK* packet, void* value, int null) {
  return write_block(ctx, packet, value, null, OT_DATE);
}

OBEXPORT int OBAPI ot_assign_ref_datetime(obThis* ctx, OT_REFPAK* packet, void* value, int null) {
  return write_block(ctx, packet, value, null, OT_DATETIME);
}

OBEXPORT int OBAPI ot_assign_ref_blob(obThis* ctx, OT_REFPAK* packet, void* value, int null) {
  return write(ctx, packet, OT_DATA_NODE{word_of(value), with_null(kFlagsHeap, null != 0), OT_BLOB}, value,
               [&](OT_DATA_NODE* target) { return ot_assign_lvalue_blob(ctx, target, value, null); });
}

OBEXPORT int OBAPI ot_assign_ref_obinst(obThis* ctx, OT_REFPAK* packet, OB_OBJECT* value, int null,
                                        uint16_t type) {
  if (!packet) return 0;
  if (packet->kind != OT_REFPAK_FIELD) {
    return write(ctx, packet, OT_DATA_NODE{}, nullptr, [&](OT_DATA_NODE* target) {
      return ot_assign_lvalue_obinst_checked(ctx, target, value, null, packet->group_id);
    });
  }
  if (!null && value) {
    if (!obinst_conforms(ctx, value, packet->group_id, packet->type))
      return ot_check_obinst_assignable(ctx, value, packet->group_id, packet->type);
    if (autoinstantiated(ctx, packet->group_id, packet->type)) {
      value = ob_copy_rtinst(ctx, value);
      if (!value) return 0;
    }
  }
  return write(ctx, packet, OT_DATA_NODE{word_of(value), with_null(kFlagsHeap, null != 0), type}, nullptr,
               [](OT_DATA_NODE*) { return 1; });
}

OBEXPORT int OBAPI ot_assign_ref_array(obThis* ctx, OT_REFPAK* packet, OB_NARRAY* value, int null) {
  OT_DATA_NODE item{word_of(value), with_null(kFlagsHeap | OT_FLAG_ARRAY, null != 0), static_cast<uint16_t>(packet ? packet->type : 0)};
  if (null && value) {  // a NULL array holds no descriptor
    drop_value(ctx, &item);
    value = nullptr;
  }
  // A field keeps a copy of its own; the array handed over goes.
  return write(ctx, packet, item, nullptr, [&](OT_DATA_NODE* target) {
    return ot_assign_lvalue_array(ctx, target, value, 0);
  });
}

OBEXPORT int OBAPI ot_assign_ref_any(obThis* ctx, OT_REFPAK* packet, OT_DATA_NODE* source, uint16_t declared) {
  // The set-field operation keeps the data handed over, or a copy of it
  // (then the data handed over goes).
  return write(ctx, packet, *source, nullptr,
               [&](OT_DATA_NODE* target) { return ot_assign_lvalue_any(ctx, target, source, declared); });
}

}  // extern "C"
