// Test support of the registry objects: string values and registry
// objects released at the end of the scope.
#pragma once

#include <string>

#include "kvregistry.h"

namespace kvregtest {

struct Str {
  IValueString* s = nullptr;
  explicit Str(const char* text) { CreateString(text, &s); }
  Str() = default;
  ~Str() {
    if (s) s->lpVtbl->Release(s);
  }
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  IValueString** out() {
    if (s) s->lpVtbl->Release(s);
    s = nullptr;
    return &s;
  }
  std::string text() const {
    LPCSTR t = nullptr;
    if (s) s->lpVtbl->GetText(s, &t);
    return t ? t : "<null>";
  }
};

struct Reg {
  KvRegistry* r = nullptr;
  Reg() = default;
  ~Reg() {
    if (r) r->lpVtbl->Release(r);
  }
  Reg(const Reg&) = delete;
  Reg& operator=(const Reg&) = delete;
  KvRegistry** out() {
    if (r) r->lpVtbl->Release(r);
    r = nullptr;
    return &r;
  }
  const KvRegistryVtbl* operator->() const { return r->lpVtbl; }
};

}  // namespace kvregtest
