/* The session's store of field and element packets (OT_REFPAK, otvalue.h),
 * the build of a packet from it and the release of a held one. A field assignment builds a
 * field packet and lets go of it a few instructions later: each session
 * keeps a few field and element packets that it hands out and takes back
 * without the pool; beyond them packets come from the pool. A packet of the
 * store points at the store with its item word, which the field kinds do
 * not use otherwise; its address tells it from a copy (which copies the word
 * too). Inline, so that the fast copy of the loop builds the packet of a
 * field assignment and lets go of it without a call. */
#ifndef KV_OTPACKETSTORE_H
#define KV_OTPACKETSTORE_H

#include <stdint.h>

#include "kvstg.h"
#include "core/api/obext.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"

constexpr uint32_t OT_STORED_PACKETS = 8;

/* A field that a dot of the fast copy of the loop found at one place of
 * the code (the push of the member record, which each dot has of its own)
 * in an instance of a class, kept so that the next dot there into an
 * instance of the same class finds it without the member record, its
 * confirmation and the field's declared type. It stands while the group
 * generation (obgeneration.h) stays the one it was found under, and for an
 * instance whose field item has the flag and type words it had; the
 * instance's field bounds and holders are asked on every use. */
struct OT_FIELD_SITE {
  const uint16_t* site; /* the member record's push; null: none kept */
  const struct OB_RUNTIME_CLASS* rc;
  uint32_t generation;
  uint32_t words; /* the field item's flag and type words, as one */
  uint32_t mask;  /* what a field lvalue without a packet keeps (rtdot.h); 0: a packet */
  struct OB_GROUP* group; /* of the class, or null */
  uint32_t field;
  uint16_t group_id;
  /* The flag word of the field's value read as an inline double (the
   * double dot): the field holds a double in a block of its own, or is
   * NULL (the NULL flag then); 0 for a field of another form. */
  uint16_t double_flags;
};
static_assert(sizeof(OT_FIELD_SITE) == 32, "a field site in 32 bytes: its index is a shift");
constexpr uint32_t OT_FIELD_SITES = 64;

struct OT_PACKET_STORE {
  OT_REFPAK packets[OT_STORED_PACKETS];
  uint32_t free; /* bit i: packets[i] is free */
  /* The local instances of the session destroyed so far: a field lvalue
   * without a packet (rtdot.h) that was made under another count names an
   * instance that may be gone, and is not used. */
  uint32_t destroyed;
  /* The stack node of the field lvalue without a packet that waits for its
   * store, or null: at most one at a time. */
  OT_STACK_NODE* field_lvalue;
  OT_FIELD_SITE sites[OT_FIELD_SITES];
};

/* The session's store; null for a context made before the store's kind
 * was registered. */
inline OT_PACKET_STORE* ot_packet_store(const obThis* ctx) {
  return static_cast<OT_PACKET_STORE*>(ctx->ext[OB_EXT_PACKET_STORE]);
}

/* A local instance of the session is being destroyed. */
inline void ot_count_destroyed(const obThis* ctx) {
  if (OT_PACKET_STORE* store = ot_packet_store(ctx)) ++store->destroyed;
}

/* A free packet of the session's store, taken out of its free set but not
 * yet written (ot_new_packet writes every word of it); null when none is
 * free, or for a context made before the store's kind was registered. */
inline OT_REFPAK* ot_take_stored_packet(OT_PACKET_STORE* store) {
  if (!store || !store->free) return nullptr;
  const uint32_t i = static_cast<uint32_t>(__builtin_ctz(store->free));
  store->free &= ~(1u << i);
  return &store->packets[i];
}

/* Gives a packet of a store back to it, and one of the pool to the pool. */
inline void ot_free_packet(obThis* ctx, OT_REFPAK* packet) {
  auto* store = reinterpret_cast<OT_PACKET_STORE*>(packet->item);
  if (packet->kind != OT_REFPAK_VARIABLE && store && packet >= store->packets &&
      packet < store->packets + OT_STORED_PACKETS) {
    store->free |= 1u << static_cast<uint32_t>(packet - store->packets);
    return;
  }
  kvstg_fee(ctx->pool, packet);
}

/* Whether a packet to a target of the type keeps the group id it is built
 * with: a class-typed target's only. */
inline bool ot_packet_keeps_group(uint16_t type) { return (type & 0xC000u) != 0; }

/* A new packet of the kind for a target of the type and flags: a field or
 * element packet from the store while it has one, else from the session's
 * lvalue sub-pool; null when no memory is left. The group id is kept for a
 * class-typed target only (ot_packet_keeps_group). */
inline __attribute__((always_inline)) OT_REFPAK* ot_new_packet(obThis* ctx, uint16_t kind, uint16_t group_id,
                                                                uint16_t type, uint16_t flags) {
  OT_PACKET_STORE* store = kind == OT_REFPAK_VARIABLE ? nullptr : ot_packet_store(ctx);
  OT_REFPAK* packet = ot_take_stored_packet(store);
  if (!packet) {
    store = nullptr;
    packet = static_cast<OT_REFPAK*>(kvstg_alc(ctx->pool, sizeof(OT_REFPAK), ctx->lvalue_subpool));
    if (!packet) return nullptr;
  }
  // Every word written once: a packet of the store points at the store
  // with its item word.
  OT_REFPAK made{};
  made.kind = kind;
  made.group_id = ot_packet_keeps_group(type) ? group_id : OB_NO_GROUP;
  made.item = reinterpret_cast<OT_DATA_NODE*>(store);
  made.type = type;
  made.flags = flags;
  *packet = made;
  return packet;
}

/* A packet of the kind for field of the instance, taking the field item's
 * type and flags; the packet joins the instance's packets, which hold it. */
inline __attribute__((always_inline)) OT_REFPAK* ot_packet_of_field(obThis* ctx, uint16_t kind, uint16_t group_id,
                                                                     OB_OBJECT* inst, uint32_t field,
                                                                     const OT_DATA_NODE* item) {
  OT_REFPAK* packet = ot_new_packet(ctx, kind, group_id, item->type, item->flags);
  if (!packet) return nullptr;
  packet->field = field;
  ob_inst_packet_link(inst, packet);
  return packet;
}

/* ot_release_refpak (otvalue.h) of a field or element packet of an
 * instance that something else holds too, or of the running instance:
 * letting go of it cannot destroy the instance, which is not asked. A copy
 * that holds its instance through the reference list lets go there. */
inline void ot_release_field_refpak_held(obThis* ctx, OT_REFPAK* packet) {
  auto* inst = static_cast<OB_OBJECT*>(packet->instance);
  if (inst && !ob_inst_packet_unlink(inst, packet))
    ob_clear_packet_ref(ctx, packet);
  ot_free_packet(ctx, packet);
}

/* The nodes a routine's block left on the expression stack above the depth
 * it started at, at the routine's end (no compiler leaves any; hand-written
 * code may): each packet among them is let go of, but for a by-reference
 * parameter's (its caller's, who frees it), and its node becomes a NULL
 * value; a field lvalue without a packet among them no longer waits. The
 * nodes stay on the stack, which is emptied when the outermost call
 * returns. */
void ot_release_left_packets(obThis* ctx, uint32_t depth);
/* The same when the stack is deeper than depth: the common case, a block
 * that left nothing, is one test. */
inline void ot_release_packets_left(obThis* ctx, uint32_t depth) {
  if (__builtin_expect(static_cast<uint32_t>(ctx->expr_top - ctx->expr_base) > depth, 0))
    ot_release_left_packets(ctx, depth);
}

#endif
