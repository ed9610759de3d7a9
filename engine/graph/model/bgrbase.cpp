// The graph library's base types over the pools.
#include "graph/api/bgrbase.h"

#include <string.h>

#include "graph/api/bgrlibrary.h"
#include "kvcrt.h"
#include "kvrzentries.h"

namespace {

// The buffer string resources are read through, one per thread.
thread_local char t_resource[1024];

}  // namespace

// The memory comes from this object's own pool and subpool and is zeroed, which the callers here
// rely on for string terminators. Null means that the pool gave no block.
void* BgrObject::Allocate(size_t size) const {
  void* block = kvstg_alc(pool, (DWORD)size, subPool);
  if (block) memset(block, 0, size);
  return block;
}

// The pool is read first because the object's fields are gone once the destructor has run. The
// destructor is called by hand, since the block goes back to a pool and not to operator delete.
void BgrDelete(BgrObject* object) {
  if (!object) return;
  KVSTG_POOL* pool = object->pool;
  object->~BgrObject();
  kvstg_fee(pool, object);
}

// ---- BgrString

BgrString::BgrString(KVSTG_POOL* p, KVSTG_SUBPOOL* s, const char* t) : BgrString(p, s) { Assign(t); }

BgrString::~BgrString() {
  Free(text);
  Free(wide);
}

// Null is stored as an empty text. The old text is freed only after the copy exists, so a failed
// allocation leaves text and length unchanged, and t may even point into the middle of the old
// text.
void BgrString::Assign(const char* t) {
  if (t && t == text) return;
  const size_t n = t ? strlen(t) : 0;
  char* copy = (char*)Allocate(n + 1);
  if (!copy) return;
  if (n) memcpy(copy, t, n);
  Free(text);
  text = copy;
  length = (uint32_t)n;
}

void BgrString::Append(const char* t) {
  const size_t n = t ? strlen(t) : 0;
  if (!text) {
    Assign(t);
    return;
  }
  if (!n) return;
  // The appended text may be the string's own.
  char* joined = (char*)Allocate(length + n + 1);
  if (!joined) return;
  memcpy(joined, text, length);
  memcpy(joined + length, t, n);
  Free(text);
  text = joined;
  length += (uint32_t)n;
}

void BgrString::AssignWide(const WCHAR* t) {
  Assign("");
  AppendWide(t);
}

void BgrString::AppendWide(const WCHAR* t) {
  if (!t || !t[0]) {
    if (!text) Assign("");
    return;
  }
  // With -1 as the length, the byte count includes the terminating zero: under code page 932, one
  // ASCII letter and one kanji give 1 + 2 + 1 = 4.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, t, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  char* converted = (char*)Allocate((size_t)bytes);
  if (!converted) return;
  WideCharToMultiByte(CP_ACP, 0, t, -1, converted, bytes, nullptr, nullptr);
  Append(converted);
  Free(converted);
}

// The buffer is emptied first so that a missing resource yields an empty text. LoadStringA cuts
// longer strings to fit the buffer.
int32_t BgrString::AssignResource(UINT id) {
  t_resource[0] = 0;
  const int32_t n = LoadStringA(bgrModule(), id, t_resource, sizeof t_resource);
  Assign(t_resource);
  return n;
}

int32_t BgrString::AppendResource(UINT id) {
  t_resource[0] = 0;
  const int32_t n = LoadStringA(bgrModule(), id, t_resource, sizeof t_resource);
  Append(t_resource);
  return n;
}

int32_t BgrString::AssignItem(HWND control, int32_t row, int32_t column) {
  t_resource[0] = 0;
  const int32_t answer =
      rzGetItemString(control, row, (int16_t)column, t_resource, (int16_t)sizeof t_resource, 0, 0);
  if (answer < 0) t_resource[0] = 0;
  Assign(t_resource);
  return answer;
}

