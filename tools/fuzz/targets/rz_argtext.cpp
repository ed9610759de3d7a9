// The argument dialog's reading of typed value texts: the input as the value
// text of an argument of every type, single and list, turned into values and
// freed. A single string keeps the text whole; no item of a string list is
// longer than the text.
#include <string.h>

#include "../fuzz_target.h"
#include "core/api/rzcompile.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "kvstg.h"
#include "rows/api/rzargdialog.h"
#include "rows/api/rzcolumn.h"
#include "windows.h"

namespace {

const char kSyntax[] =
    "release 7;\r\nrowscriber(units=0 processing=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=char(10) name=a dbname=\"a\") retrieve=\"SELECT a FROM t\" "
    "arguments=((\"s\", string), (\"n\", number), (\"dt\", datetime), (\"d\", date), (\"t\", time), "
    "(\"sl\", stringlist), (\"nl\", numberlist), (\"dtl\", datetimelist), (\"dl\", datelist), "
    "(\"tl\", timelist)))\r\n";

// One instance and one dialog state for the run: each input's values and
// texts are freed again.
RZ_ARG_DIALOG* state() {
  static RZ_ARG_DIALOG* made = [] {
    rzLibraryStart(GetModuleHandleA(nullptr));
    char error[RZ_COMPILE_ERROR_SIZE];
    auto* in = static_cast<RZ_INSTANCE*>(rzCompile(kSyntax, error, nullptr, 0));
    RZ_ARG_DIALOG* s = in ? rzArgDialogStateNew(in, in->row_store) : nullptr;
    if (!s || s->count != 10) {
      fprintf(stderr, "the fuzz instance has no argument dialog state: %s\n", error);
      abort();
    }
    return s;
  }();
  return made;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  RZ_ARG_DIALOG* s = state();
  FuzzText text(data, size);
  const size_t length = strlen(text.get());
  const DWORD bytes = static_cast<DWORD>(2 + sizeof(RZ_RETRIEVE_ARG) * s->count);
  auto* args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(s->pool, bytes, s->sub));
  memset(args, 0, bytes);
  args->count = s->count;
  for (int16_t i = 0; i < s->count; ++i) {
    s->entry[i].value = kvstg_strdup(s->pool, text.get(), s->sub);
    rzArgTextToValue(s, args, i);
    const RZ_RETRIEVE_ARG& a = args->entry[i];
    const bool list = s->entry[i].list != 0;
    if (a.type != s->entry[i].type || (a.listCount == -1) == list) abort();
    if (s->entry[i].type == RZ_ARG_STRING) {
      if (!list && strcmp(static_cast<const char*>(a.value), text.get()) != 0) abort();
      for (int16_t k = 0; list && k < a.listCount; ++k)
        if (strlen(static_cast<char**>(a.value)[k]) > length) abort();
    }
    kvstg_fee(s->pool, s->entry[i].value);
    s->entry[i].value = nullptr;
  }
  rzRetrieveArgsPromptFree(s->instance, args);
  return 0;
}
