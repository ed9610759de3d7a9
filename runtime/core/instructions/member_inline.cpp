// Field access in place for the fast copy of the loop (rtdot.h): the dot
// instructions' common case without the handlers' pops, holds and pushes,
// and the stores through field packets without the writers' items.
//
// A field lvalue of a long or double field goes without a packet (rtdot.h),
// and a dot after the push of an object and of a member record takes the
// field from the site that keeps what it found there for the instance's
// class (otpacketstore.h): "o.f = o.f * c + d" through another instance
// costs 431 machine instructions an iteration for a double field (486
// with the member record resolved on every dot, 571 with a packet), 423
// for a long one (475) and 388 for the running instance's long field
// (426); a local costs 230. A site kept for the instance alone instead of
// its class cost 21 less there, and 90 more a dot where one place of the
// code works on many instances by turns. Tried and backed out before the
// sites: the second dot of "o.f = o.f ..." taking the field of the lvalue
// that waits below it (+16 to +22: the loop's dots share their code, which
// then spills more); the lvalue's dot carrying out the read too when the
// same object's push, the same record's push and a dot follow it (+21 to
// +27 before it ever fires: each "member" operand of the assembled code
// is a record of its own, so the offsets never match); the lvalue made out
// of line (the other programs back by 4, the field programs 20 worse).
#include <stddef.h>
#include <string.h>

#include "push_shapes.h"
#include "member_local.h"
#include "core/api/obgeneration.h"
#include "core/api/obgroup.h"
#include "core/api/obref.h"
#include "otpacketstore.h"
#include "core/api/otrefpak.h"
#include "core/api/rtloop.h"
#include "rtdot.h"
#include "core/api/smopcode.h"

using namespace member;