// Each call frees the previous wide copy, so a returned pointer lasts until the next call or the
// string's end. Later changes to text do not reach it. One unit per byte plus the zero is enough,
// as a double-byte character becomes a single unit.
WCHAR* BgrString::Wide() {
  Free(wide);
  wide = (WCHAR*)Allocate(2 * (size_t)length + 2);
  if (wide && text) MultiByteToWideChar(CP_ACP, 0, text, -1, wide, (int)length + 1);
  return wide;
}

// Null sorts before any text, even the empty one: null against "" gives 0 - 1 = -1.
int32_t BgrString::Compare(const char* a, const char* b) {
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return _mbscmp((const unsigned char*)a, (const unsigned char*)b);
}

// ---- BgrPtrVector

BgrPtrVector::BgrPtrVector(KVSTG_POOL* p, KVSTG_SUBPOOL* s, const BgrPtrVector& other)
    : BgrPtrVector(p, s, other.step) {
  if (other.count > 0 && Grow(other.count)) {
    memcpy(items, other.items, sizeof(void*) * (size_t)other.count);
    count = other.count;
  }
}

// Capacity is rounded up to a multiple of step: n = 30 with step 25 gives (29 / 25 + 1) * 25 = 50.
// New slots are nulled, so positions skipped by Set read as null. On failure the old array stays
// in use.
bool BgrPtrVector::Grow(int32_t n) {
  if (n <= capacity) return true;
  const int32_t room = ((n - 1) / step + 1) * step;
  void** grown = (void**)kvstg_realc(pool, items, (DWORD)(sizeof(void*) * (size_t)room), subPool);
  if (!grown) return false;
  memset(grown + capacity, 0, sizeof(void*) * (size_t)(room - capacity));
  items = grown;
  capacity = room;
  return true;
}

int32_t BgrPtrVector::Set(int32_t p, void* item) {
  if (p < 1 || !Grow(p)) return 0;
  if (p > count) count = p;
  items[p - 1] = item;
  return p;
}

// Position 0 appends. A position past the end goes to Set, which leaves a gap: with 5 items,
// inserting at 8 makes 6 and 7 null. The answer is the position used, or 0 on failure.
int32_t BgrPtrVector::Insert(void* item, int32_t p) {
  if (p == 0) p = count + 1;
  if (p > count) return Set(p, item);
  if (p < 1 || !Grow(count + 1)) return 0;
  memmove(items + p, items + p - 1, sizeof(void*) * (size_t)(count - p + 1));
  items[p - 1] = item;
  count++;
  return p;
}

int32_t BgrPtrVector::Remove(int32_t p) {
  if (p < 1 || p > count) return -1;
  memmove(items + p - 1, items + p, sizeof(void*) * (size_t)(count - p));
  // Clearing the freed slot keeps those beyond count null, which later gaps depend on.
  items[--count] = nullptr;
  return 0;
}

int32_t BgrPtrVector::Swap(int32_t p, int32_t q) {
  if (p < 1 || q < 1) return -1;
  const int32_t top = p > q ? p : q;
  if (!Grow(top)) return -1;
  if (top > count) count = top;
  void* held = items[p - 1];
  items[p - 1] = items[q - 1];
  items[q - 1] = held;
  return 0;
}

void BgrPtrVector::Sort(SH_COMPARE_FN compare) {
  if (count > 1) sh_heapsort(items, count, compare);
}

void BgrPtrVector::Sort(SH_COMPARE_PARAM_FN compare, void* parameter) {
  if (count > 1) sh_heapsort_param(parameter, items, count, compare);
}

void BgrPtrVector::Clear() {
  Free(items);
  items = nullptr;
  count = capacity = 0;
}

// ---- BgrListNode

void BgrListNode::Link(BgrListNode** listHead) {
  head = listHead;
  next = *listHead;
  previous = nullptr;
  if (next) next->previous = this;
  *listHead = this;
}

BgrListNode::~BgrListNode() {
  // A node with a predecessor never touches the head. Otherwise the list's head variable is
  // written through its stored address, so that variable must outlive the nodes.
  if (next) next->previous = previous;
  if (previous) previous->next = next;
  else if (head && *head == this) *head = next;
}
