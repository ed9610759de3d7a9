// Compiled sources for the geometry tests: a head in pixels, the bands,
// a small table with inline rows, and the objects of each test; objects
// found by name, the inline rows moved into the primary buffer, and a
// memory device to measure on.
#ifndef KV_GEOMETRY_FIXTURE_H
#define KV_GEOMETRY_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace geomtest {

// The table every source has: a number, a text and a number, the last two
// with code tables, with three inline rows.
inline const char kTable[] =
    "table(column=(type=number name=n dbname=\"n\") "
    "column=(type=char(60) name=s dbname=\"s\" values=\"Short one\tshort/\") "
    "column=(type=number name=code dbname=\"code\" values=\"one\t1/two\t2/a//b\t3/\") )\r\n"
    "data(1, \"short\", 1, 2, \"   \", 3, 3, \"a rather longer text of the third row\", 4)\r\n";

// The source of the entries over a head in pixels with the head's further
// attributes, the bands and the table.
inline std::string Source(const std::string& entries, const std::string& detail = "detail(height=60)",
                          const std::string& head = "processing=0") {
  return "release 7;\r\nrowscriber(units=1 " + head +
         ")\r\nheader(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n" + detail + "\r\n" + kTable + entries;
}

class Compiled {
 public:
  explicit Compiled(const std::string& text) : compiled_(text.c_str()) {
    if (!compiled_.instance) return;
    RZ_INSTANCE* in = compiled_.instance;
    in->client_width = 640;
    in->client_height = 480;
    in->eval_row = 0;
    // The default formats an attached control compiles: cells without a
    // format of their own show in them.
    const char* const defaults[] = {"[GENERAL]", "[SHORTDATE] [TIME]", "[SHORTDATE]", "[TIME]"};
    const uint8_t types[] = {RZ_TYPE_NUMBER, RZ_TYPE_DATETIME, RZ_TYPE_DATE, RZ_TYPE_TIME};
    for (int i = 0; i < 4; ++i) in->default_formats[i] = rzFormatMaskCompile(in, defaults[i], types[i]);
    if (in->row_store) rzInlineRowsLoad(in->row_store, in->pool, in->sub);
  }
  RZ_INSTANCE* in() const { return compiled_.instance; }
  const std::string& error() const { return compiled_.error; }
  // The object of the name, or null.
  RZ_OBJECT* named(const char* name) const { return rzForEachObject(in(), const_cast<char*>(name), by_name, 0); }

 private:
  static int by_name(RZ_INSTANCE*, RZ_OBJECT* o, void* name) {
    return o->name && !strcmp(o->name, static_cast<const char*>(name));
  }
  rztest::Compiled compiled_;
};

// A memory device context and a draw context over it.
struct Device {
  RZ_DRAW_CONTEXT context = {};
  Device() {
    context.dc = CreateCompatibleDC(nullptr);
    context.screen_dc = context.dc;
  }
  ~Device() { DeleteDC(context.dc); }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
};

inline RECT Rect(RZ_INSTANCE* in, RZ_OBJECT* o, int16_t offset = 0) {
  RECT r = {};
  rzObjectRect(in, o, &r, offset);
  return r;
}

}  // namespace geomtest

#endif