namespace {

// W1 of SM_DOT_LV: no packet, or one without update notification.
constexpr uint16_t kNoPacket = 0;
constexpr uint16_t kPlainPacket = 1;

// The field a dot resolves without its handler: the local instance and the
// field index.
struct Resolved {
  OB_OBJECT_LOCAL* inst;
  uint32_t field;
  // The id of the group of the instance's class, read only where it is
  // used: a field packet keeps it for a class-typed field only.
  uint16_t group_id() const {
    const OB_RUNTIME_CLASS* rc = inst->runtime_class;
    return rc && rc->group ? rc->group->group_id : OB_NO_GROUP;
  }
};

// The field of the object that the member record at the constant offset
// names, resolved as the dot's start resolves it when it raises nothing and
// the record's index stands as it is; false in every other case.
inline __attribute__((always_inline)) bool resolve_field(obThis* ctx, OB_OBJECT* object, uint32_t record_offset,
                                                         Resolved* out) {
  const MemberRecord* record = member_record(ctx, record_offset);
  if (!record || (ctx->group_validation && record->name != kConfirmed)) return false;
  if (!held_without_access(ctx, object)) return false;
  *out = Resolved{object->local, record->index};
  return true;
}

// The object node and member-record node under top resolved (resolve_field).
inline __attribute__((always_inline)) bool resolve(obThis* ctx, const OT_STACK_NODE* top, Resolved* out) {
  const OT_STACK_NODE& object = top[-2];
  const OT_STACK_NODE& record_node = top[-1];
  if (!object.item.value || is_null(object.item) || is_null(record_node.item)) return false;
  return resolve_field(ctx, instance_of(object.item.value), record_node.item.value, out);
}

// The field's value shared in the node: the node after it, or null.
inline __attribute__((always_inline)) OT_STACK_NODE* put_field(const Resolved& r, OT_STACK_NODE* node) {
  const OT_DATA_NODE* field = r.inst->field_item(r.field);
  if (!field) return nullptr;
  rt_set_shared_node(node, field, r.group_id());
  return node + 1;
}

// A field lvalue without a packet (rtdot.h) in a stack node: this flag
// word, a passing form that no other value has and whose storage style
// keeps no data outside the node; the field's type word; the local
// instance in the value word; in the room the session's count of
// destroyed instances when it was made and what its store in place needs,
// found when it was made: the field's item, the word mask of a long
// field's declared type and the group of the instance's class, which a
// store marks changed. Nothing runs between the two that could change
// them. It holds nothing, so that it needs no release.
constexpr uint16_t kFieldLvalueFlags = 0x0040;
struct FieldLvalue {
  uint32_t destroyed;
  uint32_t item;
  uint32_t mask;
  uint32_t group;
};
static_assert(sizeof(FieldLvalue) <= sizeof(OT_STACK_NODE::room), "a field lvalue in the node's room");

inline bool is_field_lvalue(const OT_STACK_NODE& node) { return node.item.flags == kFieldLvalueFlags; }
inline OB_OBJECT_LOCAL* lvalue_instance(const OT_STACK_NODE& node) {
  return reinterpret_cast<OB_OBJECT_LOCAL*>(static_cast<uintptr_t>(node.item.value));
}
// One word of it.
inline uint32_t lvalue_word(const OT_STACK_NODE& node, size_t offset) {
  uint32_t word;
  memcpy(&word, node.room + offset, sizeof word);
  return word;
}
inline void set_lvalue_word(OT_STACK_NODE* node, size_t offset, uint32_t word) {
  memcpy(node->room + offset, &word, sizeof word);
}

// The word mask of a field lvalue without a packet of the item, field
// index of the instance: that of a long field's declared type; 1 for a
// double field declared double that holds a block of its own and is not
// NULL, whose store writes into the block. 0 for any other field, whose
// lvalue is a packet.
inline uint32_t lvalue_mask(const OB_OBJECT_LOCAL* inst, uint32_t index, const OT_DATA_NODE* item) {
  if (item->type == OT_LONG) {
    return item->flags & OT_FLAG_ARRAY ? 0 : ob_word_mask(ob_declared_field_type(inst->runtime_class, item, index));
  }
  constexpr uint32_t kTold = OT_FLAG_NULL | OT_FLAG_ARRAY | OT_STYLE_MASK;
  return item->type == OT_DOUBLE && (item->flags & kTold) == OT_STYLE_HEAP << OT_STYLE_SHIFT && item->value &&
         ob_declared_field_type(inst->runtime_class, item, index) == OT_DOUBLE;
}

// The field lvalue without a packet of the item of the instance, with the
// mask and the class's group it keeps, in the node, which waits for its
// store from now on. words: the item's flag and type words.
inline __attribute__((always_inline)) void write_field_lvalue(OT_PACKET_STORE* store, OB_OBJECT_LOCAL* inst,
                                                              const OT_DATA_NODE* item, uint32_t words,
                                                              uint32_t mask, const OB_GROUP* group,
                                                              OT_STACK_NODE* node) {
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  // The flag word and the type word in one store.
  static_assert(offsetof(OT_DATA_NODE, type) == offsetof(OT_DATA_NODE, flags) + 2, "type word after the flags");
  const uint32_t flags_type = kFieldLvalueFlags | (words & 0xFFFF0000u);
  memcpy(&node->item.flags, &flags_type, sizeof flags_type);
  // Word by word: a record built on the processor's stack first would
  // be copied through it.
  set_lvalue_word(node, offsetof(FieldLvalue, destroyed), store->destroyed);
  set_lvalue_word(node, offsetof(FieldLvalue, item), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item)));
  set_lvalue_word(node, offsetof(FieldLvalue, mask), mask);
  set_lvalue_word(node, offsetof(FieldLvalue, group), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(group)));
  node->group = OB_NO_GROUP;
  store->field_lvalue = node;
}

// The item's flag and type words as one.
inline uint32_t item_words(const OT_DATA_NODE* item) {
  uint32_t words;
  memcpy(&words, &item->flags, sizeof words);
  return words;
}

