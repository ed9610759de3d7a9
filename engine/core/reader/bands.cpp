// Bands: making them, finding one by the band name of an object entry,
// and installing a finished object into its band.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "fjstr.h"
#include "kvstg.h"

namespace {

// The band of the header list whose number (header index + 1) is n.
RZ_BAND* header_band(RZ_INSTANCE* in, int32_t n) {
  for (RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b->header_index + 1 == n) return b;
  return nullptr;
}

RZ_BAND* made_band(RZ_INSTANCE* in, RZ_BAND** field) {
  if (!*field) *field = rzNewBand(in, 0);
  return *field;
}

// "header." or "trailer." and a number: that group's header or trailer
// band. During a whole compile the number is a declared level; otherwise
// (the groups' levels are positions by then) the number minus 1.
RZ_BAND* group_band(RZ_COMPILE_STATE* cs, const char* word) {
  const char* dot = strchr(word, '.');
  int32_t n = dot ? atoi(dot + 1) : 0;
  if (!cs->whole_compile) n -= 1;
  for (RZ_GROUP* g = cs->instance->groups; g; g = g->next)
    if (g->level == n) return word[0] == 'h' ? g->header : g->trailer;
  return nullptr;
}

bool is_group_word(const char* word, const char* prefix) {
  size_t n = strlen(prefix);
  return strncmp(word, prefix, n) == 0 && word[n] >= '0' && word[n] <= '9';
}

// The pixels a border adds to the right of an object, by the border code
// in the border slot of the kinds that have one.
int32_t border_pixels(const RZ_OBJECT* object) {
  return rzBorderPixels(rzSlotConstant(rzObjectBorder(object)));
}

}  // namespace

extern "C" RZ_BAND* rzNewBand(RZ_INSTANCE* in, uint16_t scrolling) {
  RZ_BAND* band = static_cast<RZ_BAND*>(kvstg_alc(in->pool, sizeof(RZ_BAND), in->sub));
  if (!band) return nullptr;
  memset(band, 0, sizeof *band);
  band->scrolling = scrolling;
  band->made = 1;
  return band;
}

extern "C" RZ_BAND* rzCompileBandName(RZ_COMPILE_STATE* cs, uint16_t* error) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  if (!word) {
    *error = 1;
    return nullptr;
  }
  fjstrlwr(word->text);
  int32_t number = 0;
  bool bracket = rzCompilePunctuation(cs, "[") != 0;
  if (bracket) {
    uint16_t bad = 0;
    rzCompileInteger(cs, &number, &bad);
    if (bad || !rzCompilePunctuation(cs, "]")) *error = 1;
  }
  RZ_INSTANCE* in = cs->instance;
  const char* w = word->text;
  RZ_BAND* band = nullptr;
  if (strcmp(w, "header") == 0)
    band = bracket ? header_band(in, number) : in->header_bands;
  else if (bracket)
    band = nullptr;
  else if (strcmp(w, "detail") == 0)
    band = in->detail_band;
  else if (strcmp(w, "footer") == 0)
    band = in->footer_band;
  else if (strcmp(w, "summary") == 0)
    band = in->summary_band;
  else if (strcmp(w, "background") == 0)
    band = made_band(in, &in->background_band);
  else if (strcmp(w, "foreground") == 0)
    band = made_band(in, &in->foreground_band);
  else if (is_group_word(w, "header.") || is_group_word(w, "trailer."))
    band = group_band(cs, w);
  rzTokenRelease(word);
  if (!band) *error = 1;
  return *error ? nullptr : band;
}

extern "C" void rzInstallObject(RZ_COMPILE_STATE* cs, RZ_BAND* band, RZ_OBJECT* object, int32_t right) {
  if (!band) {
    rzCompileError(cs, 0);
    return;
  }
  RZ_INSTANCE* in = cs->instance;
  if (band->first_object) {
    band->last_object->next = object;
    object->previous = band->last_object;
  } else {
    band->first_object = object;
  }
  band->last_object = object;
  int32_t extent = right + rzPixelsToUnitsX(in, border_pixels(object));
  if (extent > in->widest_right_edge && !(object->flags & RZ_OBJF_SIZE_TO_DISPLAY)) in->widest_right_edge = extent;
  if (object->name) in->named_objects += 1;
  object->band = band;
  if (cs->whole_compile && object->name && in->name_hash) shhash_insert(in->name_hash, object);
  // Outside a whole compile (Modify's create) the object is bound and
  // registered at once; a whole compile does it in its finishing pass.
  if (!cs->whole_compile) {
    rzBindObjectExprs(in, object);
    rzObjectRegisterExprs(in, object);
  }
}
