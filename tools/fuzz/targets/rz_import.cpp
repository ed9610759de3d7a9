// Any bytes imported into a small control: as tab-separated text, and as a
// dBASE file and a text file read from disk, from their first and from their
// second record.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "kvstg.h"
#include "rows/api/rzimport.h"
#include "windows.h"

namespace {

const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=char(10) name=a dbname=\"a\" )\r\n"
    " column=(type=number name=b dbname=\"b\" )\r\n"
    " column=(type=date name=d dbname=\"d\" )\r\n"
    " column=(type=decimal(2) name=m dbname=\"m\" ) )\r\n";

void import(char* source, int16_t kind, int32_t firstRow) {
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  RZ_IMPORT_REQUEST request = {};
  request.source = source;
  request.kind = kind;
  request.firstRow = firstRow;
  rzImportRun(in, &request);
  rzFree(in);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText text(data, size);
  import(text.get(), RZ_IMPORT_TEXT, 1);
  // The same bytes as a file of each kind the engine reads.
  for (const char* extension : {".dbf", ".txt"}) {
    const std::string path = "/tmp/kvfuzz_import_" + std::to_string(getpid()) + extension;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) continue;
    fwrite(data, 1, size, f);
    fclose(f);
    import(const_cast<char*>(path.c_str()), RZ_IMPORT_FILE, 1);
    import(const_cast<char*>(path.c_str()), RZ_IMPORT_FILE, 2);
    unlink(path.c_str());
  }
  return 0;
}
