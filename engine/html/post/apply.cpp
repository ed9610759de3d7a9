// A checked posted context replayed on the control's rows: the carried
// changes unless the page came from this very generation (its rows already
// hold them), then the page's own changes, each at the row the check found
// for it; then the first row on the page.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "html/api/rzhtmlpost.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "post_local.h"
#include "present/api/rzaccept.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsetitem.h"

namespace rzpost {

std::vector<const RZ_POSTED_CHANGE*> rzPostedChangesInOrder(RZ_INSTANCE* in, const RZ_POSTED_CONTEXT& context) {
  std::vector<const RZ_POSTED_CHANGE*> out;
  if (context.sequence != in->html_sequence)
    for (const RZ_POSTED_CHANGE& c : context.carried) out.push_back(&c);
  for (const RZ_POSTED_CHANGE& c : context.page) out.push_back(&c);
  return out;
}

namespace {

// The posted values set into the row (0-based), each converted by the
// column's type as the checks accepted it.
void set_values(RZ_INSTANCE* in, const std::vector<RZ_POSTED_VALUE>& values, int32_t row) {
  for (const RZ_POSTED_VALUE& v : values)
    if (!v.skip) rzSetItemValue(in, row, v.column, v.null ? nullptr : rzTextValue(in, v.text.c_str(), v.column));
}

}  // namespace

int16_t rzPostedChangeApply(RZ_INSTANCE* in, const RZ_POSTED_CHANGE& change, int32_t position) {
  HWND window = in->window;
  switch (change.kind) {
    case kInsert: {
      // Before the row at the position; at the row count the row appends.
      const LPARAM before = position < in->row_store->primaryCount ? position + 1 : 0;
      const auto row = static_cast<int32_t>(rzSendMessage(window, RZ_PM_INSERTROW, 0, before));
      if (row <= 0) return static_cast<int16_t>(row < 0 ? row : -1);
      set_values(in, change.values, row - 1);
      return 0;
    }
    case kModify: set_values(in, change.values, position); return 0;
    case kDelete: {
      const auto answer = static_cast<int32_t>(rzSendMessage(window, RZ_PM_DELETEROW, 0, position + 1));
      return static_cast<int16_t>(answer > 0 ? 0 : answer < 0 ? answer : -1);
    }
    default: return -5;
  }
}

}  // namespace rzpost

extern "C" int16_t rzHtmlApplyContext(RZ_INSTANCE* in, const char* text, int32_t* row, char** sortString) {
  using namespace rzpost;
  if (row) *row = -1;
  if (sortString) *sortString = nullptr;
  RZ_POSTED_CONTEXT context;
  if (!in->row_store || !rzPostedContextParse(in, text, &context)) return -5;
  const std::vector<const RZ_POSTED_CHANGE*> changes = rzPostedChangesInOrder(in, context);
  std::vector<int32_t> positions;
  if (!rzPostedCheck(in, changes, &positions)) return -5;
  int16_t result = 0;
  for (size_t i = 0; i < changes.size() && result == 0; ++i)
    result = rzPostedChangeApply(in, *changes[i], positions[i]);
  if (context.first_row != -1)
    if (auto* gen = static_cast<RZ_HTMLGEN*>(in->html_gen)) gen->page_first_row = context.first_row;
  if (row) *row = context.current_row;
  if (sortString && context.has_sort) *sortString = strdup(context.sort.c_str());
  return result;
}

extern "C" int rzHtmlSortStringAllowed(RZ_INSTANCE* in, const char* text) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || !text) return 0;
  const char* p = text;
  auto blanks = [&p] {
    while (*p == ' ' || *p == '\t') ++p;
  };
  blanks();
  if (!*p) return 1;  // no sort keys
  for (;;) {
    // A column: "#n" or the name of a table column.
    const char* start = p;
    if (*p == '#') {
      ++p;
      const char* digits = p;
      while (isdigit(static_cast<unsigned char>(*p))) ++p;
      if (p == digits || p - digits > 4) return 0;
      const long n = strtol(digits, nullptr, 10);
      if (n < 1 || n >= store->cellCount) return 0;
    } else {
      while (isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
      if (p == start) return 0;
      const size_t n = static_cast<size_t>(p - start);
      bool known = false;
      for (int16_t c = 1; c < store->cellCount && !known; ++c) {
        const char* name = store->column[c].name;
        known = name && strlen(name) == n && strncasecmp(name, start, n) == 0;
      }
      if (!known) return 0;
    }
    blanks();
    if (toupper(static_cast<unsigned char>(*p)) != 'A' && toupper(static_cast<unsigned char>(*p)) != 'D') return 0;
    ++p;
    blanks();
    if (!*p) return 1;
    if (*p != ',') return 0;
    ++p;
    blanks();
  }
}