// The packet of the field of the instance in the node: the node after it,
// or null without memory.
inline __attribute__((always_inline)) OT_STACK_NODE* put_field_packet(obThis* ctx, OB_OBJECT_LOCAL* inst,
                                                                      uint32_t field, const OT_DATA_NODE* item,
                                                                      uint16_t group_id, OT_STACK_NODE* node) {
  OT_REFPAK* packet = ot_packet_of_field(ctx, OT_REFPAK_FIELD, group_id, inst, field, item);
  if (!packet) return nullptr;
  rt_set_refpak_node(node, packet);
  return node + 1;
}

// The field's lvalue of the mode in the node: nothing for no packet; for a
// plain one a field lvalue without a packet when the field may have one
// and none waits, else the field's packet. The node after the result, or
// null. The class's group is looked up only for a packet that keeps it.
inline __attribute__((always_inline)) OT_STACK_NODE* put_field_lvalue(obThis* ctx, uint16_t mode, const Resolved& r,
                                                                      OT_STACK_NODE* node) {
  if (mode == kNoPacket) return node;
  const OT_DATA_NODE* item = r.inst->field_item(r.field);
  if (!item) return nullptr;
  OT_PACKET_STORE* store = ot_packet_store(ctx);
  if (store && !store->field_lvalue) {
    if (const uint32_t mask = lvalue_mask(r.inst, r.field, item)) {
      const OB_RUNTIME_CLASS* rc = r.inst->runtime_class;
      write_field_lvalue(store, r.inst, item, item_words(item), mask, rc ? rc->group : nullptr, node);
      return node + 1;
    }
  }
  return put_field_packet(ctx, r.inst, r.field, item, ot_packet_keeps_group(item->type) ? r.group_id() : OB_NO_GROUP,
                          node);
}

// The flag word of the field item's value as an inline double, as the
// double dot's push leaves it: a field held in a block of its own, or NULL
// (0.0); 0 for a field of another form (a constant of the group's pool,
// say), which the dot's handler reads.
inline uint16_t double_flags(const OT_DATA_NODE* field) {
  if (field->type != OT_DOUBLE || (field->flags & OT_FLAG_ARRAY)) return 0;
  const bool null = (field->flags & OT_FLAG_NULL) != 0;
  if (!null && OT_STYLE(field->flags) != OT_STYLE_HEAP) return 0;
  return static_cast<uint16_t>(RT_FLAGS_INROOM | (null ? OT_FLAG_NULL : 0));
}

// The value of the field item of the double flags (double_flags, not 0)
// as an inline double in the node: the node after it.
inline __attribute__((always_inline)) OT_STACK_NODE* put_double_value(const OT_DATA_NODE* field, uint16_t flags,
                                                                      OT_STACK_NODE* node) {
  double value = 0.0;
  if (!(flags & OT_FLAG_NULL) && field->value)
    memcpy(&value, reinterpret_cast<const void*>(static_cast<uintptr_t>(field->value)), sizeof value);
  rt_node_set_double(node, value);
  const uint32_t flags_type = flags | static_cast<uint32_t>(OT_DOUBLE) << 16;
  memcpy(&node->item.flags, &flags_type, sizeof flags_type);
  return node + 1;
}

// The field's value as an inline double in the node, as the double dot's
// push leaves it; the node after it, or null for a field of another form.
inline __attribute__((always_inline)) OT_STACK_NODE* put_field_double(const Resolved& r, OT_STACK_NODE* node) {
  const OT_DATA_NODE* field = r.inst->field_item(r.field);
  const uint16_t flags = field ? double_flags(field) : 0;
  return flags ? put_double_value(field, flags, node) : nullptr;
}

// The site that keeps the field a dot finds after the push of the member
// record at record_push: its address gives the index.
inline OT_FIELD_SITE* site_of(OT_PACKET_STORE* store, const uint16_t* record_push) {
  constexpr uintptr_t kIndexBytes = (OT_FIELD_SITES - 1) * sizeof(OT_FIELD_SITE);
  const uintptr_t at = reinterpret_cast<uintptr_t>(record_push);
  static_assert(sizeof(OT_FIELD_SITE) == 2u << 4, "a code word's index times the site's size is a shift by 4");
  return reinterpret_cast<OT_FIELD_SITE*>(reinterpret_cast<char*>(store->sites) + ((at << 4) & kIndexBytes));
}

