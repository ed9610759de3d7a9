// The detail, header, footer and summary entries: a band's height,
// colour and pointer texts and automatic height, or in the rich-text
// presentation the text of the matching part.
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzkeyword.h"
#include "kvstg.h"
#include "ordered.h"
#include "rzkeyword_tables.h"

namespace {

enum Attr { kUnknown, kColor, kHeight, kAutosize, kPointer, kText };

// The rich-text presentation allows an attribute always, only outside it,
// or only in it.
enum Allowed { kAlways, kNotRichText, kOnlyRichText };

enum Entry { kDetail, kHeader, kFooter, kSummary };

Attr detail_attr(uint16_t id) {
  switch (id) {
    case RZ_KW_DETAIL_COLOR: return kColor;
    case RZ_KW_DETAIL_HEIGHT: return kHeight;
    case RZ_KW_DETAIL_HEIGHT_AUTOSIZE: return kAutosize;
    case RZ_KW_DETAIL_POINTER: return kPointer;
    case RZ_KW_DETAIL_TEXT: return kText;
    default: return kUnknown;
  }
}

Attr header_attr(uint16_t id) {
  switch (id) {
    case RZ_KW_HEADER_COLOR: return kColor;
    case RZ_KW_HEADER_HEIGHT: return kHeight;
    case RZ_KW_HEADER_POINTER: return kPointer;
    case RZ_KW_HEADER_TEXT: return kText;
    default: return kUnknown;
  }
}

Attr footer_attr(uint16_t id) {
  switch (id) {
    case RZ_KW_FOOTER_COLOR: return kColor;
    case RZ_KW_FOOTER_HEIGHT: return kHeight;
    case RZ_KW_FOOTER_POINTER: return kPointer;
    case RZ_KW_FOOTER_TEXT: return kText;
    default: return kUnknown;
  }
}

Attr summary_attr(uint16_t id) {
  switch (id) {
    case RZ_KW_SUMMARY_COLOR: return kColor;
    case RZ_KW_SUMMARY_HEIGHT: return kHeight;
    case RZ_KW_SUMMARY_POINTER: return kPointer;
    default: return kUnknown;
  }
}

// The next attribute of the entry's list: 1 with it, 0 at the end, -1 on
// failure.
int next_attr(RZ_COMPILE_STATE* cs, Entry entry, Attr* attr) {
  uint16_t id = RZ_KEYWORD_NONE;
  int next = -1;
  switch (entry) {
    case kDetail:
      next = rzCompileAttribute(cs, rzDetailBandKeywords, rzDetailBandKeywordsCount, &id);
      *attr = detail_attr(id);
      break;
    case kHeader:
      next = rzCompileAttribute(cs, rzHeaderBandKeywords, rzHeaderBandKeywordsCount, &id);
      *attr = header_attr(id);
      break;
    case kFooter:
      next = rzCompileAttribute(cs, rzFooterBandKeywords, rzFooterBandKeywordsCount, &id);
      *attr = footer_attr(id);
      break;
    case kSummary:
      next = rzCompileAttribute(cs, rzSummaryBandKeywords, rzSummaryBandKeywordsCount, &id);
      *attr = summary_attr(id);
      break;
  }
  return next;
}

Allowed allowed(Entry entry, Attr attr) {
  if (entry == kSummary) return kAlways;
  if (attr == kText) return kOnlyRichText;
  if (attr == kHeight && entry != kDetail) return kAlways;
  return kNotRichText;
}

// What one band entry read.
struct BandValues {
  bool has_height, has_autosize;
  int32_t height;
  uint16_t autosize;
  SH_TOKEN_VALUE* color;
  SH_TOKEN_VALUE* pointer;
  char* text;
};

void keep(SH_TOKEN_VALUE** slot, SH_TOKEN_VALUE* value) {
  rzTokenRelease(*slot);
  *slot = value;
}

bool read_value(RZ_COMPILE_STATE* cs, Attr attr, BandValues* v) {
  uint16_t error = 0;
  switch (attr) {
    case kHeight:
      rzCompileInteger(cs, &v->height, &error);
      v->has_height = true;
      return !error;
    case kAutosize:
      v->autosize = rzCompileYesNo(cs, &error);
      v->has_autosize = true;
      return !error;
    case kColor:
    case kPointer: {
      SH_TOKEN_VALUE* quoted = shtoken(cs->tokens, SH_TOKEN_STRING);
      if (!quoted) return false;
      keep(attr == kColor ? &v->color : &v->pointer, quoted);
      if (attr == kPointer) cs->instance->state1 |= RZ_SF1_TAKES_MOUSE;
      return true;
    }
    case kText: {
      char* text = rzCompileString(cs);
      if (!text) return false;
      kvstg_fee(cs->pool, v->text);
      v->text = text;
      return true;
    }
    case kUnknown: break;
  }
  return false;
}

bool read_attributes(RZ_COMPILE_STATE* cs, Entry entry, BandValues* v) {
  bool richtext = cs->instance->presentation_style == RZ_STYLE_RICHTEXT;
  for (;;) {
    Attr attr = kUnknown;
    int next = next_attr(cs, entry, &attr);
    if (next <= 0) return next == 0;
    Allowed a = allowed(entry, attr);
    if (attr == kUnknown || (a == kNotRichText && richtext) || (a == kOnlyRichText && !richtext)) return false;
    if (!read_value(cs, attr, v)) return false;
  }
}

void drop(BandValues* v) {
  rzTokenRelease(v->color);
  rzTokenRelease(v->pointer);
  v->color = v->pointer = nullptr;
}

// The kept text slot of a band takes the new value record.
void set_slot(void** slot, SH_TOKEN_VALUE* value) {
  rzTokenRelease(static_cast<SH_TOKEN_VALUE*>(*slot));
  *slot = value;
}

// The rich-text part's text; the settings are made when missing.
bool set_richtext(RZ_COMPILE_STATE* cs, char** (*part)(RZ_RICHTEXT_SETTINGS*), char* text) {
  RZ_INSTANCE* in = cs->instance;
  if (!in->richtext) {
    in->richtext = static_cast<RZ_RICHTEXT_SETTINGS*>(kvstg_alc(cs->pool, sizeof(RZ_RICHTEXT_SETTINGS), in->sub));
    if (!in->richtext) return false;
    memset(in->richtext, 0, sizeof *in->richtext);
  }
  char** field = part(in->richtext);
  kvstg_fee(cs->pool, *field);
  *field = text;
  return true;
}

char** detail_text(RZ_RICHTEXT_SETTINGS* rt) { return &rt->detail_text; }
char** header_text(RZ_RICHTEXT_SETTINGS* rt) { return &rt->header_text; }
char** footer_text(RZ_RICHTEXT_SETTINGS* rt) { return &rt->footer_text; }

// Detail, footer and summary: what was given replaces the band's value.
uint16_t compile_fixed(RZ_COMPILE_STATE* cs, Entry entry, RZ_BAND* band, char** (*part)(RZ_RICHTEXT_SETTINGS*)) {
  BandValues v;
  memset(&v, 0, sizeof v);
  bool ok = read_attributes(cs, entry, &v);
  if (ok) {
    if (v.has_height) band->height = v.height;
    if (v.has_autosize) band->height_autosize = v.autosize;
    if (v.color) set_slot(&band->color, v.color);
    if (v.pointer) set_slot(&band->pointer, v.pointer);
    v.color = v.pointer = nullptr;
    if (v.text) {
      ok = set_richtext(cs, part, v.text);
      v.text = nullptr;
    }
  }
  drop(&v);
  kvstg_fee(cs->pool, v.text);
  return ok ? 0 : 1;
}

// The band of the header list with the index (0: the page header).
RZ_BAND* numbered_band(RZ_INSTANCE* in, int16_t index) {
  for (RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b->header_index == index) return b;
  return nullptr;
}

}  // namespace

