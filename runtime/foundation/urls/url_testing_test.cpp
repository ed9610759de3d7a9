/*
 * Turns plain key and text pairs into string dictionaries and URLs and back, so that URL tests can
 * compare standard strings. A failed call is recorded as a test failure at the call and does not
 * stop the helper. Building a URL reads item texts through the holder hook, which therefore has to
 * be installed first.
 */
#include "url_testing.h"

#include <gtest/gtest.h>

#include "foundation/api/fdhooks.h"

namespace {
// The distributed-objects layer installs the text of a string holder at
// library attach; these tests link the foundation alone and install the
// same reading of the held string's text.
LPCSTR KVAPI held_text(const ValuePtr* holder) {
  LPCSTR text = nullptr;
  if (!holder || !holder->p || FAILED(holder->p->lpVtbl->GetText(holder->p, &text))) return nullptr;
  return text;
}
const FD_HOLDER_HOOKS kHeldText = {held_text};
// Initialised before main runs, so the hook is in place for the first test; the comma expression
// merely supplies a value.
const bool kHeldTextInstalled = (fd_set_holder_hooks(&kHeldText), true);
}  // namespace

// The caller owns the returned reference.
IValueString* make_string(const std::string& text) {
  IValueString* s = nullptr;
  EXPECT_EQ(CreateString(text.c_str(), &s), S_OK);
  return s;
}

// Keys and values are paired by position, so both enumerations must run in the same order.
Entries entries_of(IValueStringDictionary* d) {
  Entries result;
  Ref<IEnumUnknown> keys, values;
  EXPECT_EQ(d->lpVtbl->EnumerateKeys(d, keys.out()), S_OK);
  EXPECT_EQ(d->lpVtbl->EnumerateValues(d, values.out()), S_OK);
  IUnknown *k = nullptr, *v = nullptr;
  ULONG n = 0;
  while (keys->lpVtbl->Next(keys.p, 1, &k, &n) == S_OK) {
    EXPECT_EQ(values->lpVtbl->Next(values.p, 1, &v, &n), S_OK);
    result.emplace_back(text_of(reinterpret_cast<IValueString*>(k)), text_of(reinterpret_cast<IValueString*>(v)));
    k->lpVtbl->Release(k);
    v->lpVtbl->Release(v);
  }
  return result;
}

std::string build_url(const Entries& entries) {
  Ref<IValueStringDictionary> d;
  EXPECT_EQ(CreateStringDictionaryWithFlags(101, 0, d.out()), S_OK);
  for (const auto& [key, text] : entries) {
    Ref<IValueString> k, v;
    k.p = make_string(key);
    v.p = make_string(text);
    EXPECT_EQ(d->lpVtbl->Add(d.p, k.p, reinterpret_cast<IUnknown*>(v.p)), S_OK);
  }
  Ref<IValueString> url;
  EXPECT_EQ(URLFromStringDictionary(d.p, url.out()), S_OK);
  return text_of(url.p);
}
