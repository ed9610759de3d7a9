// QueryInterface of every kind of value over every identifier.
#include <gtest/gtest.h>

#include <string.h>

#include <set>

#include "values_testing.h"

namespace {

// Checks the COM identity rules by asking one object of each kind for every listed interface. Each
// row supplies a function that makes the object and the set of identifiers it must answer; any
// other identifier must be refused with a null out pointer. For an accepted one, the test goes
// back to IUnknown and to the same interface again, then releases all three pointers. Every pass
// thus starts with one reference, which the exact counts depend on.
struct Kind {
  const char* name;
  IUnknown* (*make)();
  std::set<const IID*> answers;  // besides IUnknown
};

// The interfaces are C-style structs with no base class, so a cast is needed. It holds because
// every COM function table begins with the three IUnknown methods.
template <class I>
IUnknown* as_unknown(I* i) {
  return reinterpret_cast<IUnknown*>(i);
}

const Kind kKinds[] = {
    {"string", [] { IValueString* s = nullptr; CreateString("x", &s); return as_unknown(s); },
     {&IID_IValueString, &IID_IValueToBlob}},
    {"buffer", [] { IValueStringBuffer* b = nullptr; CreateStringBuffer(&b); return as_unknown(b); },
     {&IID_IValueStringBuffer, &IID_IValueToBlob, &IID_IValueToString}},
    {"blob", [] { IValueBlob* b = nullptr; CreateBlob(&b); return as_unknown(b); },
     {&IID_IValueBlob, &IID_IValueToString}},
    {"list", [] { IValueList* l = nullptr; CreateList(&l); return as_unknown(l); }, {&IID_IValueList}},
    {"vector", [] { IValueDynamicVector* v = nullptr; CreateDynamicVector(&v); return as_unknown(v); },
     {&IID_IValueDynamicVector}},
    {"enumerator",
     [] {
       IEnumUnknown* e = nullptr;
       // Creation needs a non-null array, and a single null item avoids having to supply a real
       // object.
       IUnknown* none[1] = {nullptr};
       CreateEnumUnknown(none, 1, 0, &e);
       return as_unknown(e);
     },
     {&IID_IEnumUnknown}},
};

// Dates, times, decimals and dictionaries are answered by no kind above, so they test refusal.
// IUnknown is absent because each accepted query checks it separately.
const IID* const kAll[] = {
    &IID_IValueString,       &IID_IValueStringBuffer, &IID_IValueToBlob,          &IID_IValueToString,
    &IID_IValueBlob,         &IID_IValueDateTime,     &IID_IValueDate,            &IID_IValueTime,
    &IID_IValueDecimal,      &IID_IValueDynamicVector, &IID_IValueList,           &IID_IValueUlongDictionary,
    &IID_IValueStringDictionary, &IID_IEnumUnknown,
};

TEST(ValueQuery, EveryKindOverEveryIdentifier) {
  // Thirteen value identifiers and the enumerator's: all distinct.
  for (const IID* a : kAll)
    for (const IID* b : kAll) EXPECT_EQ(a == b, memcmp(a, b, sizeof(IID)) == 0);

  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    IUnknown* obj = k.make();
    ASSERT_NE(nullptr, obj);
    for (const IID* iid : kAll) {
      // A non-null start proves that a refusal writes null.
      void* out = reinterpret_cast<void*>(1);
      HRESULT hr = obj->lpVtbl->QueryInterface(obj, iid, &out);
      if (!k.answers.count(iid)) {
        EXPECT_EQ(E_NOINTERFACE, hr);
        EXPECT_EQ(nullptr, out);
        continue;
      }
      ASSERT_EQ(S_OK, hr);
      IUnknown* view = static_cast<IUnknown*>(out);
      EXPECT_EQ(2, refs_of(obj)) << "the interface holds a reference to the object";
      // From any interface, IUnknown is the primary; and back again.
      void* primary = nullptr;
      ASSERT_EQ(S_OK, view->lpVtbl->QueryInterface(view, &IID_IUnknown, &primary));
      EXPECT_EQ(static_cast<void*>(obj), primary);
      void* again = nullptr;
      ASSERT_EQ(S_OK, view->lpVtbl->QueryInterface(view, iid, &again));
      EXPECT_EQ(out, again);
      // One reference each from make, out, primary and again. view reports the same total because
      // all interfaces share one count.
      EXPECT_EQ(4, refs_of(view));
      for (void* p : {primary, again, out}) static_cast<IUnknown*>(p)->lpVtbl->Release(static_cast<IUnknown*>(p));
    }
    void* out = nullptr;
    EXPECT_EQ(E_INVALIDARG, obj->lpVtbl->QueryInterface(obj, &IID_IUnknown, nullptr));
    EXPECT_EQ(E_INVALIDARG, obj->lpVtbl->QueryInterface(obj, nullptr, &out));
    // Zero shows that no query, refused ones included, left a reference behind.
    EXPECT_EQ(0u, obj->lpVtbl->Release(obj));
  }
}

}  // namespace
