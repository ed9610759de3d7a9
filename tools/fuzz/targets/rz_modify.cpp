// Any text as a Modify command text on a small control: the answer is null
// or the syntax message with a line and a column, and the control written
// back as source syntax still compiles.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzmessage.h"
#include "core/api/rzwindow.h"
#include "core/api/rzwriter.h"
#include "kvrzentries.h"
#include "kvstg.h"

namespace {

const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=char(10) name=a dbname=\"a\" )\r\n"
    " column=(type=number name=b dbname=\"b\" ) )\r\n"
    "data(\"x\", 1)\r\n"
    "text(band=detail text=\"A\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=label)\r\n"
    "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n";

// The message's fixed tail: "<line> 行 カラム <column>: 不適切な構文です。".
std::string SyntaxTail() {
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  char* text = rzFormatMessage(in->pool, in->sub, 93, 1, 1);
  std::string tail = text ? strstr(text, ": ") : "";
  kvstg_fee(in->pool, text);
  rzFree(in);
  return tail;
}

bool IsSyntaxMessage(const char* text, const std::string& tail) {
  char* end = nullptr;
  if (strtol(text, &end, 10) < 1 || *end != ' ') return false;
  const size_t n = strlen(text);
  return n > tail.size() && !strcmp(text + n - tail.size(), tail.c_str());
}

void CheckCompiles(RZ_INSTANCE* in) {
  const std::string text = FuzzWrittenSyntax(in);
  char error[RZ_COMPILE_ERROR_SIZE];
  void* again = rzCompile(text.c_str(), error, nullptr, 0);
  if (!again) {
    fprintf(stderr, "the modified control does not compile: %s\n%s\n", error, text.c_str());
    abort();
  }
  rzFree(static_cast<RZ_INSTANCE*>(again));
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const std::string tail = SyntaxTail();
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
  FuzzText text(data, size);
  if (char* answer = rzModify(window, text.get())) {
    if (!IsSyntaxMessage(answer, tail)) {
      fprintf(stderr, "not the syntax message: %s\n", answer);
      abort();
    }
    rzStgFree(window, answer);
  }
  CheckCompiles(in);
  DestroyWindow(window);
  return 0;
}
