// The bounds-checked reader of template resources.
#include "tpl_cursor.h"

#include "winnls.h"

uint8_t TplCursor::byte() {
  const unsigned char* p = skip(1);
  return p != nullptr ? p[0] : 0;
}

uint16_t TplCursor::word() {
  const unsigned char* p = skip(2);
  return p != nullptr ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t TplCursor::dword() {
  const unsigned char* p = skip(4);
  // The top byte is widened before its shift, as shifting it by 24 as an int could reach the sign
  // bit.
  return p != nullptr ? static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24 : 0;
}

// Comparing with the bytes left avoids overflow in pos_ + n. A failure is lasting: every later
// read fails too and answers 0.
const unsigned char* TplCursor::skip(size_t n) {
  if (failed_ || n > size_ - pos_) {
    failed_ = true;
    return nullptr;
  }
  const unsigned char* p = base_ + pos_;
  pos_ += n;
  return p;
}

void TplCursor::align4() {
  // Rounds up, 5 to 8, while 8 stays. Stopping at the end lets trailing padding be absent without
  // a failure.
  size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
  pos_ = aligned < size_ ? aligned : size_;
}

// A deque keeps its strings in place as it grows, so the pointers returned earlier stay valid.
const char* TplCursor::text(std::deque<std::string>& texts) {
  std::u16string units;
  for (;;) {
    char16_t unit = word();
    // A failed read also answers 0 and would otherwise pass for the terminator.
    if (failed_) return "";
    if (unit == 0) break;
    units.push_back(unit);
  }
  std::string out(units.size() * 2, '\0');  // at most two bytes a unit
  int n = units.empty() ? 0
                        : WideCharToMultiByte(CP_ACP, 0, units.data(), static_cast<int>(units.size()), &out[0],
                                              static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  texts.push_back(std::move(out));
  return texts.back().c_str();
}

KVTPL_NAME TplCursor::name(std::deque<std::string>& texts) {
  if (left() >= 2 && here()[0] == 0xFF && here()[1] == 0xFF) {
    word();
    // An ordinal cut off here reads as 0 and marks the cursor failed.
    return KVTPL_NAME{word(), nullptr};
  }
  if (left() >= 2 && here()[0] == 0 && here()[1] == 0) {
    word();
    return KVTPL_NAME{0, nullptr};
  }
  return KVTPL_NAME{0, text(texts)};
}
