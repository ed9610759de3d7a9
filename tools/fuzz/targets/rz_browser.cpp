// Any text as the browser a page is generated for, through a whole
// generation of a client-side control (its context, the detected browser's
// capabilities and writer, the generator they choose, every band and row):
// the table entry answers 0 with a page, and the form entry 0 with the
// two-blank style text.
#include <stdlib.h>
#include <string.h>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzstatement.h"
#include "kvrzentries.h"
#include "rows/api/rzsaveas.h"

namespace {

const char kSyntax[] =
    "release 7;\r\nrowscriber(units=0 processing=0 htmlrz=yes)\r\nheader(height=30)\r\ndetail(height=60 )\r\n"
    "table(column=(type=char(10) update=yes key=yes name=a dbname=\"a\" values=\"A\t1/B\t2/\")\r\n"
    " column=(type=number update=yes name=b dbname=\"b\" validation=\"b > 0\") update=\"t\" updatewhere=0)\r\n"
    "data(\"1\", 1, \"2\", 2.5)\r\n"
    "text(band=header text=\"A & B\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=label)\r\n"
    "button(band=header name=go text=\"Go\" action=\"4\" x=\"40\" y=\"1\" height=\"10\" width=\"20\")\r\n"
    "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a tabsequence=10 ddlb.limit=0)\r\n"
    "column(band=detail id=2 x=\"60\" y=\"1\" height=\"10\" width=\"20\" name=b tabsequence=20 edit.limit=0)\r\n"
    "compute(band=detail expression=\"b*2\" x=\"90\" y=\"1\" height=\"10\" width=\"20\" name=twice)\r\n"
    "htmlgen(browser=\"x\" selflink=\"page.cgi\")\r\n";

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
  FuzzText text(data, size);
  auto* browser = reinterpret_cast<RZ_STMT_STR_T*>(static_cast<RZ_HTMLGEN*>(in->html_gen)->browser);
  char* const kept = browser->constant;
  browser->constant = text.get();
  char* head = nullptr;
  char* body = nullptr;
  uint32_t hl = 0, hc = 0, bl = 0, bc = 0;
  if (rzGenerateHTMLTable(in, 0, 0, in->pool, in->sub, &head, &hl, &hc, &body, &bl, &bc) != 0 || !body) {
    fprintf(stderr, "no page for the browser text\n");
    abort();
  }
  kvstg_fee(in->pool, head);
  kvstg_fee(in->pool, body);
  char* syntax = nullptr;
  char* style = nullptr;
  if (rzGenerateHTMLForm(window, &syntax, &style, "a.cgi", 0, 0, 0, 0, 0) != 0 || !syntax || strcmp(style, "  ")) {
    fprintf(stderr, "no form for the browser text\n");
    abort();
  }
  rzStgFree(window, syntax);
  rzStgFree(window, style);
  browser->constant = kept;
  DestroyWindow(window);
  return 0;
}
