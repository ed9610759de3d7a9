// The reference list of an instance: OB_INST_REF entries, the live ones
// first. Behind the capacity's entries the block carries an index by holder
// (open addressing, linear probing, entry index + 1 per slot, 0 free), so
// that removing a holder needs no search of the entries and releasing many
// references one by one stays linear.
#include <stdlib.h>
#include <string.h>

#include "core/api/obinst.h"
#include "core/api/obref.h"

namespace {

// The index's slots for a capacity: the smallest power of two, at least 8,
// that is at least twice the capacity.
uint32_t index_slots(int32_t capacity) {
  const uint32_t want = 2u * static_cast<uint32_t>(capacity);
  return want <= 8 ? 8u : 1u << (32 - __builtin_clz(want - 1));
}

// The index of an instance's list: its slots and their mask, found once
// for each operation.
struct Index {
  uint32_t* tab;
  uint32_t mask;
};

Index index_of(OB_OBJECT* o) {
  return Index{reinterpret_cast<uint32_t*>(o->refs + o->ref_capacity), index_slots(o->ref_capacity) - 1};
}

// The product's high bits: its low ones depend only on the holder's low
// bits, which holders spaced evenly in memory (the records of one kind,
// each holding one reference) share, so that they would crowd a few slots.
// The mask has at least three bits (index_slots).
uint32_t home_slot(uint32_t holder, uint32_t mask) { return ((holder >> 2) * 2654435761u) >> __builtin_clz(mask); }

void index_put(OB_OBJECT* o, const Index& x, uint32_t entry) {
  uint32_t s = home_slot(o->refs[entry].holder, x.mask);
  while (x.tab[s]) s = (s + 1) & x.mask;
  x.tab[s] = entry + 1;
}

// The slot of the entry with that index (entry >= 0), or of any live entry
// of the holder (entry < 0); -1 when there is none.
int32_t index_find(OB_OBJECT* o, const Index& x, uint32_t holder, int32_t entry) {
  for (uint32_t s = home_slot(holder, x.mask); x.tab[s]; s = (s + 1) & x.mask) {
    uint32_t e = x.tab[s] - 1;
    if (entry >= 0 ? e == static_cast<uint32_t>(entry) : o->refs[e].holder == holder) return static_cast<int32_t>(s);
  }
  return -1;
}

// Frees a slot, shifting back the slots of the probe run behind it so that
// every remaining entry stays reachable from its home slot.
void index_erase(OB_OBJECT* o, const Index& x, uint32_t slot) {
  uint32_t hole = slot;
  x.tab[hole] = 0;
  for (uint32_t j = (hole + 1) & x.mask; x.tab[j]; j = (j + 1) & x.mask) {
    uint32_t home = home_slot(o->refs[x.tab[j] - 1].holder, x.mask);
    bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
    if (movable) {
      x.tab[hole] = x.tab[j];
      x.tab[j] = 0;
      hole = j;
    }
  }
}

void* list_resize(OB_OBJECT* o, void* block, uint32_t bytes) {
  if (o->ref_pool) return kvstg_realc(o->ref_pool, block, bytes, nullptr);
  return realloc(block, bytes);
}

void list_free(OB_OBJECT* o) {
  if (o->ref_pool)
    kvstg_fee(o->ref_pool, o->refs);
  else
    free(o->refs);
  o->refs = nullptr;
  o->ref_capacity = 0;
  o->ref_extent = 0;
  o->references = 0;
  o->counted = 0;
}

// Makes room for entry index `need`: the capacity grows by the step until it
// passes the index; the new entries are zeroed and the index rebuilt.
bool list_reserve(OB_OBJECT* o, int32_t need) {
  if (need < o->ref_capacity) return true;
  int32_t step = o->ref_step > 0 ? o->ref_step : OB_REFLIST_STEP;
  int32_t capacity = o->ref_capacity;
  while (capacity <= need) capacity += step;
  uint32_t bytes = static_cast<uint32_t>(capacity) * sizeof(OB_INST_REF) + index_slots(capacity) * 4u;
  void* block = list_resize(o, o->refs, bytes);
  if (!block) return false;
  o->refs = static_cast<OB_INST_REF*>(block);
  memset(o->refs + o->ref_capacity, 0,
         bytes - static_cast<uint32_t>(o->ref_capacity) * sizeof(OB_INST_REF));
  o->ref_capacity = capacity;
  const Index x = index_of(o);
  for (int32_t e = 0; e < o->references; ++e) index_put(o, x, static_cast<uint32_t>(e));
  return true;
}

uint32_t word_of(OB_OBJECT* o) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o)); }

