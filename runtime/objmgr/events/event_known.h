// The session's event slots found last: for a class handle and an event
// token, the slot of the class's event bound to the token (or none), kept
// while the group generation is unchanged and only for a handle that
// resolved directly. What a handle through an external reference or an
// inherited placeholder finds follows the links of its group, which the
// generation does not follow, so those are looked up every time. Every
// message a control receives asks for its class's event of that message.
#ifndef KV_EVENT_KNOWN_H
#define KV_EVENT_KNOWN_H

#include <stdint.h>

#include "../group/group_generation.h"
#include "obthis.h"
#include "obtypedef.h"

struct OB_GROUP;

struct EvKnownSlot {
  uint32_t generation;  // 0: empty
  const OB_GROUP* system_group;  // the session's system type group when it was found
  OB_CLASS_HNDL cls;
  uint16_t token;
  uint16_t slot;
};

constexpr uint32_t kEvKnownBits = 6;
constexpr uint32_t kEvKnownSlots = 1u << kEvKnownBits;
struct EvKnownSlots {
  EvKnownSlot entries[kEvKnownSlots];
};
extern const int ev_known_slot;

inline EvKnownSlot* ev_known_entry(obThis* ctx, OB_CLASS_HNDL cls, uint16_t token) {
  if (ev_known_slot < 0) return nullptr;
  auto* table = static_cast<EvKnownSlots*>(ctx->ext[ev_known_slot]);
  if (!table) return nullptr;
  // Class id (high half of the handle), group id and token all reach the
  // top bits that pick the entry: the classes of one group asking for one
  // message do not share an entry.
  const uint32_t key = (cls >> 16) * 31u + (cls & 0xFFFFu) * 131u + token;
  return &table->entries[(key * 2654435761u) >> (32 - kEvKnownBits)];
}

// The kept slot of the token's event in the class, or null.
inline const EvKnownSlot* ev_known_find(obThis* ctx, OB_CLASS_HNDL cls, uint16_t token) {
  const EvKnownSlot* k = ev_known_entry(ctx, cls, token);
  if (!k || k->cls != cls || k->token != token || k->system_group != ctx->system_group ||
      k->generation != obgroup::generation_now())
    return nullptr;
  return k;
}

// Keeps the slot found for the token in the class under the generation
// read before the class was resolved.
inline void ev_known_keep(obThis* ctx, uint32_t generation, OB_CLASS_HNDL cls, uint16_t token, uint16_t slot) {
  if (EvKnownSlot* k = ev_known_entry(ctx, cls, token)) *k = EvKnownSlot{generation, ctx->system_group, cls, token, slot};
}

#endif
