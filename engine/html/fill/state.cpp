// What the fillers keep for one generation: the pixels of the constant
// integer attributes it reads (an attribute without an expression has the
// same value on every row, so it is converted once and then read back,
// until the instance's measures — units, resolutions, zooms, printing —
// change), the font steps of looks made of constants, and the room a
// column's display text is made in.
#include <stdlib.h>

#include <new>
#include <vector>

#include "core/api/rzattrs.h"
#include "fill_local.h"

namespace {

// What a constant's pixels depend on, in four words: the printing states
// and the units, the two zooms, and the four resolutions.
struct Measures {
  uint32_t word[4];
  bool operator==(const Measures& other) const {
    return ((word[0] ^ other.word[0]) | (word[1] ^ other.word[1]) | (word[2] ^ other.word[2]) |
            (word[3] ^ other.word[3])) == 0;
  }
};

uint32_t pair(int32_t low, int32_t high) {
  return (static_cast<uint32_t>(low) & 0xFFFFu) | (static_cast<uint32_t>(high) << 16);
}

Measures measures_of(const RZ_INSTANCE* in) {
  const uint32_t printing = ((in->state1 & RZ_SF1_PRINTER_DC) ? 1u : 0u) | ((in->state1 & RZ_SF1_PRINT_PREVIEW) ? 2u : 0u);
  return {{pair(static_cast<int32_t>(printing), in->units), pair(in->zoom, in->preview_zoom),
           pair(in->screen_dpi_x, in->screen_dpi_y), pair(in->device_dpi_x, in->device_dpi_y)}};
}

// An open-addressed table of statements and their pixels.
struct Constants {
  Measures measures{};
  std::vector<const RZ_STATEMENT*> keys;
  std::vector<int32_t> values;
  size_t count = 0;

  static size_t slot_of(const RZ_STATEMENT* s, size_t mask) {
    return (reinterpret_cast<uintptr_t>(s) / sizeof(void*) * 2654435761u) & mask;
  }
  void clear(const Measures& m) {
    measures = m;
    keys.assign(keys.size() ? keys.size() : 64, nullptr);
    values.assign(keys.size(), 0);
    count = 0;
  }
  const int32_t* find(const RZ_STATEMENT* s) const {
    const size_t mask = keys.size() - 1;
    for (size_t i = slot_of(s, mask);; i = (i + 1) & mask) {
      if (keys[i] == s) return &values[i];
      if (!keys[i]) return nullptr;
    }
  }
  void add(const RZ_STATEMENT* s, int32_t value) {
    if ((count + 1) * 2 > keys.size()) grow();
    const size_t mask = keys.size() - 1;
    size_t i = slot_of(s, mask);
    while (keys[i]) i = (i + 1) & mask;
    keys[i] = s, values[i] = value;
    ++count;
  }
  void grow() {
    std::vector<const RZ_STATEMENT*> old_keys(keys.size() * 2, nullptr);
    std::vector<int32_t> old_values(old_keys.size(), 0);
    old_keys.swap(keys), old_values.swap(values);
    count = 0;
    for (size_t i = 0; i < old_keys.size(); ++i)
      if (old_keys[i]) add(old_keys[i], old_values[i]);
  }
};

}  // namespace

namespace rzfill {

struct FillState {
  Constants constants;
  std::vector<FontFill> fonts;
  size_t next_font = 0;
  std::vector<char> display;
};

}  // namespace rzfill

namespace {

using rzfill::FillState;

// Fonts kept at once: the differing looks of one band's objects.
constexpr size_t kFonts = 16;

FillState* state_of(RZ_HTML_GENERATOR* g) { return static_cast<FillState*>(g->fill_state); }

}  // namespace

namespace rzfill {

void begin_fill(RZ_HTML_GENERATOR* g) {
  FillState* state = state_of(g);
  const Measures now = measures_of(g->instance);
  if (!state) {
    state = new (std::nothrow) FillState;
    if (!state) return;
    state->constants.clear(now);
    state->fonts.reserve(kFonts);
    g->fill_state = state;
  } else if (!(state->constants.measures == now)) {
    state->constants.clear(now);
    state->fonts.clear();
    state->next_font = 0;
  }
}

int32_t eval_attr_long(RZ_HTML_GENERATOR* g, RZ_STATEMENT* statement) {
  RZ_INSTANCE* in = g->instance;
  FillState* state = statement->tree || statement->kind != RZX_STMT_INT ? nullptr : state_of(g);
  if (!state) return rzEvalAttrLong(in, statement);
  Constants& constants = state->constants;
  if (const int32_t* value = constants.find(statement)) return *value;
  const int32_t value = rzEvalAttrLong(in, statement);
  constants.add(statement, value);
  return value;
}

FontFill* font_fill(RZ_HTML_GENERATOR* g, const FontKey& key, bool* found) {
  *found = false;
  FillState* state = state_of(g);
  if (!state) return nullptr;
  for (FontFill& f : state->fonts)
    if (f.key == key) {
      *found = true;
      return &f;
    }
  FontFill* f;
  if (state->fonts.size() < kFonts) {
    state->fonts.emplace_back();
    f = &state->fonts.back();
  } else {
    f = &state->fonts[state->next_font];
    state->next_font = (state->next_font + 1) % kFonts;
  }
  f->key = key;
  return f;
}

char* display_room(RZ_HTML_GENERATOR* g, size_t size) {
  FillState* state = state_of(g);
  if (!state) return nullptr;
  if (state->display.size() < size) state->display.resize(size);
  state->display[0] = 0;
  return state->display.data();
}

}  // namespace rzfill

void rzHtmlFillRelease(RZ_HTML_GENERATOR* g) {
  delete static_cast<FillState*>(g->fill_state);
  g->fill_state = nullptr;
}
