// Test support of the reflection tests: what an interface client does with
// a definition's text and word answers.
#pragma once

#include <stdint.h>

#include <string>

#include "devsupport/api/obreflect.h"

namespace reflecttest {

// The text a text operation hands out ("<status>" when it fails), the text
// object given back.
inline std::string text(int32_t(KVAPI* op)(KVI_DEF_FACE*, KVIString**), KVI_DEF_FACE* f) {
  KVIString* s = nullptr;
  int32_t status = op(f, &s);
  if (status < 0 || !s) return "<" + std::to_string(status) + ">";
  std::string t = kvi_string_text(s) ? kvi_string_text(s) : "<null>";
  kvi_release(s);
  return t;
}

// The word a word operation answers (99 when it writes none).
inline uint32_t word(int32_t(KVAPI* op)(KVI_DEF_FACE*, uint32_t*), KVI_DEF_FACE* f) {
  uint32_t v = 99;
  op(f, &v);
  return v;
}

}  // namespace reflecttest
