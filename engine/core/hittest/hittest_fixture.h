// A compiled control made ready for hit testing: empty rows in its primary
// buffer, its client size, group breaks set by hand, the layout run and
// the rows shown computed.
#ifndef KV_HITTEST_FIXTURE_H
#define KV_HITTEST_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include "present/api/rzcontrol.h"
#include "core/api/rzattrs.h"
#include "core/api/rzhittest.h"
#include "present/api/rzpresent.h"
#include "kvstg.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace hittest {

struct Control {
  rztest::Compiled compiled;
  RZ_INSTANCE* in;

  explicit Control(const char* source, int32_t rows = 0, int16_t width = 400, int16_t height = 300)
      : compiled(source), in(compiled.instance) {
    EXPECT_NE(nullptr, in) << compiled.error;
    if (!in) return;
    rzSetExtent(in, width, height);
    add_rows(rows);
    lay_out();
  }

  void add_rows(int32_t rows) {
    for (int32_t r = 0; r < rows; ++r)
      ASSERT_NE(nullptr, rzBufferRowAppend(in->row_store, in->pool, nullptr, RZ_PRIMARY));
  }

  void lay_out() {
    rzLayout(in, 0);
    rzVisibleRowsCompute(in);
  }

  RZ_ROW_LEVEL* level(int32_t row) {
    RZ_ROW_STORE* s = in->row_store;
    return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  }

  // The group of the level (0-based position in the list).
  RZ_GROUP* group(int level) {
    RZ_GROUP* g = in->groups;
    while (g && level--) g = g->next;
    return g;
  }

  // Runs of the groups from header on start at the row, those from trailer
  // on end at it.
  void set_break(int32_t row, RZ_GROUP* header, RZ_GROUP* trailer) {
    RZ_GROUP_BREAK* b = static_cast<RZ_GROUP_BREAK*>(kvstg_alc(in->pool, sizeof(RZ_GROUP_BREAK), nullptr));
    *b = RZ_GROUP_BREAK{header, 0, trailer, 0};
    level(row)->groupBreak = b;
  }

  RZ_OBJECT* named(const char* name) {
    RZ_OBJECT* o = rztest::Named(in, name);
    EXPECT_NE(nullptr, o) << name;
    return o;
  }

  // rzHitTest's answers for a point.
  struct Hit {
    int result;
    RZ_OBJECT* object;
    int32_t row;
    RZ_BAND* band;
    int16_t band_top;
  };
  Hit hit(int32_t x, int32_t y) {
    Hit h{0, nullptr, -2, nullptr, -2};
    h.result = rzHitTest(in, x, y, &h.object, &h.row, &h.band, &h.band_top);
    return h;
  }
};

// Two header bands (20 and 30 pixels, each with a line of one pixel below
// it), rows of 25, a summary of 10 and a footer of 15 in a client area of
// 400 x 300: the second header starts at 21, the rows at 52.
inline const char kBands[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=20)\n"
    "header[2](height=30)\n"
    "summary(height=10)\n"
    "footer(height=15)\n"
    "detail(height=25)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "text(name=cell band=detail x=\"10\" y=\"5\" height=\"10\" width=\"100\" text=\"a\")\n"
    "text(name=total band=summary x=\"10\" y=\"2\" height=\"6\" width=\"100\" text=\"t\")\n"
    "text(name=page band=footer x=\"10\" y=\"2\" height=\"10\" width=\"100\" text=\"p\")\n"
    "text(name=title band=header x=\"10\" y=\"2\" height=\"10\" width=\"100\" text=\"h\")\n";

// Two group levels: headers of 12 and 6 pixels, trailers of 8 and 4.
inline const char kGroups[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=10)\n"
    "summary(height=10)\n"
    "footer(height=0)\n"
    "detail(height=20)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "group(level=1 header.height=12 trailer.height=8 by=(\"n\"))\n"
    "group(level=2 header.height=6 trailer.height=4 by=(\"n\"))\n"
    "text(name=outer_total band=trailer.1 x=\"0\" y=\"2\" height=\"4\" width=\"50\" text=\"t\")\n";

// Rows 0 to 3: both groups start at row 0, the inner one ends at row 1 and
// starts again at row 2, both end at row 3. In the client window (the rows
// start at 11, below the header and its line): headers 11 and 23, row 0 at
// 29, row 1 at 49, the inner trailer at 69, the inner header at 73, row 2
// at 79, row 3 at 99, the trailers at 119 (inner) and 123 (outer), the
// summary at 131.
struct Grouped : Control {
  Grouped() : Control(kGroups, 4) {
    RZ_GROUP* outer = group(0);
    RZ_GROUP* inner = group(1);
    set_break(0, outer, nullptr);
    set_break(1, nullptr, inner);
    set_break(2, inner, nullptr);
    set_break(3, nullptr, outer);
    lay_out();
  }
};

}  // namespace hittest

#endif
