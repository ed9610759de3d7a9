// The sub-readers of the font, background, brush and pen attributes, the
// sharing of equal fonts, and the link arguments of an HTML link.
#include <stddef.h>
#include <string.h>

#include "core/api/rzobjects.h"
#include "kvstg.h"
#include "windows.h"
#include "rzkeyword_tables.h"

namespace {

// The slots of each set by keyword id, in the order of its keyword table.
constexpr uint8_t kInt = RZX_STMT_INT, kStr = RZX_STMT_STR;
// The unit goes to rzCompileSlot with the value. The widths of font and pen carry the horizontal
// one; the font height is read with none.
constexpr uint8_t kNone = RZ_UNIT_NONE, kX = RZ_UNIT_HORIZONTAL;

// The keyword's id is the index, so id 1 must be the row of width. A row moved without its keyword
// still builds, but sends the value to another member. The face is the one string among the four
// sets.
constexpr RZ_SET_SLOT kFontSlots[] = {
    {offsetof(RZ_FONT, height), kInt, kNone},        {offsetof(RZ_FONT, width), kInt, kX},
    {offsetof(RZ_FONT, weight), kInt, kNone},        {offsetof(RZ_FONT, italic), kInt, kNone},
    {offsetof(RZ_FONT, underline), kInt, kNone},     {offsetof(RZ_FONT, strikethrough), kInt, kNone},
    {offsetof(RZ_FONT, charset), kInt, kNone},       {offsetof(RZ_FONT, pitch), kInt, kNone},
    {offsetof(RZ_FONT, family), kInt, kNone},        {offsetof(RZ_FONT, escapement), kInt, kNone},
    {offsetof(RZ_FONT, orientation), kInt, kNone},   {offsetof(RZ_FONT, face), kStr, kNone},
};
constexpr RZ_SET_SLOT kBackgroundSlots[] = {
    {offsetof(RZ_BACKGROUND, color), kInt, kNone},
    {offsetof(RZ_BACKGROUND, mode), kInt, kNone},
};
constexpr RZ_SET_SLOT kBrushSlots[] = {
    {offsetof(RZ_BRUSH, color), kInt, kNone},
    {offsetof(RZ_BRUSH, hatch), kInt, kNone},
};
constexpr RZ_SET_SLOT kPenSlots[] = {
    {offsetof(RZ_PEN, style), kInt, kNone},
    {offsetof(RZ_PEN, width), kInt, kX},
    {offsetof(RZ_PEN, color), kInt, kNone},
};

// N comes from the array itself, so the bound follows when rows are added.
template <size_t N>
const RZ_SET_SLOT* slot_of(const char* name, const RZ_KEYWORD* table, uint32_t count, const RZ_SET_SLOT (&slots)[N]) {
  const uint16_t id = rzKeywordLookup(name, table, count);
  // For the pen N is 3, so ids 0 to 2 have a slot. A keyword added to the table without a row here
  // gives null and reads as a word outside the set, not as an entry past the array.
  return id < N ? &slots[id] : nullptr;
}

// The next word when the set holds it, with "=" and its value into the
// record: 1 read, 0 failed, -1 not the set's word (pushed back).
int read_sub(RZ_COMPILE_STATE* cs, void* record, uint8_t set) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  if (!word) return -1;
  const RZ_SET_SLOT* slot = rzSetSlot(set, word->text);
  if (!slot) {
    // The word goes back so that the caller can try it against another set or its own attributes.
    shtokenReject(cs->tokens, word, SH_TOKEN_NAME);
    return -1;
  }
  // The slot lies in a static table and not in the word, so it stays valid after the release. From
  // here the word is used up, and a failure is 0, no longer -1.
  rzTokenRelease(word);
  if (!rzCompileEquals(cs)) return 0;
  uint16_t error = 0;
  RZ_STATEMENT* s = rzCompileSlot(cs, &error, slot->kind, slot->unit);
  if (error) return 0;
  // Number and string slots alike hold a statement pointer, so one copy of pointer size serves
  // all. An attribute given twice keeps the later value; on an error above, the record is
  // unchanged.
  memcpy(static_cast<char*>(record) + slot->offset, &s, sizeof s);
  return 1;
}

}  // namespace

extern "C" const RZ_SET_SLOT* rzSetSlot(uint8_t set, const char* name) {
  switch (set) {
    case RZ_SUB_FONT: return slot_of(name, rzFontKeywords, rzFontKeywordsCount, kFontSlots);
    case RZ_SUB_BACKGROUND: return slot_of(name, rzBackgroundKeywords, rzBackgroundKeywordsCount, kBackgroundSlots);
    case RZ_SUB_BRUSH: return slot_of(name, rzBrushKeywords, rzBrushKeywordsCount, kBrushSlots);
    case RZ_SUB_PEN: return slot_of(name, rzPenKeywords, rzPenKeywordsCount, kPenSlots);
    default: return nullptr;
  }
}

// Style 3 takes the width of a window frame from the system, so its result can differ between
// machines; the other widths are fixed. Style 4 and unknown ones give 0.
extern "C" int32_t rzBorderPixels(int32_t style) {
  switch (style) {
    case 1: return 4;
    case 2: return 1;
    case 3: return GetSystemMetrics(SM_CXFRAME);
    case 5:
    case 6: return 2;
    default: return 0;
  }
}

