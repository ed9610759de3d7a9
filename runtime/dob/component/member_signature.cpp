// The argument signature in a member name of the application server's
// calls: the text after the name's first "__", decoded into the signature
// string the object manager's routine search compares.
#include <stdlib.h>
#include <string.h>

#include "component_local.h"

namespace {

bool at(const char* text, size_t length, size_t i, const char* word) {
  const size_t n = strlen(word);
  return i + n <= length && memcmp(text + i, word, n) == 0;
}

}  // namespace

bool kvcomp_ends_in_marker(const char* text) {
  const size_t length = strlen(text);
  return length > 2 && memcmp(text + length - 3, "__N", 3) == 0;
}

char* kvcomp_decode_signature(const char* text) {
  size_t length = strlen(text);
  auto* out = static_cast<char*>(calloc(length + 1, 1));
  if (!out) return nullptr;
  // A trailing "__N" marks the method form of the name; it is no part of
  // the signature.
  if (kvcomp_ends_in_marker(text)) length -= 3;
  enum { kPlain, kClass, kArray } state = kPlain;
  bool array_opened = false;
  size_t o = 0;
  for (size_t i = 0; i < length;) {
    switch (state) {
      case kPlain:
        if (text[i] == 'C') {
          state = kClass;
        } else if (text[i] == '_') {
          state = kArray;
          array_opened = false;
        } else {
          out[o++] = text[i++];
        }
        break;
      case kClass:
        // A class name runs from its "C" to the "__C" that ends it.
        if (at(text, length, i, "__C")) {
          out[o++] = '.';
          i += 3;
          state = kPlain;
        } else {
          out[o++] = text[i++];
        }
        break;
      case kArray:
        if (!array_opened) {
          // The "_" and the letter after it open the bounds.
          out[o++] = '[';
          i += i + 2 <= length ? 2 : 1;
          array_opened = true;
        } else if (at(text, length, i, "__")) {
          out[o++] = ']';
          i += 2;
          state = kPlain;
        } else if (text[i] == '_') {
          out[o++] = ',';
          i++;
        } else {
          out[o++] = text[i++];
        }
        break;
    }
  }
  return out;
}