// The field of an instance that a dot found through its site: the site
// and the instance's field item.
struct SiteField {
  const OT_FIELD_SITE* site;
  OT_DATA_NODE* item;
};

// The field of the object that the member record at record_push names,
// found as resolve_field finds it and kept at its site for the instance's
// class; no site where resolve_field refuses or the instance has no such
// field item. A call of its own: it runs once for each site and class.
__attribute__((noinline)) SiteField keep_field(obThis* ctx, OT_PACKET_STORE* store, OB_OBJECT* object,
                                               const uint16_t* record_push) {
  // Read before the look-up: a change during it leaves the site stale.
  const uint32_t generation = obgroup::generation_now();
  Resolved r;
  if (!resolve_field(ctx, object, record_push[1] | (static_cast<uint32_t>(record_push[2]) << 16), &r))
    return SiteField{nullptr, nullptr};
  OT_DATA_NODE* item = r.inst->field_item(r.field);
  if (!item) return SiteField{nullptr, nullptr};
  const OB_RUNTIME_CLASS* rc = r.inst->runtime_class;
  OB_GROUP* group = rc ? rc->group : nullptr;
  OT_FIELD_SITE* site = site_of(store, record_push);
  *site = OT_FIELD_SITE{record_push,
                        rc,
                        generation,
                        item_words(item),
                        lvalue_mask(r.inst, r.field, item),
                        group,
                        r.field,
                        static_cast<uint16_t>(group ? group->group_id : OB_NO_GROUP),
                        double_flags(item)};
  return SiteField{site, item};
}

// The field of the object that the member record at record_push names, as
// resolve_field finds it, from its site while the site keeps it for the
// instance's class under the group generation as it stands, the field
// lies within the instance's image and its item's flag and type words are
// those the site found, and the instance is held as resolve_field asks;
// else found and kept again. No site where resolve_field refuses.
inline __attribute__((always_inline)) SiteField field_at(obThis* ctx, OT_PACKET_STORE* store, OB_OBJECT* object,
                                                         const uint16_t* record_push) {
  const OT_FIELD_SITE* site = site_of(store, record_push);
  OB_OBJECT_LOCAL* inst = object->local;
  if (site->site == record_push && inst && inst->runtime_class == site->rc &&
      site->generation == obgroup::generation_now() && site->field < inst->field_count) {
    OT_DATA_NODE* item = inst->fields + site->field;
    if (item_words(item) == site->words) {
      // Its holders first: the running instance has some too, mostly.
      if (ob_inst_is_held(object) || object == ctx->curr_rtinst) return SiteField{site, item};
      return SiteField{nullptr, nullptr};
    }
  }
  return keep_field(ctx, store, object, record_push);
}

// The instance a store through the field packet under the value node writes
// to, for a packet of the store's modes (W1) to a field that was of the
// type when the packet was built, without update notification; null
// otherwise, or when the packet's release after the store (mode 2) would
// be the one that lets go of the instance.
inline __attribute__((always_inline)) OB_OBJECT_LOCAL* store_target(obThis* ctx, uint16_t mode, uint16_t type,
                                                                    const OT_REFPAK* packet) {
  if (mode != RT_ACCESS_REFPAK && mode != RT_ACCESS_REFPAK_RELEASE) return nullptr;
  if (!packet || packet->kind != OT_REFPAK_FIELD || packet->update || packet->type != type ||
      (packet->flags & OT_FLAG_ARRAY))
    return nullptr;
  auto* instance = static_cast<OB_OBJECT*>(packet->instance);
  OB_OBJECT_LOCAL* inst = instance ? instance->local : nullptr;
  if (!inst) return nullptr;
  const bool other_holder = inst == ctx->curr_rtinst || inst->references || inst->packets != packet || packet->next;
  return mode == RT_ACCESS_REFPAK_RELEASE && !other_holder ? nullptr : inst;
}

