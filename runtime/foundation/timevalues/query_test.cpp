// Interfaces of both values: QueryInterface between the views, the shared
// count, and second operands that are not values of this library.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "timevalues_testing.h"

namespace {

// These tests check object identity and reference counts across the interface views of the
// date-time and decimal values, and the refusal of operands the library did not make. Two helpers
// carry most of it: one asks for an interface and checks the code, the other reads the current
// count. Every successful query adds a reference, so the expected counts follow from the number of
// pointers held, and the final release must answer 0.
template <class I>
void* query(I* v, const IID& iid, HRESULT expected = S_OK) {
  // The dummy start value shows whether a refused query really sets the output to null.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(v->lpVtbl->QueryInterface(v, &iid, &out), expected);
  return out;
}

template <class I>
ULONG count_of(I* v) {
  // Release answers the count that remains, so an AddRef and Release pair reads the count without
  // changing it.
  v->lpVtbl->AddRef(v);
  return v->lpVtbl->Release(v);
}

TEST(DateTimeQuery, ViewsShareOneObjectAndOneCount) {
  SH_TIME t = tvtest::at(2024, 3, 1, 10);
  IValueTime* tm = nullptr;
  ASSERT_EQ(CreateTimeFromPSH_TIME(&t, &tm), S_OK);
  auto* dt = static_cast<IValueDateTime*>(query(tm, IID_IValueDateTime));
  auto* d = static_cast<IValueDate*>(query(dt, IID_IValueDate));
  auto* back = static_cast<IValueTime*>(query(d, IID_IValueTime));
  auto* unk = static_cast<IUnknown*>(query(d, IID_IUnknown));
  auto* ts = static_cast<IValueToString*>(query(back, IID_IValueToString));
  EXPECT_EQ(back, tm);
  // Asked through the date view, IUnknown comes back as the date-time pointer. COM requires one
  // IUnknown pointer per object, whichever view is asked.
  EXPECT_EQ(static_cast<void*>(unk), static_cast<void*>(dt));
  // One reference from creation and five from the queries make 6. The two refused queries below
  // add none.
  EXPECT_EQ(count_of(tm), 6u);
  EXPECT_EQ(query(dt, IID_IValueDecimal, E_NOINTERFACE), nullptr);
  EXPECT_EQ(query(ts, IID_IValueString, E_NOINTERFACE), nullptr);
  IValueDate* d2 = nullptr;
  // GetDate hands out the existing date view with a reference of its own, which brings the count
  // to 7.
  EXPECT_EQ(dt->lpVtbl->GetDate(dt, &d2), S_OK);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(count_of(dt), 7u);
  // Six pointers are given back, leaving the one from creation. The casts work because every
  // interface table begins with the same three base methods.
  for (IUnknown* u : {reinterpret_cast<IUnknown*>(d2), reinterpret_cast<IUnknown*>(ts), unk,
                      reinterpret_cast<IUnknown*>(back), reinterpret_cast<IUnknown*>(d),
                      reinterpret_cast<IUnknown*>(dt)})
    u->lpVtbl->Release(u);
  EXPECT_EQ(tm->lpVtbl->Release(tm), 0u);
}

TEST(DecimalQuery, AnswersItsTwoInterfaces) {
  IValueDecimal* v = nullptr;
  ASSERT_EQ(CreateDecimalFromLong(7, &v), S_OK);
  auto* ts = static_cast<IValueToString*>(query(v, IID_IValueToString));
  auto* again = static_cast<IValueDecimal*>(query(ts, IID_IValueDecimal));
  EXPECT_EQ(again, v);
  EXPECT_EQ(query(v, IID_IValueDateTime, E_NOINTERFACE), nullptr);
  // Creation and two queries make three references, so after these two releases the last one must
  // reach 0.
  ts->lpVtbl->Release(ts);
  again->lpVtbl->Release(again);
  EXPECT_EQ(v->lpVtbl->Release(v), 0u);
}

// An object of another implementation with the same table layout.
struct ForeignDate {
  IValueDateTime dt;
  static HRESULT STDMETHODCALLTYPE qi(IValueDateTime*, const IID*, void** out) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The count is a constant because the object lives on the test's stack and is never freed
  // through Release.
  static ULONG STDMETHODCALLTYPE ref(IValueDateTime*) { return 1; }
};
// Only the three base slots are filled. Any attempt to work through another method of the foreign
// object would call a null pointer, so the library has to refuse it by identity.
const IValueDateTimeVtbl kForeignTable = {ForeignDate::qi, ForeignDate::ref, ForeignDate::ref,
                                          nullptr,         nullptr,          nullptr,
                                          nullptr,         nullptr};

TEST(SecondOperand, NullForeignOrOtherViewIsRefused) {
  SH_TIME t = tvtest::at(2024, 3, 1, 10);
  IValueDateTime* dt = nullptr;
  ASSERT_EQ(CreateDateTimeFromPSH_TIME(&t, &dt), S_OK);
  IValueDate* d = nullptr;
  dt->lpVtbl->GetDate(dt, &d);
  ForeignDate foreign{{&kForeignTable}};
  // 77 is checked after the refused calls to show that none of them wrote to the output.
  LONG out = 77;
  EXPECT_EQ(dt->lpVtbl->Compare(dt, &foreign.dt, &out), E_INVALIDARG);
  EXPECT_EQ(dt->lpVtbl->Difference(dt, &foreign.dt, SHDT_UNIT_DAYS, &out), E_INVALIDARG);
  EXPECT_EQ(dt->lpVtbl->Compare(dt, nullptr, &out), E_INVALIDARG);
  // This is the right object through the wrong view: the date-time pointer is passed where a date
  // pointer belongs, and it is refused although both belong to one object.
  EXPECT_EQ(d->lpVtbl->CompareDate(d, reinterpret_cast<IValueDate*>(dt), &out), E_INVALIDARG);
  EXPECT_EQ(out, 77);
  EXPECT_EQ(dt->lpVtbl->Compare(dt, dt, nullptr), E_INVALIDARG);
  EXPECT_EQ(dt->lpVtbl->Add(dt, SHDT_UNIT_DAYS, nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(CopyDateTimeToPSH_TIME(&foreign.dt, &t), E_INVALIDARG);

  IValueDecimal* v = nullptr;
  ASSERT_EQ(CreateDecimalFromLong(7, &v), S_OK);
  IValueDecimal* r = reinterpret_cast<IValueDecimal*>(1);
  // A date-time value posing as a decimal is refused, and the result pointer is still cleared.
  EXPECT_EQ(v->lpVtbl->Add(v, reinterpret_cast<IValueDecimal*>(dt), &r), E_INVALIDARG);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(v->lpVtbl->Compare(v, nullptr, &out), E_INVALIDARG);
  EXPECT_EQ(v->lpVtbl->Multiply(v, v, nullptr), E_INVALIDARG);
  EXPECT_EQ(CopyDecimalToPSH_DEC(reinterpret_cast<IValueDecimal*>(dt), nullptr), E_INVALIDARG);
  v->lpVtbl->Release(v);
  d->lpVtbl->Release(d);
  dt->lpVtbl->Release(dt);
}

// Four threads each run 20000 rounds with two AddRef and Release pairs, through both views of the
// same count. A lost update would show in the two final releases.
TEST(Counts, ChangeAtomicallyAcrossThreads) {
  IValueDecimal* v = nullptr;
  ASSERT_EQ(CreateDecimal(&v), S_OK);
  IValueToString* ts = static_cast<IValueToString*>(query(v, IID_IValueToString));
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      // Each thread releases only what it added, so the two references held by the test keep the
      // object alive throughout.
      for (int k = 0; k < 20000; ++k) {
        ts->lpVtbl->AddRef(ts);
        v->lpVtbl->AddRef(v);
        ts->lpVtbl->Release(ts);
        v->lpVtbl->Release(v);
      }
    });
  // All threads must have finished before the last references go, since they use the object until
  // then.
  for (auto& th : threads) th.join();
  EXPECT_EQ(ts->lpVtbl->Release(ts), 1u);
  EXPECT_EQ(v->lpVtbl->Release(v), 0u);
}

}  // namespace
