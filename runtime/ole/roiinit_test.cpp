// The per-thread OLE state: counted entries and exits, the table of
// threads, the OLE state record's counters and class objects, the module's
// runtimes.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <ole2.h>
#include <windows.h>

#include "ole/api/kvroiapp.h"
#include "ole/api/kvroimodule.h"
#include "shell/api/libhooks.h"

namespace {

// Runs f on a thread of its own and waits for it to end. A new thread starts with t_app null and
// no COM model chosen, so each case begins without state and leaves nothing behind on the test
// runner's thread.
template <typename F>
void on_thread(F f) {
  std::thread(f).join();
}

TEST(OleThreadRecord, EachInitIsCountedAndTheLastTermDeletesTheRecord) {
  on_thread([] {
    EXPECT_EQ(0, KVROI_Term());  // never initialised
    ASSERT_EQ(0, KVROI_Init());
    KVROIAPPLICATION* app = KVROI_ThreadTableFind();
    ASSERT_NE(nullptr, app);
    ASSERT_NE(nullptr, KVROI_GetOleState());
    EXPECT_EQ(KVOLE_STATUS_READY, KVROI_GetOleState()->status);
    EXPECT_EQ(0, KVROI_Init());
    EXPECT_EQ(app, KVROI_ThreadTableFind());
    EXPECT_EQ(2, app->refs);
    // Two entries were counted, so this exit leaves one. While any remain, KVROI_Term answers the
    // packed remainder, here 1 in the high word over 0x63, and keeps the record.
    EXPECT_EQ((1 << 16) | 0x63, KVROI_Term());
    EXPECT_EQ(app, KVROI_ThreadTableFind());
    EXPECT_EQ(0, KVROI_Term());
    EXPECT_EQ(nullptr, KVROI_ThreadTableFind());
    EXPECT_EQ(nullptr, KVROI_GetOleState());
    EXPECT_EQ(0, KVROI_Term());
    // OLE was undone with the record: the thread can enter another model.
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
  });
}

TEST(OleThreadRecord, PoolBlocksAndLiveObjectsNeedTheThreadsState) {
  on_thread([] {
    // A non-null start value shows that KVROI_Alloc itself writes null when the thread has no
    // state.
    void* block = reinterpret_cast<void*>(1);
    EXPECT_EQ(0, KVROI_Alloc(&block, 16, "without state"));
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(0, KVROI_GetActiveObjectCount());
    ASSERT_EQ(0, KVROI_Init());
    EXPECT_EQ(0, KVROI_Alloc(&block, 40, "test block"));
    ASSERT_NE(nullptr, block);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(0, static_cast<unsigned char*>(block)[i]);
    EXPECT_EQ(0, KVROI_Free(&block));
    EXPECT_EQ(nullptr, block);
    // The first free set the pointer to null, so a second one returns early instead of giving the
    // block back twice.
    EXPECT_EQ(0, KVROI_Free(&block));
    KVROI_IncrementObjectCount();
    KVROI_IncrementObjectCount();
    KVROI_DecrementObjectCount();
    EXPECT_EQ(1, KVROI_GetActiveObjectCount());
    EXPECT_EQ(0, KVOLEAPPLICATIONDATA_CanUnload(KVROI_GetOleState()));
    KVROI_DecrementObjectCount();
    EXPECT_EQ(1, KVOLEAPPLICATIONDATA_CanUnload(KVROI_GetOleState()));
    EXPECT_EQ(0, KVROI_Term());
  });
}

TEST(OleThreadRecord, TheFiftyFirstThreadDoublesTheTableAndTheEarlierEntriesStay) {
  ASSERT_EQ(1, KVROI_ModuleInit(reinterpret_cast<HINSTANCE>(0x20000000)));
  std::mutex lock;
  std::condition_variable changed;
  int entered = 0;
  bool leave = false;
  std::vector<std::thread> threads;
  std::vector<DWORD> ids(51);
  for (int i = 0; i < 51; ++i) {
    threads.emplace_back([&, i] {
      // The mutex is held through KVROI_Init and KVROI_Term and given up only inside the waits, so
      // table changes come one at a time. Each thread keeps its record until leave is set;
      // otherwise its entry would be emptied and 51 would never be in use together.
      std::unique_lock<std::mutex> guard(lock);
      // One after the other, so that entry i is the i-th thread's.
      changed.wait(guard, [&] { return entered == i; });
      EXPECT_EQ(0, KVROI_Init());
      ids[i] = GetCurrentThreadId();
      ++entered;
      changed.notify_all();
      changed.wait(guard, [&] { return leave; });
      EXPECT_EQ(0, KVROI_Term());
    });
  }
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return entered == 51; });
    int count = 0;
    // All 51 threads are waiting and this thread holds the mutex, so the table stands still while
    // it is read. The count is the table's size, 100, not the 51 entries in use.
    KVROI_THREAD_ENTRY* table = KVROI_ThreadTable(&count);
    EXPECT_EQ(100, count);
    for (int i = 0; i < 51; ++i) EXPECT_EQ(ids[i], table[i].thread_id) << i;
    for (int i = 51; i < 100; ++i) EXPECT_EQ(nullptr, table[i].app) << i;
    leave = true;
    changed.notify_all();
  }
  // The block above has released the mutex by now; the threads need it to leave their wait, so
  // joining while holding it would never finish.
  for (auto& t : threads) t.join();
  int count = 0;
  KVROI_THREAD_ENTRY* table = KVROI_ThreadTable(&count);
  for (int i = 0; i < count; ++i) EXPECT_EQ(nullptr, table[i].app) << i;
  KVROI_ModuleTerm(0);
}

