// Any bytes as the full state of a control: a state that is refused
// leaves the control it was meant to replace as it was; one that is taken
// builds a control whose rows load, and whose own state is taken again
// with the same rows.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "kvstgfile.h"
#include "persist/api/rzfullstate.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace {

const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=char(10) name=a dbname=\"a\" update=yes) column=(type=number name=b dbname=\"b\" "
    "update=yes) column=(type=datetime name=d dbname=\"d\") update=\"t\")\r\n"
    "data(\"x\", 1, 2001-01-01 00:00:00, \"yz\", 2, 2002-02-02 00:00:00)\r\n";

int32_t rows_of(const RZ_ROW_STORE* s) { return s->primaryCount + s->deleted.count + s->filtered.count; }

// The state's instance in a window of its own with the state's rows
// loaded: the window, or null.
HWND rebuild(RZ_INSTANCE* made, IStorage* storage) {
  made->state2 |= RZ_SF2_NO_USER_INTERFACE;
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, made);
  if (!window) {
    rzFree(made);
    return nullptr;
  }
  rzLoadDataStorage(storage, window);
  return window;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
  const int32_t before = rows_of(in->row_store);
  void* storage = nullptr;
  RZ_INSTANCE* made = nullptr;
  const int32_t result =
      rzSetFullState(window, size ? data : nullptr, nullptr, static_cast<int32_t>(size), &storage, &made);
  if ((result < 1 || result > 3) != (made == nullptr) || (made == nullptr) != (storage == nullptr)) {
    fprintf(stderr, "answer %d does not match what was made\n", result);
    abort();
  }
  if (rows_of(in->row_store) != before) {
    fprintf(stderr, "restoring a state changed the old control's rows\n");
    abort();
  }
  if (made) {
    auto* root = static_cast<IStorage*>(storage);
    if (HWND rebuilt = rebuild(made, root)) {
      // The rebuilt control's own state is taken again with its rows.
      void* block = nullptr;
      int32_t primary = 0;
      const int32_t length = rzGetFullState(rebuilt, &block, &primary);
      RZ_INSTANCE* loaded = rzInstanceFromWindow(rebuilt);
      if (length > 0 && block) {
        void* again = nullptr;
        RZ_INSTANCE* second = nullptr;
        if (rzSetFullState(nullptr, block, nullptr, length, &again, &second) != 3 || !second) {
          fprintf(stderr, "a rebuilt control's state is not taken again\n");
          abort();
        }
        if (HWND copy = rebuild(second, static_cast<IStorage*>(again))) {
          if (rows_of(rzInstanceFromWindow(copy)->row_store) != rows_of(loaded->row_store)) {
            fprintf(stderr, "a rebuilt control's state does not load its rows again\n");
            abort();
          }
          DestroyWindow(copy);
        }
        static_cast<IStorage*>(again)->lpVtbl->Release(static_cast<IStorage*>(again));
        kvstg_fee(loaded->pool, block);
      }
      DestroyWindow(rebuilt);
    }
    root->lpVtbl->Release(root);
  }
  DestroyWindow(window);
  return 0;
}
