// The growing item text of the import's readers.
#include <cstring>

#include "import_local.h"

rzImportText::~rzImportText() {
  if (text_) kvstg_fee(context_->pool, text_);
}

bool rzImportText::add(const char* bytes, uint32_t count) {
  // The extra 1 keeps a byte free for the terminator, which take() writes without growing.
  if (length_ + count + 1 > capacity_) {
    // Adding 100 bytes to an empty text needs 101: 32, 64, then 128.
    uint32_t capacity = capacity_ ? capacity_ * 2 : 32;
    while (capacity < length_ + count + 1) capacity *= 2;
    void* grown = kvstg_realc(context_->pool, text_, capacity, context_->sub);
    if (!grown) return false;
    text_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }
  memcpy(text_ + length_, bytes, count);
  length_ += count;
  return true;
}

bool rzImportText::add(char c) { return add(&c, 1); }

char* rzImportText::take() {
  // An empty item still gets a block, so null means a failed allocation.
  if (!text_ && !add("", 0)) return nullptr;
  text_[length_] = 0;
  char* text = text_;
  // The caller owns the block now; the destructor must not free it.
  text_ = nullptr;
  length_ = capacity_ = 0;
  return text;
}