extern "C" uint16_t rzCompileDetail(RZ_COMPILE_STATE* cs) {
  return compile_fixed(cs, kDetail, cs->instance->detail_band, detail_text);
}

extern "C" uint16_t rzCompileFooter(RZ_COMPILE_STATE* cs) {
  return compile_fixed(cs, kFooter, cs->instance->footer_band, footer_text);
}

extern "C" uint16_t rzCompileSummary(RZ_COMPILE_STATE* cs) {
  return compile_fixed(cs, kSummary, cs->instance->summary_band, nullptr);
}

extern "C" uint16_t rzCompileHeader(RZ_COMPILE_STATE* cs, int32_t number) {
  BandValues v;
  memset(&v, 0, sizeof v);
  RZ_INSTANCE* in = cs->instance;
  bool ok = read_attributes(cs, kHeader, &v);
  RZ_BAND* band = nullptr;
  if (ok && number > 0x8000) ok = false;
  int16_t index = static_cast<int16_t>(number <= 1 ? 0 : number - 1);
  // A number read before names the band made for it then, as the page
  // header is set again by every header entry without a number: a header
  // list holds one band per number, so that written syntax, which lists
  // the bands in order, reads back to the same list.
  bool made = false;
  if (ok) {
    band = numbered_band(in, index);
    if (!band && (band = rzNewBand(in, 0)) != nullptr) made = true;
  }
  if (band) {
    band->height = v.height;
    set_slot(&band->color, v.color);
    set_slot(&band->pointer, v.pointer);
    v.color = v.pointer = nullptr;
    band->header_index = index;
    if (made) rzLinkOrdered(&in->header_bands, band, [](const RZ_BAND* b) { return b->header_index; });
    if (v.text) {
      ok = set_richtext(cs, header_text, v.text);
      v.text = nullptr;
    }
  } else {
    ok = false;
  }
  drop(&v);
  kvstg_fee(cs->pool, v.text);
  return ok ? 0 : 1;
}
