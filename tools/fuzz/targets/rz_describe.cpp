// Any text as a Describe request on a small control: there is always an
// answer text, a failed path ends it with "!", and the control's
// description written as source syntax is the same before and after. The
// same text split at its first newline is a dotted assignment
// label.<name> = <value> with a string value: its Modify text changes at
// most the label, never another object, the table or the head.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "api/api/rzdotted.h"
#include "core/api/rzdescribe.h"
#include "core/api/rzwindow.h"
#include "kvobinst.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "windows.h"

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

// The written syntax without the label's entry (the one text entry). An
// entry ends at a line end outside quoted text; in quoted text "~" takes
// the next byte, and so does a lead byte.
std::string WithoutLabel(const std::string& syntax) {
  std::string out, entry;
  bool quoted = false;
  for (size_t i = 0; i < syntax.size(); ++i) {
    const char c = syntax[i];
    entry += c;
    if ((quoted && c == '~') || IsDBCSLeadByte(static_cast<BYTE>(c))) {
      if (i + 1 < syntax.size()) entry += syntax[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c != '\n' || quoted) continue;
    if (entry.compare(0, 5, "text(") != 0) out += entry;
    entry.clear();
  }
  return out + entry;
}

void DottedAssignment(HWND window, RZ_INSTANCE* in, const char* text) {
  const char* newline = strchr(text, '\n');
  const std::string name = newline ? std::string(text, newline) : std::string(text);
  std::string value = newline ? std::string(newline + 1) : std::string();
  const std::string before = WithoutLabel(FuzzWrittenSyntax(in));
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value.data())), 0x0D00, OT_STRING};
  int32_t code = 0;
  char* command = rzDottedModifyText(in->pool, "label", name.c_str(), &item, &code);
  if (!command) return;
  char* error = rzModify(window, command);
  kvstg_fee(in->pool, command);
  if (error) rzStgFree(window, error);
  if (WithoutLabel(FuzzWrittenSyntax(in)) != before) {
    fprintf(stderr, "the assignment of %s changed more than the label\n", name.c_str());
    abort();
  }
}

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
  DottedAssignment(window, in, text.get());
  DestroyWindow(window);
  return 0;
}