// After a store through the packet: released when the mode says so; the
// new top.
inline __attribute__((always_inline)) OT_STACK_NODE* finish_store(obThis* ctx, uint16_t mode, OT_REFPAK* packet,
                                                                  OT_STACK_NODE* top) {
  if (mode == RT_ACCESS_REFPAK_RELEASE) ot_release_field_refpak_held(ctx, packet);
  return top - 2;
}

// The field item a store of the type through a field lvalue without a
// packet writes to: that of the lvalue that waits, made under the
// session's count of destroyed instances as it stands (its instance lives,
// and nothing else has run since it was made), for a field of the type,
// with the lvalue let go after the store (mode 2). False otherwise: the
// store goes to its handler, before which the loop makes the lvalue a
// packet. After the store, done() marks the class's group changed and
// tells that none waits any more.
struct LvalueTarget {
  OT_DATA_NODE* item;
  uint32_t mask;
  const OT_STACK_NODE* node;
  OT_PACKET_STORE* store;
  void done() const {
    if (auto* group = reinterpret_cast<OB_GROUP*>(lvalue_word(*node, offsetof(FieldLvalue, group))))
      group->changed = 1;
    store->field_lvalue = nullptr;
  }
};
inline __attribute__((always_inline)) bool lvalue_target(obThis* ctx, uint16_t mode, uint16_t type,
                                                         const OT_STACK_NODE& node, LvalueTarget* out) {
  // The flag and type words in one compare.
  if (mode != RT_ACCESS_REFPAK_RELEASE || item_words(&node.item) != (kFieldLvalueFlags | uint32_t{type} << 16))
    return false;
  OT_PACKET_STORE* store = ot_packet_store(ctx);
  if (!store || store->field_lvalue != &node || lvalue_word(node, offsetof(FieldLvalue, destroyed)) != store->destroyed)
    return false;
  *out = LvalueTarget{reinterpret_cast<OT_DATA_NODE*>(lvalue_word(node, offsetof(FieldLvalue, item))),
                      lvalue_word(node, offsetof(FieldLvalue, mask)), &node, store};
  return true;
}

// The long value node's word and NULL bit stored into the instance's
// field; false, with nothing changed, where the set-field operation
// refuses.
inline __attribute__((always_inline)) bool store_long(OB_OBJECT_LOCAL* inst, uint32_t field,
                                                      const OT_STACK_NODE& value) {
  const uint16_t null = value.item.flags & OT_FLAG_NULL;
  if (!null && inst->set_word_field(field, value.item.value)) return true;
  const OT_DATA_NODE item{value.item.value, static_cast<uint16_t>(RT_FLAGS_WORD32 | null), OT_LONG};
  return inst->set_field(field, &item) == 0;
}

// The set-field operation would free the field's block and give it a new
// one with the value: the double of the value node's room goes into the
// block the field has, of a field declared double; false, with nothing
// changed, for another field.
inline __attribute__((always_inline)) bool store_double(OB_OBJECT_LOCAL* inst, uint32_t index,
                                                        const OT_STACK_NODE& value) {
  OT_DATA_NODE* field = inst->field_item(index);
  constexpr uint32_t kTold = OT_FLAG_NULL | OT_FLAG_ARRAY | OT_STYLE_MASK;
  if (!field || field->type != OT_DOUBLE || (field->flags & kTold) != OT_STYLE_HEAP << OT_STYLE_SHIFT ||
      !field->value || ob_declared_field_type(inst->runtime_class, field, index) != OT_DOUBLE)
    return false;
  memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(field->value)), value.room, sizeof(double));
  if (inst->runtime_class && inst->runtime_class->group) inst->runtime_class->group->changed = 1;
  return true;
}

