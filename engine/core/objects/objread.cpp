// Reading one object entry: its attribute list offered to the kind's
// sub-readers and read by the kind's rows into a zeroed record, then the
// HTML link, the shared font, the layout cache and the hand-over to the band.
#include <stddef.h>
#include <string.h>

#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "kvstg.h"
#include "rzkeyword_tables.h"

namespace {

// Turns the attribute text of one object entry into a filled record. A caller runs
// rzObjectReadBegin for a zeroed record, rzObjectReadAttrs to loop over the words, and
// rzObjectReadEnd to finish and install it. The rows of the kind's descriptor say in which form a
// value is read and at which offset it lands, so the same code serves different kinds. The font,
// the link parts and the band wait in RZ_OBJECT_READ until the end. A nonzero read->error stops
// the loop and makes rzObjectReadEnd free the record instead of installing it.
template <typename T>
T* at(RZ_OBJECT* record, uint16_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(record) + offset);
}

// The row of the keyword id, or null.
const RZ_ATTR_ROW* find_row(const RZ_OBJECT_KIND_DESC* desc, uint16_t id) {
  // The first row with the id wins, so a second row for the same id would not be reached.
  for (uint32_t i = 0; i < desc->row_count; ++i)
    if (desc->rows[i].id == id) return &desc->rows[i];
  return nullptr;
}

// The next word offered to the kind's sub-readers: 1 read, 0 failed, -1
// none of theirs.
int offer_subs(RZ_OBJECT_READ* read) {
  const RZ_OBJECT_KIND_DESC* d = read->desc;
  // The order of subs is the order of the offers. A code outside the four cases ends the scan, so
  // entries after it are not tried.
  for (uint8_t sub : d->subs) {
    int r = -1;
    switch (sub) {
      case RZ_SUB_BACKGROUND:
        r = rzCompileBackground(read->cs, at<RZ_BACKGROUND>(read->record, d->background_offset));
        break;
      case RZ_SUB_FONT: r = rzCompileFont(read->cs, &read->font); break;
      case RZ_SUB_BRUSH: r = rzCompileBrush(read->cs, at<RZ_BRUSH>(read->record, d->brush_offset)); break;
      case RZ_SUB_PEN: r = rzCompilePen(read->cs, at<RZ_PEN>(read->record, d->pen_offset)); break;
      default: return -1;
    }
    // Both 1 and 0 end the offers, since the word has then been claimed. Only a negative answer
    // passes it to the next sub-reader.
    if (r >= 0) return r;
  }
  return -1;
}

// Clears as well as sets, so a repeated attribute takes its last value, and the other bits of the
// word stay as they are.
void set_bit(RZ_OBJECT* record, const RZ_ATTR_ROW* row, bool on) {
  uint16_t* word = at<uint16_t>(record, row->offset);
  if (on)
    *word |= row->bit;
  else
    *word &= static_cast<uint16_t>(~row->bit);
}

}  // namespace

extern "C" int rzObjectReadBegin(RZ_OBJECT_READ* read, RZ_COMPILE_STATE* cs, const RZ_OBJECT_KIND_DESC* desc) {
  // Later tests for a link, a band or an error rely on these fields starting at zero. A record
  // that can't be allocated stays null, which rzObjectReadFail checks for.
  memset(read, 0, sizeof *read);
  read->cs = cs;
  read->desc = desc;
  read->record = static_cast<RZ_OBJECT*>(kvstg_alc(cs->pool, desc->size, cs->instance->sub));
  if (!read->record) return 0;
  memset(read->record, 0, desc->size);
  read->record->kind = desc->kind;
  return 1;
}

