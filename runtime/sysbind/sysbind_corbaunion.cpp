// The compiled accessors of corbaunion: the value it holds (any type,
// handed out and taken in as a copy with data of its own) and the type of
// its discriminator (an unsignedinteger). Each runs in the frame of the
// system class group.
#include <string.h>

#include "kvstg.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/otany.h"
#include "core/api/otarglist.h"
#include "core/api/otcodegen.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "shdec.h"
#include "sysbind_local.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kValueField = KV_SYSFIELD_CORBAUNION_VALUE;
constexpr uint32_t kDiscriminatorField = KV_SYSFIELD_CORBAUNION_DESCRIMINATORTYPE;
// Copies of a double or decimal that point into a body's own room; a copy
// handed to a field holds data of its own instead, which the field takes
// over.
constexpr uint16_t kRoomCopy = 0x0100;
constexpr uint16_t kHeapCopy = 0x0C00;

// The body's own room for a copied double or decimal.
struct Room {
  alignas(8) uint8_t bytes[sizeof(SH_DEC)];
};
static_assert(sizeof(SH_DEC) == 16 && sizeof(double) <= sizeof(SH_DEC), "a room holds a decimal");

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A copy of the item with data of its own: an array, and any type but a
// double or decimal, duplicated with its data; a double's or decimal's
// value copied into the room, or into a block of its own without one (a
// null double holds 0.0, a null decimal points nowhere).
OT_DATA_NODE copy_of(obThis* ctx, const OT_DATA_NODE& item, Room* room) {
  const bool number = !(item.flags & OT_FLAG_ARRAY) && (item.type == OT_DOUBLE || item.type == OT_DECIMAL);
  if (!number) {
    OT_DATA_NODE copy = item;
    ot_duplicate_any(ctx, &copy);
    return copy;
  }
  const uint16_t null = item.flags & OT_FLAG_NULL;
  const bool decimal = item.type == OT_DECIMAL;
  const uint32_t size = decimal ? sizeof(SH_DEC) : sizeof(double);
  const void* data = null ? nullptr : ot_get_valptr(ctx, &item);
  const uint16_t flags = static_cast<uint16_t>((room ? kRoomCopy : kHeapCopy) | null);
  if (decimal && !data) return OT_DATA_NODE{0, flags, OT_DECIMAL};
  void* copy = room ? room->bytes : kvstg_alc(ob_pool(ctx), size, nullptr);
  if (!copy) return OT_DATA_NODE{0, static_cast<uint16_t>(flags | OT_FLAG_NULL), item.type};
  if (data)
    memcpy(copy, data, size);
  else
    memset(copy, 0, size);
  return OT_DATA_NODE{word_of(copy), flags, item.type};
}

// A packet for a field of the object: the value assigned through it, then
// the packet released.
template <typename Assign>
void assign_field(obThis* ctx, OB_OBJECT* inst, uint32_t field, Assign assign) {
  OT_DATA_NODE packet_item{};
  OT_REFPAK* packet = ob_instance_fldupdate_refpkt(ctx, &packet_item, inst, field);
  if (packet) assign(packet);
  ot_release_refpak(ctx, packet);
}

int32_t get_value(obThis* ctx, void*) {
  OB_OBJECT* inst = nullptr;
  if (const int32_t found = sysbind_current_object(ctx, &inst); found != 1) return found == 0 ? 0 : 1;
  Room room;
  OT_DATA_NODE copy{0, OT_FLAG_NULL, OT_ANY};
  {
    SysbindHeld held(ctx, inst, __LINE__);
    if (const OT_DATA_NODE* value = ob_instance_lv(ctx, inst, kValueField)) copy = copy_of(ctx, *value, &room);
  }
  // A double or decimal moves into the return slot's own room.
  ot_set_return_val(ctx, &copy);
  return 1;
}

int32_t set_value(obThis* ctx, void*) {
  OT_DATA_NODE* arg = ot_get_next_evaled_arg_no_convert(ctx);
  otcg_add_object_argument_reference(ctx, arg);
  OB_OBJECT* inst = nullptr;
  const int32_t found = sysbind_current_object(ctx, &inst);
  if (found == 1 && arg) {
    OT_DATA_NODE copy = copy_of(ctx, *arg, nullptr);
    assign_field(ctx, inst, kValueField, [&](OT_REFPAK* packet) { ot_assign_ref_any(ctx, packet, &copy, OT_ANY); });
    ot_no_return_val(ctx);
  }
  if (arg) ot_free_out_node(ctx, arg);
  return found == 0 ? 0 : 1;
}

int32_t get_discriminator_type(obThis* ctx, void*) {
  OB_OBJECT* inst = nullptr;
  if (const int32_t found = sysbind_current_object(ctx, &inst); found != 1) return found == 0 ? 0 : 1;
  OT_DATA_NODE answer{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_U16), OT_UINT};
  {
    SysbindHeld held(ctx, inst, __LINE__);
    if (const OT_DATA_NODE* type = ob_instance_lv(ctx, inst, kDiscriminatorField))
      answer = OT_DATA_NODE{type->value & 0xFFFFu,
                            static_cast<uint16_t>(OT_WITH_STYLE(type->flags & OT_FLAG_NULL, OT_STYLE_U16)), OT_UINT};
  }
  ot_set_return_val(ctx, &answer);
  return 1;
}

int32_t set_discriminator_type(obThis* ctx, void*) {
  OB_OBJECT* inst = nullptr;
  if (const int32_t found = sysbind_current_object(ctx, &inst); found != 1) return found == 0 ? 0 : 1;
  const OT_DATA_NODE* arg = ot_get_next_evaled_arg_no_convert(ctx);
  const uint16_t value = arg ? static_cast<uint16_t>(arg->value) : 0;
  const int null = !arg || (arg->flags & OT_FLAG_NULL);
  assign_field(ctx, inst, kDiscriminatorField,
               [&](OT_REFPAK* packet) { ot_assign_ref_uint(ctx, packet, value, null); });
  ot_no_return_val(ctx);
  return 1;
}

int32_t in_frame(obThis* ctx, int32_t (*body)(obThis*, void*)) {
  return sysbind_frame(ctx, &sysbind_index__typedef, body, nullptr);
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI corbaunion_getvalue(obThis* ctx, uint32_t) { return in_frame(ctx, get_value); }
KVEXPORT int32_t KVAPI corbaunion_setvalue(obThis* ctx, uint32_t) { return in_frame(ctx, set_value); }
KVEXPORT int32_t KVAPI corbaunion_getdescrimatortype(obThis* ctx, uint32_t) {
  return in_frame(ctx, get_discriminator_type);
}
KVEXPORT int32_t KVAPI corbaunion_setdescriminatortype(obThis* ctx, uint32_t) {
  return in_frame(ctx, set_discriminator_type);
}

}  // extern "C"
