// Test support: the base HTML generator over a
// control's instance with a context of its own.
#ifndef KV_TESTSUPPORT_HTML_PAGE_H
#define KV_TESTSUPPORT_HTML_PAGE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "html/api/rzhtmlgen.h"
#include "kvstg.h"
#include "rows/api/rzsaveas.h"

namespace pagetest {

// The base generator, with no bands of its own.
struct BaseGenerator : RZ_HTML_GENERATOR {
  using RZ_HTML_GENERATOR::RZ_HTML_GENERATOR;
  void GenerateBand(RZ_BAND*, int32_t, int) override {}
  RZ_BAND_RENDERER* CreateBandGenerator(RZ_BAND*) override { return nullptr; }
};

// A generator over the control's instance, with its own context.
struct Page {
  explicit Page(RZ_INSTANCE* in) {
    auto* context = static_cast<RZ_HTML_CONTEXT*>(calloc(1, sizeof(RZ_HTML_CONTEXT)));
    EXPECT_NE(rzHtmlContextInit(context, in), nullptr);
    generator = std::make_unique<BaseGenerator>(context);
    generator->Begin(in);
  }
  // The generator's context text.
  std::string context() {
    RZ_HTML_BUFFER b{};
    generator->writeContext(&b);
    std::string out = b.text ? b.text : "";
    rzHtmlBufferFree(&b);
    return out;
  }
  std::unique_ptr<RZ_HTML_GENERATOR> generator;
};

// The text of a buffer, which is freed.
inline std::string Taken(RZ_HTML_BUFFER* b) {
  std::string out = b->text ? b->text : "";
  rzHtmlBufferFree(b);
  *b = RZ_HTML_BUFFER{};
  return out;
}

// The body rzGenerateHTMLTable writes for the whole instance (its style
// sheet part is freed).
inline std::string TableBody(RZ_INSTANCE* in) {
  char* head = nullptr;
  char* body = nullptr;
  uint32_t hl = 0, hc = 0, bl = 0, bc = 0;
  EXPECT_EQ(rzGenerateHTMLTable(in, 0, 0, in->pool, in->sub, &head, &hl, &hc, &body, &bl, &bc), 0);
  std::string text = body ? body : "";
  kvstg_fee(in->pool, head);
  kvstg_fee(in->pool, body);
  return text;
}

// How often the part stands in the text.
inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace pagetest

#endif