// The row's form picks the reader, and a nonzero return means failure. The slot forms store their
// result even when an error is reported, so after a failure the record is only fit to be given up.
extern "C" uint16_t rzObjectReadValue(RZ_OBJECT_READ* read, const RZ_ATTR_ROW* row) {
  RZ_COMPILE_STATE* cs = read->cs;
  RZ_OBJECT* record = read->record;
  uint16_t error = 0;
  switch (row->form) {
    case RZ_FORM_SLOT:
      *at<RZ_STATEMENT*>(record, row->offset) = rzCompileSlot(cs, &error, row->kind, RZ_UNIT_NONE);
      break;
    case RZ_FORM_XSLOT:
      *at<RZ_STATEMENT*>(record, row->offset) = rzCompileSlot(cs, &error, RZX_STMT_INT, RZ_UNIT_HORIZONTAL);
      break;
    case RZ_FORM_YSLOT:
      *at<RZ_STATEMENT*>(record, row->offset) = rzCompileSlot(cs, &error, RZX_STMT_INT, RZ_UNIT_VERTICAL);
      break;
    case RZ_FORM_UNSHARED: *at<RZ_STATEMENT*>(record, row->offset) = rzCompileValue(cs, &error, row->kind); break;
    case RZ_FORM_INTEGER: rzCompileInteger(cs, at<int32_t>(record, row->offset), &error); break;
    case RZ_FORM_INT_FLAG: {
      int32_t value = 0;
      rzCompileInteger(cs, &value, &error);
      // The flag changes only after a good read, so a failed value can't clear a bit set earlier.
      if (!error) set_bit(record, row, value != 0);
      break;
    }
    case RZ_FORM_YESNO_FLAG: {
      uint16_t value = rzCompileYesNo(cs, &error);
      if (!error) set_bit(record, row, value != 0);
      break;
    }
    case RZ_FORM_YESNO: {
      uint16_t value = rzCompileYesNo(cs, &error);
      if (!error) *at<uint16_t>(record, row->offset) = value;
      break;
    }
    case RZ_FORM_NAME: *at<char*>(record, row->offset) = rzCompileName(cs, &error); break;
    case RZ_FORM_TEXT: {
      char* text = rzCompileString(cs);
      if (!text) error = 1;
      *at<char*>(record, row->offset) = text;
      break;
    }
    // Kept beside the record, because rzObjectReadEnd chooses between this band and the default
    // one.
    case RZ_FORM_BAND: read->band = rzCompileBandName(cs, &error); break;
    case RZ_FORM_SLIDEUP: error = rzCompileSlideUp(cs, &record->flags); break;
    case RZ_FORM_HTML_LINK:
      read->link = rzCompileSlot(cs, &error, RZX_STMT_STR, RZ_UNIT_NONE);
      break;
    case RZ_FORM_HTML_TARGET:
      read->link_target = rzCompileSlot(cs, &error, RZX_STMT_STR, RZ_UNIT_NONE);
      break;
    case RZ_FORM_HTML_ARGS:
      read->link_args = rzCompileString(cs);
      if (!read->link_args) error = 1;
      break;
    default: error = 1; break;
  }
  if (error) return error;
  // A pointer, and an object the mouse moves or sizes, tell the
  // presentation that some object takes the mouse.
  bool header_flags = row->offset == offsetof(RZ_OBJECT, flags) &&
                      (row->form == RZ_FORM_INT_FLAG || row->form == RZ_FORM_YESNO_FLAG);
  // The record's flag is tested after the value was stored: moveable=1 marks the presentation,
  // while moveable=0 has just cleared the bit and does not. The mark is never taken back here.
  if ((row->form == RZ_FORM_SLOT && row->kind == RZX_STMT_POINTER) ||
      (header_flags && (row->bit & (RZ_OBJF_MOVEABLE | RZ_OBJF_RESIZEABLE)) && (record->flags & row->bit)))
    cs->instance->state1 |= RZ_SF1_TAKES_MOUSE;
  return 0;
}

extern "C" uint16_t rzObjectReadAttrs(RZ_OBJECT_READ* read, RZ_OTHER_ATTR other, void* context) {
  const RZ_OBJECT_KIND_DESC* d = read->desc;
  while (!read->error) {
    // The sub-readers get each word before the kind's own keywords do. After a claimed word the
    // loop starts over, and its condition ends it if that word failed.
    int r = offer_subs(read);
    if (r == 0) read->error = 1;
    if (r >= 0) continue;
    uint16_t id = 0;
    r = rzCompileAttribute(read->cs, d->keywords, d->keyword_count, &id);
    // Zero is the normal end of the attribute list and leaves the error clear, while a negative
    // result is a failure.
    if (r == 0) break;
    if (r < 0) {
      read->error = 1;
      break;
    }
    const RZ_ATTR_ROW* row = find_row(d, id);
    // A row of the form RZ_FORM_NOT_READ fails the read although its keyword is known. An id
    // without a row goes to the caller's handler, whose return becomes the error; with no handler
    // it is an error too.
    if (row)
      read->error = row->form == RZ_FORM_NOT_READ ? 1 : rzObjectReadValue(read, row);
    else
      read->error = other ? other(read, id, context) : 1;
  }
  return read->error;
}

extern "C" RZ_HTML_LINK* rzObjectReadLink(RZ_OBJECT_READ* read) {
  // A target alone makes a link only for kinds with link_on_target set. For the others it is
  // dropped without an error.
  bool make = read->link || read->link_args || (read->desc->link_on_target && read->link_target);
  if (!make) return nullptr;
  RZ_COMPILE_STATE* cs = read->cs;
  RZ_HTML_LINK* link = static_cast<RZ_HTML_LINK*>(kvstg_alc(cs->pool, RZ_HTML_LINK_SIZE(1), cs->instance->sub));
  if (!link) {
    read->error = 1;
    return nullptr;
  }
  memset(link, 0, RZ_HTML_LINK_SIZE(1));
  link->link = read->link;
  link->target = read->link_target;
  link->args_text = read->link_args;
  // The returned pointer replaces the local one, so the earlier pointer must not be kept across
  // this call.
  if (read->link_args) link = rzCompileLinkArgs(cs, &read->error, read->link_args, link);
  return link;
}

