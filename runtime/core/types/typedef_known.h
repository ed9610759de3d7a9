// The session's classes resolved last: a class id of a group that names a
// class of that group itself (or, for a system class id, of the session's
// system type group), with the group and definition it resolved to. Kept
// while the group generation says that no group, class table or descriptor
// table changed, and only for resolutions that followed neither an external
// class reference nor an inherited placeholder: what those lead to changes
// with the links of the group, which the generation does not follow. Every
// event fired and every call by slot resolves its class several times.
#ifndef KV_TYPEDEF_KNOWN_H
#define KV_TYPEDEF_KNOWN_H

#include <stdint.h>

#include "core/api/obgeneration.h"
#include "core/api/obthis.h"

struct OB_GROUP;
struct OB_CLASS_DEF;

struct TdKnownClass {
  uint32_t generation;  // 0: empty
  const OB_GROUP* from;
  const OB_GROUP* system_group;  // the session's system type group when it was found
  uint16_t class_id;
  OB_GROUP* group;  // the group that defines the class
  OB_CLASS_DEF* def;
};

constexpr uint32_t kTdKnownClasses = 64;
struct TdKnownClasses {
  TdKnownClass entries[kTdKnownClasses];
};

inline TdKnownClass* td_known_entry(obThis* ctx, const OB_GROUP* from, uint16_t class_id) {
  auto* table = static_cast<TdKnownClasses*>(ctx->ext[OB_EXT_KNOWN_CLASSES]);
  if (!table) return nullptr;
  const uintptr_t key = (reinterpret_cast<uintptr_t>(from) >> 4) ^ (uintptr_t{class_id} * 31u);
  return &table->entries[key % kTdKnownClasses];
}

// The kept resolution of the class id in the group, or null.
inline const TdKnownClass* td_known_find(obThis* ctx, const OB_GROUP* from, uint16_t class_id) {
  const TdKnownClass* k = td_known_entry(ctx, from, class_id);
  if (!k || k->from != from || k->class_id != class_id || k->system_group != ctx->system_group ||
      k->generation != obgroup::generation_now())
    return nullptr;
  return k;
}

// Keeps a resolution of the id from the group, found under the generation
// read before it was resolved, when it was a direct one.
void td_known_keep(obThis* ctx, uint32_t generation, const OB_GROUP* from, uint16_t class_id, OB_GROUP* group,
                   OB_CLASS_DEF* def);

#endif
