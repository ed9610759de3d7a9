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
  // Single-byte characters of a text that fits are copied as they come;
  // the first byte that may lead a double-byte character goes the long way.
  if (!full_ && n > 0 && len_ + n <= size_) {
    char* o = out_ + len_;
    int i = 0;
    for (; i < n && !(static_cast<unsigned char>(text[i]) & 0x80); ++i) o[i] = text[i];
    len_ += i;
    if (i == n) return;
    text += i;
    n -= i;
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
