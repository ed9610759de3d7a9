// Pieces every debugger query shares: the trace brackets, the class kinds
// that answer, the result arrays in the session's result sub-pool, and the
// value part of a variable or field record.
#pragma once

#include <string.h>

#include "core/api/obenum.h"
#include "core/api/obthis.h"
#include "kvstg.h"

struct OB_GROUP;
struct OB_OBJECT;

namespace dbgq {

constexpr long kQueryCategory = 26;

// The enter and leave lines of a query.
class Bracket {
 public:
  Bracket(obThis* ctx, const char* name);
  ~Bracket();
  Bracket(const Bracket&) = delete;
  Bracket& operator=(const Bracket&) = delete;

 private:
  obThis* ctx_;
  const char* name_;
};

// Kind bits of a class id: 1 the system's classes, 2 the application's.
bool class_kind_answers(uint16_t class_id);

// n zeroed records in the result sub-pool; null for none or no memory.
void* alloc_records(obThis* ctx, uint32_t n, uint32_t size);
template <class T>
T* alloc_records(obThis* ctx, uint32_t n) {
  return static_cast<T*>(alloc_records(ctx, n, (uint32_t)sizeof(T)));
}
// The first used records of the array: shrunk to them, or freed (null) when
// none was used; *count takes used.
void* finish_records(obThis* ctx, void* records, uint32_t used, uint32_t size, uint32_t* count);
template <class T>
T* finish_records(obThis* ctx, T* records, uint32_t used, uint32_t* count) {
  return static_cast<T*>(finish_records(ctx, records, used, (uint32_t)sizeof(T), count));
}
// One record in the result sub-pool holding a copy of info; null without memory.
OB_VAR_INFO* single_record(obThis* ctx, const OB_VAR_INFO& info);

// The value part of a record whose owner and index are set: the value item
// its owner holds (followed through a by-reference argument), the watchpoint
// on it and the enumeration item it names. Types of kind 1 resolve in the
// system type group, others in the group given.
void take_value(obThis* ctx, OB_VAR_INFO* info, OB_GROUP* group);
// The name of the enumeration item the value holds when the type is an
// enumeration, else null.
char* enum_item_of(obThis* ctx, OB_GROUP* group, uint16_t type, const OT_DATA_NODE& value);

// Names compared as the system compares identifiers: without regard to case.
bool same_name(const char* a, const char* b);

}  // namespace dbgq
