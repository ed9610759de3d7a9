// Any bytes applied as a change blob to a small control, empty and holding
// rows, after the header of each record layout; what applies is written
// out as a blob again.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzwindow.h"
#include "kvstg.h"
#include "rows/api/rzchanges.h"
#include "rows/api/rzrowops.h"
#include "shmi.h"
#include "windows.h"

namespace {

const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=char(10) name=a dbname=\"a\" )\r\n"
    " column=(type=number name=b dbname=\"b\" )\r\n"
    " column=(type=datetime name=d dbname=\"d\" )\r\n"
    " column=(type=decimal(2) name=m dbname=\"m\" )\r\n"
    " column=(type=long name=l dbname=\"l\" )\r\n"
    " update=\"t\" )\r\n";

// Each call compiles its own control, so nothing one blob changes carries over to the next. The
// data text is appended to the table syntax, and an empty string gives a control without rows.
void apply(const std::vector<uint8_t>& block, const char* data) {
  RZ_INSTANCE* in = FuzzInstance((std::string(kSyntax) + data).c_str());
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
  // The result is ignored because a refused blob is an expected outcome; the write-back below runs
  // either way.
  rzSetChanges(window, block.data());
  void* out = nullptr;
  int32_t count = 0;
  if (rzGetChanges(window, &out, &count) > 0) rzFreeBlob(window, out);
  DestroyWindow(window);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  for (const char* version : {"Version 7.5", "Velmora 7.0"}) {
    DataBlob* head = shmi_CreateDataBlob();
    shmi_DataBlob_addString(head, "Korvanthemis ChangeBlob");
    shmi_DataBlob_addString(head, version);
    DataIter* it = shmi_DataBlob_GetDataIterator(head);
    // The iterator's size includes SHMI_HEADER_SIZE, which is taken off so that only the content
    // is counted.
    const uint32_t headSize = shmi_DataIter_GetSize(it) - SHMI_HEADER_SIZE;
    const uint32_t length = headSize + static_cast<uint32_t>(size);
    // The four-byte prefix holds the length without itself: 10 input bytes after a header of h
    // bytes store h + 10 in a block of h + 14.
    std::vector<uint8_t> block(4 + length);
    memcpy(block.data(), &length, 4);
    memcpy(block.data() + 4, shmi_DataIter_GetBlockPointer(it), headSize);
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size) memcpy(block.data() + 4 + headSize, data, size);
    shmi_DataIter_Release(it);
    shmi_DataBlob_Release(head);
    apply(block, "");
    apply(block, "data(\"a\", 1, 2001-01-01 00:00:00, 1.5, 3, \"b\", 2, 2002-02-02 00:00:00, 2.5, 4)\r\n");
  }
  return 0;
}
