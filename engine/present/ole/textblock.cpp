// The growing global memory block the tables are written into, and the
// target values they hold.
#include <string.h>

#include "core/api/rzattrs.h"
#include "ole_local.h"

namespace rzole {

namespace {

constexpr UINT kFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE;  // 0x2042
constexpr size_t kFirst = 2000, kStep = 1000;

}  // namespace

TextBlock::TextBlock() {
  handle_ = GlobalAlloc(kFlags, kFirst);
  base_ = handle_ ? static_cast<char*>(GlobalLock(handle_)) : nullptr;
  if (!base_ && handle_) {
    GlobalFree(handle_);
    handle_ = nullptr;
  }
  size_ = base_ ? kFirst : 0;
}

TextBlock::~TextBlock() {
  if (!handle_) return;
  GlobalUnlock(handle_);
  GlobalFree(handle_);
}

bool TextBlock::reserve(size_t n, size_t margin) {
  if (!handle_) return false;
  size_t size = size_;
  while (size - used_ < n + margin) size += kStep;
  if (size == size_) return true;
  GlobalUnlock(handle_);
  HGLOBAL grown = GlobalReAlloc(handle_, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (grown) handle_ = grown;
  base_ = static_cast<char*>(GlobalLock(handle_));
  if (!grown || !base_) return false;
  size_ = size;
  return true;
}

bool TextBlock::add(const char* text, size_t n, size_t margin) {
  if (!reserve(n, margin)) return false;
  memcpy(base_ + used_, text, n);
  used_ += n;
  base_[used_] = 0;
  return true;
}

bool TextBlock::add(const char* text) { return add(text, strlen(text), 1); }

HGLOBAL TextBlock::release() {
  HGLOBAL h = handle_;
  if (h) GlobalUnlock(h);
  handle_ = nullptr;
  base_ = nullptr;
  return h;
}

const RZ_STMT_LIST_T* targets(const RZ_OLE_OBJ* object) {
  const RZ_STATEMENT* t = object->target;
  return t && t->kind == RZX_LIST ? reinterpret_cast<const RZ_STMT_LIST_T*>(t) : nullptr;
}

char* value_text(RZ_INSTANCE* in, RZ_STATEMENT* element) { return rzEvalToText(in, element); }

bool numeric(const RZ_STATEMENT* element) {
  return element->kind == RZX_STMT_NUM || element->kind == RZX_STMT_INT;
}

}  // namespace rzole
