// The bounded output of the formatters.
#include "fmtout.h"

#include <string.h>

#include "winnls.h"

namespace kvfmt {

TextOut::TextOut(char* out, int size) : out_(out), size_(out && size > 0 ? size : 0) {}

TextOut::~TextOut() {
  if (out_) out_[len_] = '\0';
}

void TextOut::put(const char* text, int n) {
  // Single-byte text that fits goes in one copy.
  if (!full_ && n > 0 && len_ + n <= size_) {
    int i = 0;
    while (i < n && !(static_cast<unsigned char>(text[i]) & 0x80)) ++i;
    if (i == n) {
      memcpy(out_ + len_, text, static_cast<size_t>(n));
      len_ += n;
      return;
    }
  }
  for (int i = 0; i < n && !full_;) {
    int c = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + c > n || (c == 2 && text[i + 1] == '\0')) break;  // half a character is never written
    if (len_ + c > size_) {
      full_ = true;  // nothing after a character that did not fit
      break;
    }
    memcpy(out_ + len_, text + i, static_cast<size_t>(c));
    len_ += c;
    i += c;
  }
}

void TextOut::put(const char* text) { put(text, static_cast<int>(strlen(text))); }

void TextOut::repeat(char c, int count) {
  for (int i = 0; i < count && !full_; ++i) put(c);
}

}  // namespace kvfmt