// Reads one attribute per call and passes on 1, 0 or -1, so a caller repeats it while it gives 1.
// The three functions below work the same way.
extern "C" int rzCompileFont(RZ_COMPILE_STATE* cs, RZ_FONT* font) {
  return read_sub(cs, font, RZ_SUB_FONT);
}

extern "C" int rzCompileBackground(RZ_COMPILE_STATE* cs, RZ_BACKGROUND* background) {
  return read_sub(cs, background, RZ_SUB_BACKGROUND);
}

extern "C" int rzCompileBrush(RZ_COMPILE_STATE* cs, RZ_BRUSH* brush) {
  return read_sub(cs, brush, RZ_SUB_BRUSH);
}

extern "C" int rzCompilePen(RZ_COMPILE_STATE* cs, RZ_PEN* pen) {
  return read_sub(cs, pen, RZ_SUB_PEN);
}

// Returns the font to use in place of the caller's, which is only copied. The comparison is of the
// statement pointers, not of what they hold, so two fonts match when their slots point to the same
// statements. Null means that memory ran out.
extern "C" RZ_FONT* rzInternFont(RZ_COMPILE_STATE* cs, const RZ_FONT* font) {
  // The twelve slots run from charset to escapement.
  constexpr size_t kSlots = offsetof(RZ_FONT, cache_entry);
  // Without a list fonts are still made, but none is shared.
  if (cs->fonts) {
    for (void* item = shlist_get_first(cs->fonts); item; item = shlist_get_next(cs->fonts)) {
      RZ_FONT* earlier = static_cast<RZ_FONT*>(item);
      if (memcmp(earlier, font, kSlots) == 0) {
        // Marks that several owners now hold this record, so a change made through one shows in
        // the others.
        earlier->shared = 1;
        return earlier;
      }
    }
  }
  RZ_FONT* made = static_cast<RZ_FONT*>(kvstg_alc(cs->pool, sizeof(RZ_FONT), cs->instance->sub));
  if (!made) return nullptr;
  memcpy(made, font, sizeof *made);
  if (cs->fonts) shlist_insert(cs->fonts, made);
  return made;
}

// Reads "name=value|name=value" into the link, growing it by one argument at a time. Growth can
// move the block, so the caller must go on with the returned pointer. After an error the link
// still comes back, with the arguments completed so far.
extern "C" RZ_HTML_LINK* rzCompileLinkArgs(RZ_COMPILE_STATE* cs, uint16_t* error, const char* text,
                                           RZ_HTML_LINK* link) {
  if (*error) return link;
  KVSTG_SUBPOOL* sub = cs->instance->sub;
  if (!link) {
    link = static_cast<RZ_HTML_LINK*>(kvstg_alc(cs->pool, RZ_HTML_LINK_SIZE(1), sub));
    if (!link) {
      *error = 1;
      return nullptr;
    }
    memset(link, 0, RZ_HTML_LINK_SIZE(1));
  }
  // The arguments are read by a tokenizer of their own; the entry's stays
  // where it is.
  if (!rzCompileParseContext(cs)) {
    *error = 1;
    return link;
  }
  RZ_COMPILE_STATE args = *cs;
  // The tokenizer lives in the compile's subpool, while the link and its names go to the
  // instance's, where the compiled objects are.
  args.tokens = shtokenInit(cs->pool, cs->sub, text);
  if (!args.tokens) {
    *error = 1;
    return link;
  }
  link->arg_count = 0;
  while (!*error) {
    // Tested before each name, so an empty text gives no arguments and a bar at the end, as in
    // "a=1|", is accepted.
    if (shtokenCheck(args.tokens, SH_TOKEN_END)) break;
    SH_TOKEN_VALUE* word = shtoken(args.tokens, SH_TOKEN_NAME);
    if (!word) {
      *error = 1;
      break;
    }
    // The first argument uses the room the link came with. The new block is held apart until it is
    // known to be there, so a failed growth does not lose the link.
    if (link->arg_count > 0) {
      RZ_HTML_LINK* grown =
          static_cast<RZ_HTML_LINK*>(kvstg_realc(cs->pool, link, RZ_HTML_LINK_SIZE(link->arg_count + 1), sub));
      if (!grown) {
        rzTokenRelease(word);
        *error = 1;
        break;
      }
      link = grown;
    }
    RZ_HTML_LINK_ARG* arg = &link->args[link->arg_count];
    // Copied because the word is released two lines on.
    arg->name = kvstg_strdup(cs->pool, word->text, sub);
    arg->value = nullptr;
    rzTokenRelease(word);
    if (!arg->name || !rzCompileEquals(&args)) {
      *error = 1;
      break;
    }
    arg->value = rzCompileValue(&args, error, RZX_NOT_BUILTIN);
    if (*error) break;
    // Counted last, so an argument whose name, "=" or value failed is not included.
    link->arg_count += 1;
    if (!rzCompilePunctuation(&args, "|")) {
      // Without a bar the text must be at its end: "a=1 b=2" is an error.
      if (!shtokenCheck(args.tokens, SH_TOKEN_END)) *error = 1;
      break;
    }
  }
  // The loop is left by break and never by return, so that the tokenizer is ended on every way
  // out.
  shtokenEnd(args.tokens);
  return link;
}