TEST(OleThreadRecord, AHostsOleIsNeitherInitialisedNorUndone) {
  on_thread([] {
    KVROI_SetHostInitialisedOle(1);
    ASSERT_EQ(0, KVROI_Init());
    // The flag is cleared before KVROI_Term runs, so the end has to go by the host_initialised
    // kept in the record.
    KVROI_SetHostInitialisedOle(0);
    ASSERT_NE(nullptr, KVROI_GetOleState());
    EXPECT_EQ(1, KVROI_GetOleState()->host_initialised);
    EXPECT_EQ(KVOLE_STATUS_READY, KVROI_GetOleState()->status);
    // No OleInitialize ran: the thread is still free to choose its model.
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    EXPECT_EQ(0, KVROI_Term());
    // Nor did the end undo the host's initialisation.
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    // Two calls, because the S_FALSE answer above counts as an initialisation just as S_OK does.
    CoUninitialize();
    CoUninitialize();
  });
}

TEST(OleThreadRecord, CountersTimeOutAndClassObjects) {
  on_thread([] {
    ASSERT_EQ(0, KVROI_Init());
    KVOLEAPPLICATIONDATA* data = KVROI_GetOleState();
    EXPECT_EQ(300000, data->call_timeout);
    const struct {
      int32_t given, stored;
    } timeouts[] = {{0, 300000}, {-5, 300000}, {1, 1}, {45000, 45000}};
    for (const auto& t : timeouts) {
      KVOLEAPPLICATIONDATA_SetCallTimeout(data, t.given);
      EXPECT_EQ(t.stored, data->call_timeout) << t.given;
    }
    // A count already at 0 stays there.
    EXPECT_EQ(0, KVOLEAPPLICATIONDATA_Lock(data, 0));
    EXPECT_EQ(0u, data->server_locks);
    KVOLEAPPLICATIONDATA_Lock(data, 1);
    KVOLEAPPLICATIONDATA_CountObject(data, 1);
    EXPECT_EQ(0, KVOLEAPPLICATIONDATA_CanUnload(data));
    // The lock is gone but one server object is still counted, and either count alone prevents
    // unloading.
    KVOLEAPPLICATIONDATA_Lock(data, 0);
    EXPECT_EQ(0, KVOLEAPPLICATIONDATA_CanUnload(data));
    KVOLEAPPLICATIONDATA_CountObject(data, 0);
    KVOLEAPPLICATIONDATA_CountObject(data, 0);
    EXPECT_EQ(0u, data->server_objects);
    EXPECT_EQ(1, KVOLEAPPLICATIONDATA_CanUnload(data));

    // Class objects begin with their class id; the last added of an id is
    // found first.
    struct Entry {
      unsigned char id[16];
    } a{{1, 2, 3}}, b{{9}}, a2{{1, 2, 3}}, never{{7}};
    // Entries a and a2 share an id but are separate objects, which tells the lookup by id from the
    // removal by address. The table hands back these very addresses, and a and b are still in it
    // at KVROI_Term, so they must live until then.
    void* found = nullptr;
    EXPECT_EQ(KVOLE_E_NOCLASSOBJECT, KVOLEAPPLICATIONDATA_FindClassObject(data, a.id, &found));
    for (Entry* e : {&a, &b, &a2}) EXPECT_EQ(0, KVOLEAPPLICATIONDATA_AddClassObject(data, e));
    EXPECT_EQ(0, KVOLEAPPLICATIONDATA_FindClassObject(data, a.id, &found));
    EXPECT_EQ(&a2, found);
    EXPECT_EQ(KVOLE_E_NOCLASSOBJECT, KVOLEAPPLICATIONDATA_RemoveClassObject(data, &never));
    EXPECT_EQ(3, data->class_objects->count);
    EXPECT_EQ(0, KVOLEAPPLICATIONDATA_RemoveClassObject(data, &a2));
    EXPECT_EQ(0, KVOLEAPPLICATIONDATA_FindClassObject(data, a.id, &found));
    EXPECT_EQ(&a, found);
    EXPECT_EQ(0, KVOLEAPPLICATIONDATA_FindClassObject(data, b.id, &found));
    EXPECT_EQ(&b, found);
    EXPECT_EQ(0, KVROI_Term());
  });
}