// Every packet of the instance let go of it: their instance words become 0
// and the list is empty.
void packets_release(OB_OBJECT* inst) {
  for (OT_REFPAK* p = inst->packets; p;) {
    OT_REFPAK* next = p->next;
    p->instance = nullptr;
    p->next = nullptr;
    p = next;
  }
  inst->packets = nullptr;
}

}  // namespace

OBEXPORT int32_t OBAPI ob_inst_reflist_add(OB_OBJECT* inst, uint32_t* holder, int uncounted) {
  int32_t e = inst->references;
  if (!list_reserve(inst, e)) return OB_E_FAIL;
  inst->refs[e].holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(holder));
  inst->refs[e].counted = uncounted ? 0u : 1u;
  index_put(inst, index_of(inst), static_cast<uint32_t>(e));
  inst->references = e + 1;
  if (!uncounted) inst->counted++;
  if (inst->ref_extent < e + 1) inst->ref_extent = e + 1;
  return 0;
}

OBEXPORT int32_t OBAPI ob_inst_reflist_remove(OB_OBJECT* inst, uint32_t* holder) {
  uint32_t key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(holder));
  if (!inst->refs) return OB_E_FAIL;
  const Index x = index_of(inst);
  int32_t slot = index_find(inst, x, key, -1);
  if (slot < 0) return OB_E_FAIL;
  uint32_t e = x.tab[slot] - 1;
  index_erase(inst, x, static_cast<uint32_t>(slot));
  if (inst->refs[e].counted) inst->counted--;
  inst->references--;
  if (*holder == word_of(inst)) *holder = 0;
  uint32_t last = static_cast<uint32_t>(inst->references);
  if (e != last) {
    int32_t moved = index_find(inst, x, inst->refs[last].holder, static_cast<int32_t>(last));
    x.tab[moved] = e + 1;
    inst->refs[e] = inst->refs[last];
  }
  inst->refs[last].holder = 0;
  inst->refs[last].counted = 0;
  return 0;
}

OBEXPORT void OBAPI ob_inst_reflist_release(OB_OBJECT* inst) {
  for (int32_t e = 0; e < inst->references; ++e) {
    uint32_t* holder = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(inst->refs[e].holder));
    if (*holder == word_of(inst)) *holder = 0;
  }
  list_free(inst);
  packets_release(inst);
}

OBEXPORT int32_t OBAPI ob_inst_reflist_hand_over(OB_OBJECT* inst, OB_OBJECT* target) {
  int32_t rc = 0;
  for (int32_t e = 0; e < inst->references; ++e) {
    uint32_t* holder = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(inst->refs[e].holder));
    *holder = word_of(target);
    if (ob_inst_reflist_add(target, holder, inst->refs[e].counted ? 0 : 1) < 0) rc = OB_E_FAIL;
  }
  list_free(inst);
  while (OT_REFPAK* p = inst->packets) {
    inst->packets = p->next;
    ob_inst_packet_link(target, p);
  }
  return rc;
}

// The packets too: the record they point to is about to go.
OBEXPORT void OBAPI ob_inst_reflist_free(OB_OBJECT* inst) {
  list_free(inst);
  packets_release(inst);
}

int ob_inst_packet_unlink_later(OB_OBJECT* inst, OT_REFPAK* packet) {
  if (!inst->packets) return 0;
  for (OT_REFPAK** at = &inst->packets->next; *at; at = &(*at)->next) {
    if (*at != packet) continue;
    *at = packet->next;
    packet->next = nullptr;
    packet->instance = nullptr;
    return 1;
  }
  return 0;
}

int32_t ob_inst_holder_count(const OB_OBJECT* inst) {
  int32_t n = inst->references;
  for (const OT_REFPAK* p = inst->packets; p; p = p->next) ++n;
  return n;
}
