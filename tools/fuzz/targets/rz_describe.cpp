// Any text as a Describe request on a small control: there is always an
// answer text, a failed path ends it with "!", and the control's
// description written as source syntax is the same before and after.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzdescribe.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "kvstg.h"

namespace {

const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=char(10) name=a dbname=\"a\" values=\"A\t1/B\t2/\")\r\n"
    " column=(type=number name=b dbname=\"b\" ) column=(type=decimal(2) name=c dbname=\"c\" ) )\r\n"
    "data(\"x\", 1, 2.5, \"y\", 2, 3.5)\r\n"
    "text(band=detail text=\"A\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=label)\r\n"
    "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a color=\"0~tif(b>1,255,0)\")\r\n"
    "compute(band=detail expression=\"b*2\" x=\"60\" y=\"1\" height=\"10\" width=\"20\" name=twice)\r\n"
    "line(band=detail x1=\"0\" y1=\"18\" x2=\"100\" y2=\"18\" name=rule)\r\n"
    "rectangle(band=detail x=\"0\" y=\"0\" height=\"5\" width=\"5\" name=box)\r\n";

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
  const std::string before = FuzzWrittenSyntax(in);
  FuzzText text(data, size);
  char* answer = rzDescribe(window, text.get());
  if (!answer) {
    fprintf(stderr, "no answer\n");
    abort();
  }
  rzStgFree(window, answer);
  uint16_t status = 0;
  char* path = rzDescribePath(in, text.get(), &status, nullptr, nullptr);
  const size_t n = path ? strlen(path) : 0;
  if (!path || (status && (n == 0 || path[n - 1] != '!'))) {
    fprintf(stderr, "a failed path without its mark: %s\n", path ? path : "(null)");
    abort();
  }
  kvstg_fee(in->pool, path);
  if (FuzzWrittenSyntax(in) != before) {
    fprintf(stderr, "the request changed the control\n");
    abort();
  }
  DestroyWindow(window);
  return 0;
}
