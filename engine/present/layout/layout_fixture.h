// A compiled control with empty rows for laying out, on the screen or at
// a printer's information context, with group breaks and row heights set
// by hand.
#ifndef KV_PRESENT_LAYOUT_FIXTURE_H
#define KV_PRESENT_LAYOUT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/api/rzcontrol.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace layouttest {

struct Control {
  rztest::Compiled compiled;
  RZ_INSTANCE* in;
  HDC ic = nullptr;

  explicit Control(const std::string& source, int32_t rows = 0)
      : compiled(source.c_str()), in(compiled.instance) {
    EXPECT_NE(nullptr, in) << compiled.error;
    if (!in) return;
    rzSetExtent(in, 400, 300);
    add_rows(rows);
  }
  ~Control() {
    if (ic) DeleteDC(ic);
  }

  void add_rows(int32_t rows) {
    for (int32_t r = 0; r < rows; ++r)
      ASSERT_NE(nullptr, rzBufferRowAppend(in->row_store, in->pool, nullptr, RZ_PRIMARY));
  }

  // Draws for the printer's information context as a print job does: its
  // resolution, its printable height as the page height.
  void at_printer() {
    ic = CreateICA("WINSPOOL", "KV PDF", nullptr, nullptr);
    ASSERT_NE(nullptr, ic);
    in->device_dpi_x = static_cast<int16_t>(GetDeviceCaps(ic, LOGPIXELSX));
    in->device_dpi_y = static_cast<int16_t>(GetDeviceCaps(ic, LOGPIXELSY));
    in->page_height = GetDeviceCaps(ic, VERTRES);
    in->state1 |= RZ_SF1_PRINTER_DC;
  }

  int32_t lay_out() { return rzLayout(in, ic); }

  RZ_ROW_LEVEL* level(int32_t row) {
    RZ_ROW_STORE* s = in->row_store;
    return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  }

  RZ_GROUP* group(int position) {
    RZ_GROUP* g = in->groups;
    while (g && position--) g = g->next;
    return g;
  }

  RZ_GROUP_BREAK* set_break(int32_t row, RZ_GROUP* header, RZ_GROUP* trailer) {
    auto* b = static_cast<RZ_GROUP_BREAK*>(kvstg_alc(in->pool, sizeof(RZ_GROUP_BREAK), nullptr));
    *b = RZ_GROUP_BREAK{header, 0, trailer, 0};
    level(row)->groupBreak = b;
    return b;
  }

  // The row's own height in the object's units.
  void own_height(int32_t row, int32_t units) {
    in->state2 |= RZ_SF2_ROW_HEIGHTS;
    level(row)->fixedHeight = units;
    level(row)->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
  }

  std::vector<int32_t> tops() {
    std::vector<int32_t> v;
    for (int32_t r = 0; r < in->row_store->primaryCount; ++r) v.push_back(level(r)->top);
    return v;
  }
  std::vector<uint32_t> page_numbers() {
    std::vector<uint32_t> v;
    for (int32_t r = 0; r < in->row_store->primaryCount; ++r) v.push_back(level(r)->page);
    return v;
  }
};

// The fields of a page record as a test states them.
struct Page {
  int32_t first_row, last_row, page_count, top, page_base, absolute_base;
  uint16_t reset, page_break;
  bool operator==(const Page&) const = default;
};

inline std::vector<Page> pages(const RZ_INSTANCE* in) {
  std::vector<Page> v;
  for (int32_t i = 0; in->pages && i <= in->page_last; ++i) {
    const RZ_PAGE_RECORD& p = in->pages[i];
    v.push_back({p.first_row, p.last_row, p.page_count, p.top, p.page_base, p.absolute_base, p.reset, p.page_break});
  }
  return v;
}

inline std::ostream& operator<<(std::ostream& os, const Page& p) {
  return os << "{rows " << p.first_row << ".." << p.last_row << " pages " << p.page_count << " top " << p.top
            << " base " << p.page_base << " abs " << p.absolute_base << " reset " << p.reset << " break "
            << p.page_break << "}";
}

// Thousandths of an inch: a row of 1000 is 300 pixels at the printer's
// 300 dots per inch; more entries after the table.
inline std::string inches(const std::string& more = "") {
  return "release 7;\n"
         "rowscriber(units=2 processing=0)\n"
         "header(height=0)\n"
         "summary(height=0)\n"
         "footer(height=0)\n"
         "detail(height=1000)\n"
         "table(column=(type=number name=n dbname=\"n\"))\n" +
         more;
}

}  // namespace layouttest

#endif