extern "C" uint16_t rzObjectReadEnd(RZ_OBJECT_READ* read, RZ_BAND* default_band, int32_t right, RZ_OBJECT** place) {
  const RZ_OBJECT_KIND_DESC* d = read->desc;
  RZ_HTML_LINK* link = rzObjectReadLink(read);
  // The link is built before this test, so an error from the attributes and one from the link both
  // end here, before the record is installed.
  if (read->error) return rzObjectReadFail(read, place);
  // An offset of 0 means that the kind has no such field. The same holds for the font below.
  if (d->link_offset) *at<RZ_HTML_LINK*>(read->record, d->link_offset) = link;
  if (d->font_offset) *at<RZ_FONT*>(read->record, d->font_offset) = rzInternFont(read->cs, &read->font);
  rzLayoutCacheMake(read->cs->instance, read->record);
  rzInstallObject(read->cs, read->band ? read->band : default_band, read->record, right);
  if (place) *place = read->record;
  return 0;
}

extern "C" uint16_t rzObjectReadFail(RZ_OBJECT_READ* read, RZ_OBJECT** place) {
  if (read->record) kvstg_fee(read->cs->pool, read->record);
  // With the pointer cleared, a second call frees nothing.
  read->record = nullptr;
  if (place) *place = nullptr;
  return 1;
}

extern "C" int32_t rzSlotConstant(const RZ_STATEMENT* slot) {
  // A null slot and a statement of another kind both give 0, which a caller can't tell from a
  // constant 0.
  if (!slot || slot->kind != RZX_STMT_INT) return 0;
  return reinterpret_cast<const RZ_STMT_INT_T*>(slot)->constant;
}

extern "C" RZ_STATEMENT* rzCompileSlot(RZ_COMPILE_STATE* cs, uint16_t* error, uint16_t kind, uint16_t unit_kind) {
  RZ_STATEMENT* s = rzCompileValue(cs, error, kind);
  if (!s) return nullptr;
  // The unit has to be set before interning, so that it is part of the statement handed over. The
  // pointer that comes back is the one to keep, not s.
  if (s->kind == RZX_STMT_INT) reinterpret_cast<RZ_STMT_INT_T*>(s)->unit_kind = unit_kind;
  return rzStatementIntern(cs, s);
}

extern "C" uint16_t rzCompileSlideUp(RZ_COMPILE_STATE* cs, uint16_t* flags) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  // The lookup reads the token's text, so it must come before the release. A missing word counts
  // as an unknown one.
  uint16_t id = word ? rzKeywordLookup(word->text, rzSlideUpKeywords, rzSlideUpKeywordsCount) : RZ_KEYWORD_NONE;
  rzTokenRelease(word);
  // An unknown word leaves the flags untouched. A known one first clears both slide-up bits, so at
  // most one is set afterwards, and a keyword other than the two below leaves both clear.
  if (id == RZ_KEYWORD_NONE) return 1;
  *flags &= static_cast<uint16_t>(~(RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_UP_DIRECTLY));
  if (id == RZ_KW_SLIDEUP_ALLABOVE) *flags |= RZ_OBJF_SLIDE_UP_ALL;
  if (id == RZ_KW_SLIDEUP_DIRECTLYABOVE) *flags |= RZ_OBJF_SLIDE_UP_DIRECTLY;
  return 0;
}

extern "C" RZ_STATEMENT* rzObjectBorder(const RZ_OBJECT* object) {
  size_t offset = 0;
  switch (object->kind) {
    case RZ_OBJ_BITMAP: offset = RZ_BORDER_OFFSET_BITMAP; break;
    case RZ_OBJ_COLUMN: offset = RZ_BORDER_OFFSET_COLUMN; break;
    case RZ_OBJ_COMPUTE: offset = RZ_BORDER_OFFSET_COMPUTE; break;
    case RZ_OBJ_TEXT: offset = RZ_BORDER_OFFSET_TEXT; break;
    case RZ_OBJ_TABLEBLOB: offset = RZ_BORDER_OFFSET_TABLEBLOB; break;
    case RZ_OBJ_GRAPH: offset = RZ_BORDER_OFFSET_GRAPH; break;
    case RZ_OBJ_REPORT: offset = RZ_BORDER_OFFSET_REPORT; break;
    default: return nullptr;
  }
  RZ_STATEMENT* slot;
  // Copies the pointer's bytes out of the record. The offset depends on the kind, so the switch
  // must have matched first; other kinds have returned null.
  memcpy(&slot, reinterpret_cast<const char*>(object) + offset, sizeof slot);
  return slot;
}
