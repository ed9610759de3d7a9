// Any bytes as the data stream of a small control's buffers, empty and
// holding rows, with and without row statuses, and as the original values
// of its rows: a stream that loads is written out again and loads again
// as the same rows.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "kvstgfile.h"
#include "persist/api/rzdatastream.h"
#include "rows/api/rzrowstore.h"
#include "stg_stream.h"
#include "windows.h"

namespace {

const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=b dbname=\"b\")"
    " column=(type=datetime name=d dbname=\"d\") column=(type=decimal(2) name=m dbname=\"m\")"
    " column=(type=long name=l dbname=\"l\") column=(type=real name=r dbname=\"r\"))\r\n";

// The bytes as a new stream of the storage, open for reading.
IStream* stream_of(IStorage* root, const char16_t* name, const void* data, size_t size) {
  kvtest::PutStream(root, name, std::string(static_cast<const char*>(data), size));
  IStream* s = nullptr;
  root->lpVtbl->OpenStream(root, name, nullptr, 0x10, 0, &s);
  return s;
}

void load(const uint8_t* data, size_t size, const char* rows, int16_t buffer, bool status) {
  RZ_INSTANCE* in = FuzzInstance((std::string(kSyntax) + rows).c_str());
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
  if (status) in->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
  IStorage* root = nullptr;
  KVStgCreateMemory(nullptr, 0, 0, &root);
  IStream* s = stream_of(root, u"in", data, size);
  RZ_ROW_STORE* store = in->row_store;
  const int32_t before = store->primaryCount + store->deleted.count + store->filtered.count;
  const int16_t read = rzReadDataStream(s, in, root, root, buffer);
  s->lpVtbl->Release(s);
  const int32_t after = store->primaryCount + store->deleted.count + store->filtered.count;
  if (read != 0 && after != before) {
    fprintf(stderr, "a refused stream changed the rows: %d to %d\n", before, after);
    abort();
  }
  if (read == 0 && buffer == 0) {
    // What loaded writes a stream that loads the same rows again.
    IStream* out = nullptr;
    root->lpVtbl->CreateStream(root, u"out", 0x1012, 0, 0, &out);
    const int16_t wrote = rzWriteDataStream(out, root, in, store->primaryRows, store->primaryCount, nullptr, 0);
    out->lpVtbl->Release(out);
    const std::string first = kvtest::StreamBytes(root, u"out");
    RZ_INSTANCE* copy = FuzzInstance(kSyntax);
    HWND copyWindow = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, copy);
    if (status) copy->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
    IStream* again = stream_of(root, u"again", first.data(), first.size());
    const int16_t reread = rzReadDataStream(again, copy, root, root, 0);
    again->lpVtbl->Release(again);
    if (wrote != 0 || reread != 0 || copy->row_store->primaryCount != store->primaryCount) {
      fprintf(stderr, "a loaded stream did not write and load again: %d %d\n", wrote, reread);
      abort();
    }
    DestroyWindow(copyWindow);
  }
  // The bytes as original values of the rows held.
  IStream* o = stream_of(root, u"orig", data, size);
  rzLoadOriginalValues(o, in, store->primaryRows, store->primaryCount, root);
  o->lpVtbl->Release(o);
  root->lpVtbl->Release(root);
  DestroyWindow(window);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  const char* rows = "data(\"x\", 1, 2001-01-01 00:00:00, 1.5, 3, 0.5, \"yz\", 2, 2002-02-02 00:00:00, 2.5, 4, 1)\r\n";
  for (int16_t buffer = 0; buffer <= 2; ++buffer)
    for (bool status : {false, true}) {
      load(data, size, "", buffer, status);
      load(data, size, rows, buffer, status);
    }
  return 0;
}
