// The format enumerator over records another object owns.
#include <gtest/gtest.h>

#include "comclass.h"
#include "ole/api/kvoledatasource.h"

namespace {

// An owner that counts the references its enumerators pass on.
struct Owner {
  // First member, so the IUnknown pointer can be cast back to the Owner.
  IUnknown unknown;
  int refs = 0;
  static ULONG STDMETHODCALLTYPE addref(IUnknown* u) { return ++reinterpret_cast<Owner*>(u)->refs; }
  static ULONG STDMETHODCALLTYPE release(IUnknown* u) { return --reinterpret_cast<Owner*>(u)->refs; }
  Owner() {
    // QueryInterface is null because the enumerator calls only AddRef and Release on its owner.
    static IUnknownVtbl v = {nullptr, addref, release};
    unknown.lpVtbl = &v;
  }
};

TEST(OleFormatEnum, NextSkipResetAndCloneWalkTheBorrowedRecords) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  FORMATETC records[5];
  // The formats are numbered 100 to 104, so a value tells which record was copied.
  for (int i = 0; i < 5; ++i) records[i] = FORMATETC{static_cast<CLIPFORMAT>(100 + i), nullptr, 1, -1, 1};
  Owner owner;
  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(S_OK, KvOleFormatEnum_New(pool, sub, &owner.unknown, 5, records, &e));
  EXPECT_EQ(1, owner.refs);

  FORMATETC got[10];
  // A value Next cannot give here, so the checks prove that it is written.
  ULONG fetched = 99;
  EXPECT_EQ(S_OK, e->lpVtbl->Next(e, 10, got, &fetched));
  EXPECT_EQ(5u, fetched);
  EXPECT_EQ(104, got[4].cfFormat);
  EXPECT_EQ(E_FAIL, e->lpVtbl->Next(e, 1, got, &fetched));
  EXPECT_EQ(0u, fetched);

  EXPECT_EQ(S_OK, e->lpVtbl->Reset(e));
  EXPECT_EQ(E_FAIL, e->lpVtbl->Skip(e, 5));  // onto the end
  // The refused skip left the position at 0, so 4 lands on the last record.
  EXPECT_EQ(S_OK, e->lpVtbl->Skip(e, 4));
  // A missing array fails without moving the position, which the clone confirms below.
  EXPECT_EQ(E_FAIL, e->lpVtbl->Next(e, 1, nullptr, &fetched));

  IEnumFORMATETC* twin = nullptr;
  ASSERT_EQ(S_OK, e->lpVtbl->Clone(e, &twin));
  // One owner reference for each of the two enumerators.
  EXPECT_EQ(2, owner.refs);
  EXPECT_EQ(S_OK, twin->lpVtbl->Next(twin, 3, got, &fetched));
  EXPECT_EQ(1u, fetched);  // the clone stands where the original stood
  EXPECT_EQ(104, got[0].cfFormat);

  void* same = nullptr;
  EXPECT_EQ(S_OK, e->lpVtbl->QueryInterface(e, &IID_IEnumFORMATETC, &same));
  EXPECT_EQ(e, same);
  EXPECT_EQ(3, owner.refs);
  // Gives back the reference that QueryInterface added.
  e->lpVtbl->Release(e);
  EXPECT_EQ(E_NOINTERFACE, e->lpVtbl->QueryInterface(e, &IID_IDataObject, &same));
  EXPECT_EQ(nullptr, same);
  EXPECT_EQ(0u, e->lpVtbl->Release(e));
  EXPECT_EQ(0u, twin->lpVtbl->Release(twin));
  EXPECT_EQ(0, owner.refs);
  // The enumerators live in this subpool, so it is freed after their last release.
  kvstg_free_pool(pool, sub);
  kvstg_end(pool);
}

}  // namespace