// The push of an object, then of a member record at record_push and SM_DOT
// or SM_DOT_LV (rt_object_dot_in_place), through the field its site keeps.
inline __attribute__((always_inline)) OT_STACK_NODE* object_dot(obThis* ctx, OB_OBJECT* object,
                                                                const uint16_t* record_push, OT_STACK_NODE* top) {
  const uint16_t* dot = record_push + 3;
  const uint16_t mode = dot[1];
  OT_PACKET_STORE* store = ot_packet_store(ctx);
  if (!object || !store || (dot[0] == SM_DOT_LV && mode != kNoPacket && mode != kPlainPacket)) return nullptr;
  const SiteField found = field_at(ctx, store, object, record_push);
  const OT_FIELD_SITE* site = found.site;
  if (!site) return nullptr;
  if (dot[0] == SM_DOT) {
    rt_set_shared_node(top, found.item, site->group_id);
    return top + 1;
  }
  if (mode == kNoPacket) return top;
  // Local: the site keeps only a field of a local instance.
  auto* inst = static_cast<OB_OBJECT_LOCAL*>(object);
  if (!store->field_lvalue && site->mask) {
    write_field_lvalue(store, inst, found.item, site->words, site->mask, site->group, top);
    return top + 1;
  }
  return put_field_packet(ctx, inst, site->field, found.item,
                          ot_packet_keeps_group(found.item->type) ? site->group_id : OB_NO_GROUP, top);
}

// A store of the mode and type through the field packet in the target
// node under the value, by store(instance, field index), which answers
// whether it stored: the new top, or null with nothing changed. A call of
// its own: the road through a field lvalue without a packet then saves no
// registers and sets up no access to the library's data.
template <typename Store>
__attribute__((noinline)) OT_STACK_NODE* store_through_packet(obThis* ctx, uint16_t mode, uint16_t type,
                                                              OT_STACK_NODE* top, Store store) {
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(top[-2].item.value));
  OB_OBJECT_LOCAL* inst = store_target(ctx, mode, type, packet);
  if (!inst || !store(inst, packet->field)) return nullptr;
  return finish_store(ctx, mode, packet, top);
}
// The long value node stored through the field packet under it
// (rt_assign_field_long): calls of their own, the last of the stores
// through a field lvalue without a packet, which then save no registers.
__attribute__((noinline)) OT_STACK_NODE* assign_long_through_packet(obThis* ctx, const uint16_t* instruction,
                                                                    OT_STACK_NODE* top) {
  const OT_STACK_NODE& value = top[-1];
  return store_through_packet(ctx, instruction[1], OT_LONG, top, [&value](OB_OBJECT_LOCAL* inst, uint32_t field) {
    return store_long(inst, field, value);
  });
}
// The same of the double in the value node's room (rt_assign_field_double).
__attribute__((noinline)) OT_STACK_NODE* assign_double_through_packet(obThis* ctx, const uint16_t* instruction,
                                                                      OT_STACK_NODE* top) {
  const OT_STACK_NODE& value = top[-1];
  return store_through_packet(ctx, instruction[1], OT_DOUBLE, top, [&value](OB_OBJECT_LOCAL* inst, uint32_t field) {
    return store_double(inst, field, value);
  });
}
}  // namespace

extern "C" {

OT_STACK_NODE* rt_dot_in_place(obThis* ctx, const uint16_t*, OT_STACK_NODE* top) {
  Resolved r;
  return resolve(ctx, top, &r) ? put_field(r, top - 2) : nullptr;
}

OT_STACK_NODE* rt_dot_lv_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top) {
  const uint16_t mode = instruction[1];
  Resolved r;
  if ((mode != kNoPacket && mode != kPlainPacket) || !resolve(ctx, top, &r)) return nullptr;
  return put_field_lvalue(ctx, mode, r, top - 2);
}

OT_STACK_NODE* rt_object_dot_in_place(obThis* ctx, OB_OBJECT* object, const uint16_t* record_push,
                                      OT_STACK_NODE* top) {
  return object_dot(ctx, object, record_push, top);
}

