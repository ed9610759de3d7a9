// Test support of the dictionary tests: dictionaries and key strings owned by
// the test, and the contents of an enumerator.
#ifndef KV_DICTVALUES_DICT_TESTING_H
#define KV_DICTVALUES_DICT_TESTING_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/values/values_testing.h"
#include "kvdictvalue.h"

namespace dicttest {

// A new string value (one reference for the caller).
inline IValueString* str(const std::string& text) {
  IValueString* s = nullptr;
  EXPECT_EQ(S_OK, CreateString(text.c_str(), &s));
  return s;
}

// Everything an enumerator hands out, passed to take before it is released;
// the enumerator is released too.
template <class F>
void drain_each(IEnumUnknown* e, F take) {
  if (!e) return;
  IUnknown* item = nullptr;
  while (e->lpVtbl->Next(e, 1, &item, nullptr) == S_OK) {
    take(item);
    if (item) item->lpVtbl->Release(item);
  }
  e->lpVtbl->Release(e);
}

// The identities of the items (compared, never used after the call).
inline std::vector<IUnknown*> drain(IEnumUnknown* e) {
  std::vector<IUnknown*> items;
  drain_each(e, [&](IUnknown* item) { items.push_back(item); });
  return items;
}

// The texts of the string values an enumerator hands out.
inline std::vector<std::string> drain_texts(IEnumUnknown* e) {
  std::vector<std::string> texts;
  drain_each(e, [&](IUnknown* item) { texts.push_back(text_of(reinterpret_cast<IValueString*>(item))); });
  return texts;
}

}  // namespace dicttest

#endif
