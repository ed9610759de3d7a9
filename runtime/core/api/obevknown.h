// The session's answers found last about a class's events: for a class
// handle and an event token, the slot of the class's event bound to the
// token (or none); for a class handle and a virtual-table slot, the routine
// id at the slot (or none); for a class handle and an event name, the
// event's token and slot (or none). Each is kept while the group generation
// is unchanged and only for a handle that resolved directly (for a
// scripted event: when both answers it joins were kept; for a name:
// the handle and every ancestor the search went through). What a handle
// through an external reference or an inherited placeholder finds follows
// the links of its group, which the generation does not follow, so those
// are looked up every time. Every message a control receives asks for its
// class's event of that message, and then for the routine at its slot: the
// scripted answer gives both at one look.
#ifndef KV_EVENT_KNOWN_H
#define KV_EVENT_KNOWN_H

#include <stdint.h>
#include <string.h>

#include "obgeneration.h"
#include "obevent.h"
#include "obext.h"
#include "obgroup.h"
#include "obinst.h"
#include "obthis.h"
#include "obtypedef.h"

// What an answer is of.
enum class EvKnown : uint32_t {
  kTokenSlot,    // key a token, value the slot of its event
  kSlotRoutine,  // key a slot, value its routine id
  kScripted,     // key a token, value the slot of its scripted event (or of also's)
  kKinds
};

struct EvKnownAnswer {
  uint32_t generation;  // 0: empty
  const OB_GROUP* system_group;  // the session's system type group when it was found
  OB_CLASS_HNDL cls;
  uint16_t key;
  uint16_t value;
  // A scripted event's: the token looked at when the key's has no script,
  // and the token whose event the value is.
  uint16_t also;
  uint16_t found;
};

// Each key picks a set of two entries: the answer kept last in the first,
// the one it displaced in the second. A few messages of a few classes are
// asked for by turns at every assignment or click; in one entry a key two
// of them share would be lost at every turn.
constexpr uint32_t kEvKnownBits = 6;
constexpr uint32_t kEvKnownSlots = 1u << kEvKnownBits;
constexpr uint32_t kEvKnownWays = 2;
// An event name's answer; names of more bytes than the room are not kept.
constexpr uint32_t kEvKnownNameBits = 4;
constexpr uint32_t kEvKnownNames = 1u << kEvKnownNameBits;
constexpr uint32_t kEvKnownNameRoom = 40;
struct EvKnownName {
  uint32_t generation;  // 0: empty
  const OB_GROUP* system_group;
  OB_CLASS_HNDL cls;
  uint16_t token;
  uint16_t slot;
  char name[kEvKnownNameRoom];  // the stored form, NUL-terminated
};

struct EvKnownAnswers {
  EvKnownAnswer entries[static_cast<uint32_t>(EvKnown::kKinds)][kEvKnownSlots][kEvKnownWays];
  EvKnownName names[kEvKnownNames];
};

// The session's table, null for a context made before its kind was
// registered.
inline EvKnownAnswers* ev_known_answers(obThis* ctx) {
  return static_cast<EvKnownAnswers*>(ctx->ext[OB_EXT_EVENT_ANSWERS]);
}

// The set of entries for the key in the class (kEvKnownWays of them), or
// null when the session has no table.
inline EvKnownAnswer* ev_known_set(obThis* ctx, EvKnown kind, OB_CLASS_HNDL cls, uint16_t key, uint16_t also) {
  EvKnownAnswers* table = ev_known_answers(ctx);
  if (!table) return nullptr;
  // Class id (high half of the handle), group id, key and a scripted
  // event's fallback all reach the bits that pick the set: the classes of
  // one group asking for one message do not share a set, nor do the
  // questions for one token with and without a fallback (a control's own
  // event and its window's catch-all ask both). The handle and the key
  // are multiplied by different odd numbers: under the golden-ratio one
  // alone keys a Fibonacci number apart (144, 233, ...) would pick one set.
  const uint32_t mixed = cls * 2654435761u ^ (key + also * 17u) * 0x85EBCA6Bu;
  return table->entries[static_cast<uint32_t>(kind)][mixed >> (32 - kEvKnownBits)];
}

inline bool ev_known_is(const EvKnownAnswer& k, OB_CLASS_HNDL cls, uint16_t key, uint16_t also) {
  return k.cls == cls && k.key == key && k.also == also;
}

