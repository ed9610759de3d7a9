// The expression parser over any text, against an instance with a table of
// every column type, two groups and retrieval arguments. What parses is
// copied (with a name for "@"), bound, dumped, tested for a row and freed,
// the copy and the original in turn.
#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzcompile.h"
#include "core/api/rzeval.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzparser.h"
#include "core/api/rzwindow.h"
#include "kvstg.h"

namespace {

const char kSyntax[] =
    "release 7;\r\n"
    "rowscriber(units=0 timer_interval=0 color=1073741824 processing=0 print.orientation=0 print.margin.left=0 "
    "print.margin.right=0 print.margin.top=0 print.margin.bottom=0 print.paper.size=0 print.paper.source=0 "
    "selected.mouse=no)\r\n"
    "header(height=0 )\r\nsummary(height=0 )\r\nfooter(height=0 )\r\ndetail(height=60 )\r\n"
    "table(column=(type=char(10) updatewhereclause=yes name=a dbname=\"a\" )\r\n"
    " column=(type=number updatewhereclause=yes name=b dbname=\"b\" )\r\n"
    " column=(type=date updatewhereclause=yes name=d dbname=\"d\" )\r\n"
    " column=(type=time updatewhereclause=yes name=t dbname=\"t\" )\r\n"
    " column=(type=datetime updatewhereclause=yes name=s dbname=\"s\" )\r\n"
    " column=(type=long updatewhereclause=yes name=c dbname=\"c\" )\r\n"
    " column=(type=blob updatewhereclause=yes name=p dbname=\"p\" )\r\n"
    " retrieve=\"SELECT a, b, d, t, s, c, p FROM x WHERE a = :x\"\r\n"
    " arguments=((\"x\", string), (\"y\", number))\r\n"
    " )\r\n"
    "group(level=1 header.height=0 trailer.height=0 by=(\"a\" ) )\r\n"
    "group(level=2 header.height=0 trailer.height=0 by=(\"b\" ) )\r\n";

// Bound, dumped and tested for a row, then freed.
void exercise(RZ_INSTANCE* in, void* tree) {
  tree = rzBindExprIfAny(in, tree);
  kvstg_fee(in->pool, rzExprDump(in->pool, in->sub, tree));
  RZ_EVAL_CONTEXT row{in, 0, in->row_store};
  if (rzExprResultType(tree) == 3) rzEvalBool(tree, &row);
  rzExprFree(in, tree);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // A new instance for each input, so that binding one input's aggregates
  // leaves nothing for the next.
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  FuzzText text(data, size);
  if (RZ_STATEMENT* s = rzParseExpr(in, text.get(), RZX_NOT_BUILTIN)) {
    exercise(in, rzExprCopy(in, s, "Q1"));
    exercise(in, s);
  }
  rzFree(in);
  return 0;
}
