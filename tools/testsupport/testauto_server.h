// Test support: kvtestauto.dll registered in the test's own platform root
// (its class under HKCR\CLSID with its library path and ProgID, the ProgID
// naming the class, ".kvt" files naming the ProgID), and the library's
// count of live objects. The test program is built with
// KVTESTAUTO_LIBRARY, the library's path.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "class_registry.h"
#include "kvtestauto.h"
#include "libloaderapi.h"

#ifndef KVTESTAUTO_LIBRARY
#error "the test program is built without the path of kvtestauto.dll"
#endif

inline void register_test_auto() {
  ASSERT_NO_FATAL_FAILURE(register_inproc_class(KVTESTAUTO_CLSID_TEXT, KVTESTAUTO_LIBRARY, KVTESTAUTO_PROGID));
  ASSERT_NO_FATAL_FAILURE(set_class_value(KVTESTAUTO_EXTENSION, KVTESTAUTO_PROGID));
}

// The library's objects still alive (-1 when it cannot be loaded).
inline LONG test_auto_live_objects() {
  HMODULE module = LoadLibraryA(KVTESTAUTO_LIBRARY);
  if (!module) return -1;
  auto live = reinterpret_cast<KvTestAutoLiveObjectsFn>(GetProcAddress(module, KVTESTAUTO_LIVE_OBJECTS));
  const LONG count = live ? live() : -1;
  FreeLibrary(module);
  return count;
}

// One of the object's counters (Lookups, Invokes, LastFlags), read without
// counting as a call.
inline LONG test_auto_counter(IDispatch* object, DISPID counter) {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  if (FAILED(object->lpVtbl->Invoke(object, counter, &IID_NULL, 9, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                    nullptr)))
    return -1;
  return result.lVal;
}
