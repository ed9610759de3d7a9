// Any bytes as a graph's title expression and as its format: the anchor
// either takes the text as an expression, or shows exactly that text
// literally, or refuses it; the text never runs into another statement of
// the anchor's source or of the Modify command.
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "kvcrt.h"

namespace {

// The text as syntax can hold it: a lead byte that ends it has no second
// byte and is left out.
std::string held_form(const char* text) {
  size_t n = 0;
  const size_t length = strlen(text);
  while (n < length) {
    if (_ismbblead((unsigned char)text[n])) {
      if (n + 1 >= length) break;
      n += 2;
    } else {
      n++;
    }
  }
  return std::string(text, n);
}

// Whether every lead byte of the text has a trail byte of the code page
// (0x40-0x7E, 0x80-0xFC): only such texts have one reading.
bool well_formed(const std::string& text) {
  for (size_t i = 0; i < text.size(); i++) {
    if (!_ismbblead((unsigned char)text[i])) continue;
    const unsigned char t = i + 1 < text.size() ? (unsigned char)text[i + 1] : 0;
    if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    i++;
  }
  return true;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();  // the engine's start also starts its graphs
  FuzzText text(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  BgrGraph* g = BGR_CreateGraph(nullptr, pool, nullptr, 200, 150);
  // As the stored expression and format in the anchor's source: the anchor
  // is refused, or its other fields are still there and still evaluate
  // their own expressions (the text did not run into them). A format
  // cannot make the source fail.
  const bool exact = well_formed(held_form(text.get()));
  g->TextAttributes(1)->SetFormat(text.get(), 1, true);
  if (g->BuildAnchor(0) != 0) __builtin_trap();
  g->TextAttributes(1)->SetDisplayExpression(text.get());
  if (g->BuildAnchor(0) == 0) {
    g->FillGraphValues();
    char label[64];
    for (int32_t n = 2; n <= 8; n++)
      if (g->anchorColumns[n - 1] == 0) __builtin_trap();
    if (!g->ElementText(3, label, sizeof label) || strcmp(label, BGR_GetTitle(g)) != 0) __builtin_trap();
  }
  g->TextAttributes(1)->SetDisplayExpression("title");
  // As a Modify of the expression: a literal shows exactly the text.
  if (g->anchorWindow || g->BuildAnchor(0) == 0) {
    g->FillGraphValues();
    // The field shows its value with its format: the general one here.
    g->TextAttributes(1)->SetFormat("[General]", 1, true);
    g->SetFormat(1, nullptr);
    if (g->SetExpression(1, text.get()) == 1 && size < 1000) {
      char shown[2048];
      const bool got = g->ElementText(1, shown, sizeof shown) != nullptr;
      if (exact && (!got || shown != held_form(text.get()))) __builtin_trap();
    }
    g->SetFormat(1, text.get());
  }
  BGR_DestroyGraph(g);
  kvstg_end(pool);
  return 0;
}