OT_STACK_NODE* rt_object_dot_double_in_place(obThis* ctx, OB_OBJECT* object, const uint16_t* record_push,
                                             OT_STACK_NODE* top) {
  OT_PACKET_STORE* store = ot_packet_store(ctx);
  if (!object || !store) return nullptr;
  const SiteField found = field_at(ctx, store, object, record_push);
  return found.site && found.site->double_flags ? put_double_value(found.item, found.site->double_flags, top)
                                                : nullptr;
}

OT_STACK_NODE* rt_this_dot_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top) {
  return object_dot(ctx, ctx->curr_rtinst, instruction + 1, top);
}

OT_STACK_NODE* rt_dot_double_in_place(obThis* ctx, const uint16_t*, OT_STACK_NODE* top) {
  Resolved r;
  return resolve(ctx, top, &r) ? put_field_double(r, top - 2) : nullptr;
}

void rt_field_lvalue_make_real(obThis* ctx, const OT_STACK_NODE* top) {
  OT_PACKET_STORE* store = ot_packet_store(ctx);
  OT_STACK_NODE* node = store ? store->field_lvalue : nullptr;
  if (!node) return;
  store->field_lvalue = nullptr;
  // Popped already: nothing refers to it.
  if (node >= top || !is_field_lvalue(*node)) return;
  OT_REFPAK* packet;
  if (lvalue_word(*node, offsetof(FieldLvalue, destroyed)) == store->destroyed) {
    OB_OBJECT_LOCAL* inst = lvalue_instance(*node);
    const auto* item = reinterpret_cast<const OT_DATA_NODE*>(lvalue_word(*node, offsetof(FieldLvalue, item)));
    const auto field = static_cast<uint32_t>(item - inst->fields);
    packet = ot_packet_of_field(ctx, OT_REFPAK_FIELD, OB_NO_GROUP, inst, field, item);
  } else {
    packet = ot_new_packet(ctx, OT_REFPAK_FIELD, OB_NO_GROUP, node->item.type, 0);
  }
  if (packet) {
    rt_set_refpak_node(node, packet);
    return;
  }
  node->item = OT_DATA_NODE{0, OT_FLAG_NULL, OT_VOID};
  node->group = OB_NO_GROUP;
}

// The stores through a field packet stay calls: inlined into the loop's
// forms of the plain assignments, which try them first, they would cost
// those forms registers and instructions (the long and double loops).
// Through a field lvalue without a packet, a long that is not NULL is put
// into the field as its declared type keeps it.
__attribute__((noinline)) OT_STACK_NODE* rt_assign_field_long(obThis* ctx, const uint16_t* instruction,
                                                              OT_STACK_NODE* top) {
  if (!is_field_lvalue(top[-2])) return assign_long_through_packet(ctx, instruction, top);
  const OT_STACK_NODE& value = top[-1];
  LvalueTarget to;
  if ((value.item.flags & OT_FLAG_NULL) || !lvalue_target(ctx, instruction[1], OT_LONG, top[-2], &to))
    return nullptr;
  ob_put_field_word(to.item, value.item.value, to.mask);
  to.done();
  return top - 2;
}

// Through a field lvalue without a packet, the double goes into the block
// that the field held when the lvalue was made.
__attribute__((noinline)) OT_STACK_NODE* rt_assign_field_double(obThis* ctx, const uint16_t* instruction,
                                                                OT_STACK_NODE* top) {
  const OT_STACK_NODE& value = top[-1];
  const bool in_room = item_words(&value.item) == (RT_FLAGS_INROOM | uint32_t{OT_DOUBLE} << 16) &&
                       value.item.value == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value.room));
  if (!in_room) return nullptr;
  if (!is_field_lvalue(top[-2])) return assign_double_through_packet(ctx, instruction, top);
  LvalueTarget to;
  // The field's block, which it had when its site kept it (its flag and
  // type words unchanged since), is asked for again.
  if (!lvalue_target(ctx, instruction[1], OT_DOUBLE, top[-2], &to) || !to.item->value) return nullptr;
  memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(to.item->value)), value.room, sizeof(double));
  to.done();
  return top - 2;
}

}  // extern "C"