TEST(OleRefTable, GrowsByStepsShiftsAndChecksIndexes) {
  KVSTG_POOL* pool = kvstg_begin(0);
  QMCPPREFTABLE* table = KVROI_RefTableNew(pool, nullptr);
  ASSERT_NE(nullptr, table);
  int items[30];
  EXPECT_EQ(0, KVROI_RefTableSet(table, 0, &items[0]));
  // Setting past the end leaves a gap that reads as null. The count is the highest index in use,
  // 27, although only two items are stored.
  EXPECT_EQ(27, KVROI_RefTableSet(table, 27, &items[27]));
  EXPECT_EQ(27, table->count);
  EXPECT_EQ(50, table->capacity);  // rounded up to the step of 25
  EXPECT_EQ(nullptr, KVROI_RefTableGet(table, 1));
  // Inserting at 1 moves everything from there up by one, so item 27 goes to index 28.
  EXPECT_EQ(1, KVROI_RefTableInsert(table, 1, &items[1]));
  EXPECT_EQ(&items[27], KVROI_RefTableGet(table, 28));
  // Index 0 means append: the item lands after the last index, 28, and the answer is its place,
  // 29.
  EXPECT_EQ(29, KVROI_RefTableInsert(table, 0, &items[2]));
  EXPECT_EQ(-1, KVROI_RefTableRemove(table, 30));
  EXPECT_EQ(-1, KVROI_RefTableRemove(table, 0));
  // Removal closes the gap: item 27 returns to index 27, the appended item drops from 29 to 28,
  // and the count follows. Index 0 itself was refused above, as was 30, one past the end.
  EXPECT_EQ(0, KVROI_RefTableRemove(table, 1));
  EXPECT_EQ(28, table->count);
  EXPECT_EQ(&items[27], KVROI_RefTableGet(table, 27));
  EXPECT_EQ(&items[2], KVROI_RefTableGet(table, 28));
  EXPECT_EQ(nullptr, KVROI_RefTableGet(table, 29));
  KVROI_RefTableDelete(table);
  kvstg_end(pool);
}

namespace {
int g_made = 0;
// The result is only a recognisable address, 0x1001 for binary type 1, and is never read through.
// It must not be null, since GetMasterRuntime takes null for a failed creation.
obThis* KVAPI fake_create(KVSTG_POOL*, int32_t binary_type) {
  ++g_made;
  return reinterpret_cast<obThis*>(static_cast<uintptr_t>(0x1000 + binary_type));
}
int32_t KVAPI fake_destroy(obThis*) { return 1; }
}  // namespace

TEST(OleThreadRecord, TheModuleRuntimeOfABinaryTypeIsMadeOnceForTheProcess) {
  ASSERT_EQ(1, KVROI_ModuleInit(reinterpret_cast<HINSTANCE>(0x20000000)));
  obThis* first = nullptr;
  on_thread([&] {
    ASSERT_EQ(0, KVROI_Init());
    obThis* rt = reinterpret_cast<obThis*>(1);
    // Without a maker none can be made.
    EXPECT_EQ(KVROI_E_RUNTIME_CREATE, KVROIAPPLICATION_GetMasterRuntime(KVROI_ThreadTableFind(), 0, &rt));
    EXPECT_EQ(nullptr, rt);
    KVROI_SetRuntimeMaker(fake_create, fake_destroy);
    EXPECT_EQ(KVROI_E_BAD_BINARY_TYPE, KVROIAPPLICATION_GetMasterRuntime(KVROI_ThreadTableFind(), 2, &rt));
    EXPECT_EQ(0, KVROIAPPLICATION_GetMasterRuntime(KVROI_ThreadTableFind(), 1, &first));
    // The thread's slot holds the same runtime as the module's, so destroy_app clears the slot
    // without destroying the runtime, which stays for the next thread.
    EXPECT_EQ(0, KVROI_Term());
  });
  EXPECT_EQ(1, g_made);
  on_thread([&] {
    ASSERT_EQ(0, KVROI_Init());
    obThis* again = nullptr;
    // This thread's own slot is empty, so the lookup falls back to the module's slot and never
    // reaches the maker.
    EXPECT_EQ(0, KVROIAPPLICATION_GetMasterRuntime(KVROI_ThreadTableFind(), 1, &again));
    EXPECT_EQ(first, again);
    EXPECT_EQ(0, KVROI_Term());
  });
  EXPECT_EQ(1, g_made);
  KVROI_ModuleTerm(0);
  // The maker is cleared last because KVROI_EndModuleRuntimes calls the destroy function only
  // while one is set.
  KVROI_SetRuntimeMaker(nullptr, nullptr);
}

}  // namespace