// The kept answer of the kind for the key in the class (for a scripted
// event: with that fallback), or null.
inline const EvKnownAnswer* ev_known_find(obThis* ctx, EvKnown kind, OB_CLASS_HNDL cls, uint16_t key,
                                          uint16_t also = 0) {
  const EvKnownAnswer* set = ev_known_set(ctx, kind, cls, key, also);
  if (!set) return nullptr;
  for (uint32_t w = 0; w < kEvKnownWays; ++w) {
    const EvKnownAnswer& k = set[w];
    if (ev_known_is(k, cls, key, also))
      return k.system_group == ctx->system_group && k.generation == obgroup::generation_now() ? &k : nullptr;
  }
  return nullptr;
}

// The kept answer of ob_get_scripted_event_slot for a class (its runtime
// class resolved), or null; a hit clears the session's group status as the
// full lookup does.
inline const EvKnownAnswer* ev_known_scripted(obThis* ctx, const OB_RUNTIME_CLASS* rc, uint16_t token,
                                              uint16_t fallback) {
  const EvKnownAnswer* k =
      ev_known_find(ctx, EvKnown::kScripted, OB_HNDL(rc->group->group_id, rc->class_id), token, fallback);
  if (k) ctx->group_status = 0;
  return k;
}

// ob_get_scripted_event_slot, its kept answer for a local instance read in
// line: the window procedures ask at every message, nearly always for an
// answer kept already.
inline uint16_t ob_scripted_event_slot(obThis* ctx, OB_OBJECT* inst, uint16_t token, uint16_t fallback,
                                       uint16_t* fired) {
  const OB_RUNTIME_CLASS* rc = inst && inst->local ? inst->local->runtime_class : nullptr;
  if (rc && rc->group && rc->class_id != OB_NO_CLASS)
    if (const EvKnownAnswer* k = ev_known_scripted(ctx, rc, token, fallback)) {
      if (fired) *fired = k->found;
      return k->value;
    }
  return ob_get_scripted_event_slot(ctx, inst, token, fallback, fired);
}

// A kept answer of ob_scripted_event_slot held by a caller that asks one
// question again and again (a window's own event of every command): the
// question, the runtime class it was asked of, and the generation and
// system group of the entry it was copied from.
struct EvKnownOne {
  const OB_RUNTIME_CLASS* rc;  // 0: none
  uint32_t generation;
  const OB_GROUP* system_group;
  uint16_t token, fallback, value, found;
};

// ob_scripted_event_slot with the caller's own copy of its last kept
// answer: the same answer as long as the table would give it, told without
// the table's look-up; a kept answer found in the table is copied into it.
inline __attribute__((always_inline)) uint16_t ob_scripted_event_slot_held(obThis* ctx, OB_OBJECT* inst,
                                                                            uint16_t token, uint16_t fallback,
                                                                            uint16_t* fired, EvKnownOne* one) {
  const OB_RUNTIME_CLASS* rc = inst && inst->local ? inst->local->runtime_class : nullptr;
  if (rc && one->rc == rc && one->token == token && one->fallback == fallback &&
      one->generation == obgroup::generation_now() && one->system_group == ctx->system_group) {
    ctx->group_status = 0;
    if (fired) *fired = one->found;
    return one->value;
  }
  if (rc && rc->group && rc->class_id != OB_NO_CLASS)
    if (const EvKnownAnswer* k = ev_known_scripted(ctx, rc, token, fallback)) {
      *one = EvKnownOne{rc, k->generation, k->system_group, token, fallback, k->value, k->found};
      if (fired) *fired = k->found;
      return k->value;
    }
  return ob_get_scripted_event_slot(ctx, inst, token, fallback, fired);
}

// Keeps the answer found for the key in the class under the generation read
// before the class was resolved: in the set's first entry, which moves to
// the second unless it held the same key.
inline void ev_known_keep(obThis* ctx, EvKnown kind, uint32_t generation, OB_CLASS_HNDL cls, uint16_t key,
                          uint16_t value, uint16_t also = 0, uint16_t found = 0) {
  EvKnownAnswer* set = ev_known_set(ctx, kind, cls, key, also);
  if (!set) return;
  static_assert(kEvKnownWays == 2);
  if (!ev_known_is(set[0], cls, key, also)) set[1] = set[0];
  set[0] = EvKnownAnswer{generation, ctx->system_group, cls, key, value, also, found};
}

// The answer of the kind for the key in the class: the kept one, else
// what compute(bool* direct) finds (it resolves the class and tells whether
// the handle resolved directly), kept when it did. *kept is cleared unless
// the answer is kept under the generation given.
template <typename Compute>
uint16_t ev_known_lookup(obThis* ctx, EvKnown kind, OB_CLASS_HNDL cls, uint16_t key, uint32_t generation, bool* kept,
                         Compute compute) {
  if (const EvKnownAnswer* k = ev_known_find(ctx, kind, cls, key)) {
    ctx->group_status = 0;
    *kept = *kept && k->generation == generation;
    return k->value;
  }
  const uint32_t now = obgroup::generation_now();
  bool direct = false;
  const uint16_t value = compute(&direct);
  if (direct) ev_known_keep(ctx, kind, now, cls, key, value);
  *kept = *kept && direct && now == generation;
  return value;
}

