// Modify of a nested report object: its position, border and flags by the
// reader's rows, its criteria, the definition it shows, the arguments it
// hands its child and its paging flags. A change that moves the report or
// changes what it shows lays the control out again and has every row's
// child renewed.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzentries.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "modify_local.h"

namespace {

constexpr int kFail = 1;

// The criteria without its leading tabs and line ends; an empty rest
// clears it. A value that is no quoted text changes nothing.
int criteria(RZ_MODIFY_CONTEXT* c, RZ_REPORT_OBJ* r) {
  char* text = rzModifyReadText(c);
  if (!text) {
    rzModifySkipValue(c);
    return 0;
  }
  const char* rest = text + strspn(text, "\t\r\n");
  const bool empty = !*rest;
  RZ_INSTANCE* in = c->target;
  char* kept = empty ? nullptr : rzModifyCopy(in, rest);
  kvstg_fee(in->pool, text);
  if (!empty && !kept) return kFail;
  if (r->criteria) kvstg_fee(in->pool, r->criteria);
  r->criteria = kept;
  return 0;
}

// True when the instance's libraries hold a definition of the name; the
// loaded copy is only a check and ends at once.
bool library_holds(RZ_INSTANCE* in, const char* name) {
  if (!*name || !in->library_list || !in->library_count) return false;
  WCHAR entry[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, entry, MAX_PATH) <= 0) return false;
  RZ_INSTANCE* loaded = rzLoadLibrary(in->library_list, in->library_count, entry, in->runtime_context);
  if (!loaded) return false;
  rzInstanceRelease(loaded);
  return true;
}

// Another definition to show: its children go, the old rows' records stay
// as placeholders to be made again.
int data_object(RZ_MODIFY_CONTEXT* c, RZ_REPORT_OBJ* r) {
  char* text = rzModifyReadText(c);
  if (!text) {
    rzModifySkipValue(c);
    return 0;
  }
  RZ_INSTANCE* in = c->target;
  if (!library_holds(in, text)) {
    kvstg_fee(in->pool, text);
    return kFail;
  }
  rzDiscardNestedChildren(in, &r->h, 0);
  rzModifyReplaceText(in, &r->data_object, text);
  c->relayout = 1;
  return 0;
}

int nest_arguments(RZ_MODIFY_CONTEXT* c, RZ_REPORT_OBJ* r) {
  RZ_COMPILE_STATE* cs = rzModifyCompileState(c);
  if (!cs) return kFail;
  uint16_t error = 0;
  RZ_NEST_ARGS* args = rzCompileReportArgs(cs, &error);
  if (error) return kFail;
  rzModifyFreeNestArgs(c, r->nest_args);
  r->nest_args = args;
  c->relayout = 1;
  return 0;
}

// New page and trailing footer count in the detail band only; elsewhere
// the value is taken without effect.
int paging_flag(RZ_MODIFY_CONTEXT* c, RZ_REPORT_OBJ* r, uint16_t bit) {
  if (r->h.band != c->target->detail_band) {
    rzModifySkipValue(c);
    return 0;
  }
  const int yes = rzModifyReadBoolean(c);
  if (yes < 0) return kFail;
  r->report_flags = static_cast<uint16_t>(yes ? r->report_flags | bit : r->report_flags & ~bit);
  c->relayout = 1;
  return 0;
}

}  // namespace

extern "C" int rzModifyReport(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name) {
  auto* r = reinterpret_cast<RZ_REPORT_OBJ*>(o);
  const RZ_OBJECT_KIND_DESC* d = rzReportKindDesc();
  static const char* const kUnchangeable[] = {"resizeable", "moveable", "hidesnaked"};
  const uint16_t id = rzModifyChangeableId(d, name, kUnchangeable, 3);
  if (id == RZ_KEYWORD_NONE) return kFail;
  // Whether this change lays the control out again.
  const uint8_t relayout_before = c->relayout;
  c->relayout = 0;
  int error;
  if (!strcmp(name, "criteria")) error = criteria(c, r);
  else if (!strcmp(name, "dataobject")) error = data_object(c, r);
  else if (!strcmp(name, "nest_arguments")) error = nest_arguments(c, r);
  else if (!strcmp(name, "newpage")) error = paging_flag(c, r, RZ_REPORT_NEW_PAGE);
  else if (!strcmp(name, "trail_footer")) error = paging_flag(c, r, RZ_REPORT_TRAIL_FOOTER);
  else error = rzModifyObjectRow(c, o, d, id, name);
  if (!error && c->relayout) rzMarkNestedChildren(c->target);
  c->relayout |= relayout_before;
  return error ? kFail : 0;
}
