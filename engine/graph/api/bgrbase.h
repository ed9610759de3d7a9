// The graph library's base types: objects allocated zero-filled from their
// owner's pool and sub-pool, the pool text, the 1-based pointer vector and
// the self-unlinking list node.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <new>

#include "kvstg.h"
#include "shgrwblk.h"
#include "windows.h"

// The root of every graph object: where it and its parts are allocated.
struct BgrObject {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subPool;

  BgrObject(KVSTG_POOL* p, KVSTG_SUBPOOL* s) : pool(p), subPool(s) {}
  BgrObject(const BgrObject& owner) = default;
  virtual void Nop() {}
  virtual ~BgrObject() {}

  // A zero-filled block of the object's pool and sub-pool, or null.
  void* Allocate(size_t size) const;
  void Free(void* block) const { kvstg_fee(pool, block); }
};

// A new T built with args in the owner's pool and sub-pool (zero-filled
// before construction), or null when no memory is left.
template <class T, class... A>
T* BgrNew(const BgrObject& owner, A&&... args) {
  void* block = owner.Allocate(sizeof(T));
  return block ? new (block) T(owner.pool, owner.subPool, static_cast<A&&>(args)...) : nullptr;
}

// An object destroyed and its memory returned to its pool; null is ignored.
void BgrDelete(BgrObject* object);

// A multibyte text of the pool; text null for none.
struct BgrString : BgrObject {
  char* text;
  uint32_t length;  // bytes without the terminator
  WCHAR* wide;      // a wide copy made on request

  BgrString(KVSTG_POOL* p, KVSTG_SUBPOOL* s) : BgrObject(p, s), text(nullptr), length(0), wide(nullptr) {}
  BgrString(KVSTG_POOL* p, KVSTG_SUBPOOL* s, const char* t);
  ~BgrString() override;
  BgrString(const BgrString&) = delete;
  BgrString& operator=(const BgrString&) = delete;

  // A null text gives the empty string; the string's own text changes nothing.
  void Assign(const char* t);
  void Assign(const BgrString& other) { Assign(other.text); }
  void Append(const char* t);
  void Append(const BgrString& other) { Append(other.text); }
  // A wide text converted through the system code page.
  void AssignWide(const WCHAR* t);
  void AppendWide(const WCHAR* t);
  // The string resource of the engine library read through the thread's
  // 1,024-byte buffer (whole characters, at most 1,023 bytes): the byte count.
  int32_t AssignResource(UINT id);
  int32_t AppendResource(UINT id);
  // The text of a control's item read through the same buffer (a null
  // item as ""): the control's answer.
  int32_t AssignItem(HWND control, int32_t row, int32_t column);
  // A fresh wide copy of the text, or null.
  WCHAR* Wide();
  // Orders by the double-byte comparison, a string without text before every
  // text and two without text equal: <0, 0 or >0.
  static int32_t Compare(const char* a, const char* b);
};

// A vector of pointers numbered from 1; it never owns its items.
struct BgrPtrVector : BgrObject {
  int32_t count;     // highest position in use
  int32_t capacity;
  int32_t step;      // growth step
  void** items;

  BgrPtrVector(KVSTG_POOL* p, KVSTG_SUBPOOL* s, int32_t growth = 25)
      : BgrObject(p, s), count(0), capacity(0), step(growth), items(nullptr) {}
  // A shallow copy: the same item pointers, in the copy's own array.
  BgrPtrVector(KVSTG_POOL* p, KVSTG_SUBPOOL* s, const BgrPtrVector& other);
  ~BgrPtrVector() override { Clear(); }
  BgrPtrVector(const BgrPtrVector&) = delete;
  BgrPtrVector& operator=(const BgrPtrVector&) = delete;

  void* Get(int32_t p) const { return p < 1 || p > count ? nullptr : items[p - 1]; }
  // p, or 0 for p < 1 (or no memory).
  int32_t Set(int32_t p, void* item);
  // The position used: 0 appends, beyond count stores there, else shifts up.
  int32_t Insert(void* item, int32_t p);
  // 0, or -1 outside 1..count; the item is not deleted.
  int32_t Remove(int32_t p);
  // 0, or -1 when either position is below 1.
  int32_t Swap(int32_t p, int32_t q);
  void Sort(SH_COMPARE_FN compare);
  void Sort(SH_COMPARE_PARAM_FN compare, void* parameter);
  void Clear();

 private:
  bool Grow(int32_t n);
};

// A node of a list whose head pointer it knows; new nodes go in front.
struct BgrListNode : BgrObject {
  BgrListNode* next;      // the node inserted before it
  BgrListNode* previous;  // the node inserted after it
  uint32_t useCount;
  BgrListNode** head;

  BgrListNode(KVSTG_POOL* p, KVSTG_SUBPOOL* s) : BgrObject(p, s), next(nullptr), previous(nullptr), useCount(0), head(nullptr) {}
  ~BgrListNode() override;
  BgrListNode(const BgrListNode&) = delete;
  BgrListNode& operator=(const BgrListNode&) = delete;
  // Pushes the node at the front of the list.
  void Link(BgrListNode** listHead);
};