// The hash of a name's answer: the class handle, then each byte of the
// name's stored form past its "+" with its 0x20 bit set, which a capital
// and its small letter share: a name is hashed as it is asked, in any case.
inline uint32_t ev_known_name_seed(OB_CLASS_HNDL cls) { return cls * 2654435761u; }
inline uint32_t ev_known_name_mix(uint32_t mixed, unsigned char c) { return (mixed ^ (c | 0x20u)) * 16777619u; }
inline EvKnownName* ev_known_name_at(EvKnownAnswers* table, uint32_t mixed) {
  return &table->names[(mixed * 2654435761u) >> (32 - kEvKnownNameBits)];
}

// The entry for the name (its stored form, length bytes) in the class, or
// null when no table is there or the name does not fit.
inline EvKnownName* ev_known_name_entry(obThis* ctx, OB_CLASS_HNDL cls, const char* name, size_t length) {
  if (length >= kEvKnownNameRoom) return nullptr;
  EvKnownAnswers* table = ev_known_answers(ctx);
  if (!table) return nullptr;
  uint32_t mixed = ev_known_name_seed(cls);
  for (size_t i = 1; i < length; ++i) mixed = ev_known_name_mix(mixed, static_cast<unsigned char>(name[i]));
  return ev_known_name_at(table, mixed);
}

// Whether the entry is a live answer for the class.
inline bool ev_known_name_live(obThis* ctx, const EvKnownName* k, OB_CLASS_HNDL cls) {
  return k->cls == cls && k->system_group == ctx->system_group && k->generation == obgroup::generation_now();
}

inline const EvKnownName* ev_known_name_find(obThis* ctx, OB_CLASS_HNDL cls, const char* name, size_t length) {
  const EvKnownName* k = ev_known_name_entry(ctx, cls, name, length);
  if (!k || !ev_known_name_live(ctx, k, cls) || memcmp(k->name, name, length + 1) != 0) return nullptr;
  return k;
}

// The kept answer for a name as a script gives it (any case, with or
// without its "+"), found without making its stored form: a name of
// single-byte characters is hashed and compared byte by byte in any case.
// Null for a name not kept, and for one the stored form of which
// is made otherwise (a double-byte character in it) or which is too long to
// be kept. In line: every event posted or triggered by name asks.
inline const EvKnownName* ev_known_name_asked(obThis* ctx, OB_CLASS_HNDL cls, const char* name) {
  EvKnownAnswers* table = ev_known_answers(ctx);
  if (!table || !name) return nullptr;
  const unsigned char* bare = reinterpret_cast<const unsigned char*>(name[0] == '+' ? name + 1 : name);
  uint32_t mixed = ev_known_name_seed(cls);
  size_t n = 0;
  unsigned bits = 0;
  for (unsigned char c; (c = bare[n]) != 0; ++n) {
    bits |= c;
    mixed = ev_known_name_mix(mixed, c);
  }
  // Single-byte characters only, and the stored form, "+" and NUL included,
  // fits the room.
  if ((bits & 0x80u) || n + 2 > kEvKnownNameRoom) return nullptr;
  const EvKnownName* k = ev_known_name_at(table, mixed);
  if (!ev_known_name_live(ctx, k, cls) || k->name[n + 1] != '\0') return nullptr;
  // Each byte as stored, or a capital whose small letter is stored.
  const unsigned char* stored = reinterpret_cast<const unsigned char*>(k->name) + 1;
  for (size_t i = 0; i < n; ++i) {
    if (bare[i] == stored[i]) continue;
    if ((bare[i] ^ stored[i]) != 0x20u || static_cast<unsigned>(stored[i] - 'a') >= 26u) return nullptr;
  }
  return k;
}

inline void ev_known_name_keep(obThis* ctx, uint32_t generation, OB_CLASS_HNDL cls, const char* name, size_t length,
                               uint16_t token, uint16_t slot) {
  EvKnownName* k = ev_known_name_entry(ctx, cls, name, length);
  if (!k) return;
  k->generation = generation;
  k->system_group = ctx->system_group;
  k->cls = cls;
  k->token = token;
  k->slot = slot;
  memcpy(k->name, name, length + 1);
}

#endif