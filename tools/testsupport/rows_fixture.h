// Controls made from a compiled source text with inline rows, for the tests
// of the row operations and of data sharing: each control is attached to a
// window, so its inline rows stand in its primary buffer.
#ifndef KV_TESTSUPPORT_ROWS_FIXTURE_H
#define KV_TESTSUPPORT_ROWS_FIXTURE_H

#include <string>
#include <vector>

#include "core/api/rzwindow.h"
#include "cp932_text.h"
#include "kvplat_base.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace rowstest {

// A text of the sources (UTF-8) as the control keeps it (code page 932).
using testsupport::Cp932;

// A source text: the table's column entries and extra table settings, the
// inline data and any objects after the table.
inline std::string Source(const std::string& columns, const std::string& data, const std::string& objects = "",
                          const std::string& settings = "") {
  std::string text = "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(" + columns +
                     " " + settings + ")\r\n";
  if (!data.empty())
    text += "data(" + data + ")\r\n";
  return text + objects;
}

// The rows "r1" to "rn" of a table with a text and a number column.
inline std::string Numbered(int n) {
  std::string data;
  for (int i = 1; i <= n; ++i)
    data += (i > 1 ? ", " : "") + std::string("\"r") + std::to_string(i) + "\", " + std::to_string(i);
  return data;
}
inline const char kTextNumber[] =
    "column=(type=char(10) update=yes name=a dbname=\"a\") column=(type=number update=yes name=n dbname=\"n\")";

struct Control {
  rztest::Compiled compiled;
  HWND window = nullptr;
  explicit Control(const std::string& source) : compiled(source.c_str()) {
    if (compiled.instance)
      window = rzCreateWindow(nullptr, "control", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, compiled.instance);
  }
  ~Control() {
    if (window)
      DestroyWindow(window);
  }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  RZ_INSTANCE* in() const { return compiled.instance; }
  RZ_ROW_STORE* store() const { return compiled.instance->row_store; }

  // The text of column c in every row of the buffer; "-" for a null item.
  std::vector<std::string> Texts(RZ_BUFFER buffer = RZ_PRIMARY, int16_t c = 1) const {
    RZ_BUFFER_FIELDS f;
    std::vector<std::string> out;
    if (!rzBufferFields(store(), buffer, &f))
      return out;
    for (int32_t r = 0; r < *f.count; ++r) {
      char text[64];
      int32_t n = rzItemGet(store(), in()->pool, in()->sub, buffer, r, c, text, sizeof text);
      out.push_back(n == RZ_ITEM_NULL ? "-" : n < 0 ? "?" : text);
    }
    return out;
  }
  // The status flags of every row of the buffer.
  std::vector<uint16_t> Flags(RZ_BUFFER buffer = RZ_PRIMARY) const {
    RZ_BUFFER_FIELDS f;
    std::vector<uint16_t> out;
    if (rzBufferFields(store(), buffer, &f))
      for (int32_t r = 0; r < *f.count; ++r)
        out.push_back(rzRowTrailer((*f.rows)[r])->status);
    return out;
  }
};

using Texts = std::vector<std::string>;

}  // namespace rowstest

#endif
