// The head entry: units, colour, presentation style, timer, print, label,
// grid and rich-text settings. The attributes are read and checked first;
// only a complete list is stored, every number and flag at once.
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzkeyword.h"
#include "kvstg.h"
#include "rzkeyword_tables.h"

namespace {

// The head entry reads ids up to this one; the words of the table above it
// belong to Describe and Modify.
constexpr uint16_t kIdCount = RZ_KW_HEAD_NOUSERPROMPT + 1;

// The form picks the branch of read_value. Only kInteger compares the value with low and high; the
// 0 and 1 in the yes/no rows are not consulted.
enum Form : uint8_t { kInteger, kYesNo, kString, kShape, kOleText };

// The initial value is stored without passing the check. For row.resize the range starts at 1 and
// the initial value is 0, so "row.resize=0" fails the entry while leaving the word out stores 0.
struct Attribute {
  uint16_t id;
  Form form;
  int32_t low, high; // the check of an integer
  int32_t initial;   // the value when not given
};

// Used as low and high together they let every 32-bit integer through.
constexpr int32_t kAny = INT32_MIN, kMax = INT32_MAX;
constexpr int32_t kDefaultColor = 0x40000000;

// The form, check and default of each attribute; the strings keep their
// field when not given.
constexpr Attribute kAttributes[] = {
    {RZ_KW_HEAD_COLOR, kInteger, kAny, kMax, kDefaultColor},
    {RZ_KW_HEAD_MESSAGE_TITLE, kString, 0, 0, 0},
    {RZ_KW_HEAD_PROCESSING, kInteger, 0, 7, 0},
    {RZ_KW_HEAD_UNITS, kInteger, 0, 3, 0},
    {RZ_KW_HEAD_OLE_CLIENT_CLASS, kOleText, 0, 0, 0},
    {RZ_KW_HEAD_OLE_CLIENT_NAME, kOleText, 0, 0, 0},
    {RZ_KW_HEAD_PRINT_BUTTONS, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_PRINT_DOCUMENTNAME, kString, 0, 0, 0},
    {RZ_KW_HEAD_PRINT_MARGIN_LEFT, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_PRINT_MARGIN_RIGHT, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_PRINT_MARGIN_TOP, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_PRINT_MARGIN_BOTTOM, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_PRINT_ORIENTATION, kInteger, 0, 3, 0},
    {RZ_KW_HEAD_PRINT_PREVIEW, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_PRINT_PROMPT, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_PRINT_PAPER_SIZE, kInteger, 0, 32000, 0},
    {RZ_KW_HEAD_PRINT_PAPER_SOURCE, kInteger, 0, 32000, 0},
    {RZ_KW_HEAD_PRINT_COLOR, kInteger, 0, 2, 0},
    {RZ_KW_HEAD_PRINT_COPIES, kInteger, 0, kMax, 0},
    {RZ_KW_HEAD_PRINT_DUPLEX, kInteger, 0, 3, 0},
    {RZ_KW_HEAD_PRINT_QUALITY, kInteger, 0, 4, 0},
    {RZ_KW_HEAD_PRINT_SCALE, kInteger, 0, kMax, 0},
    {RZ_KW_HEAD_PRINT_FILENAME, kString, 0, 0, 0},
    {RZ_KW_HEAD_PRINT_PAGE_RANGE, kString, 0, 0, 0},
    {RZ_KW_HEAD_PRINT_COLLATE, kYesNo, 0, 1, 1},
    {RZ_KW_HEAD_PRINT_PAGE_RANGEINCLUDE, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_ROWS_PER_DETAIL, kInteger, 1, kMax, 1},
    {RZ_KW_HEAD_POINTER, kString, 0, 0, 0},
    {RZ_KW_HEAD_SELECTED_MOUSE, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_TIMER_INTERVAL, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_FONT_BIAS, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_LABEL_NAME, kString, 0, 0, 0},
    {RZ_KW_HEAD_LABEL_WIDTH, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_LABEL_HEIGHT, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_LABEL_COLUMNS, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_LABEL_COLUMNS_SPACING, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_LABEL_ROWS, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_LABEL_ROWS_SPACING, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_LABEL_TOPDOWN, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_LABEL_SHAPE, kShape, 0, 0, RZ_OBJ_ROUNDRECTANGLE},
    {RZ_KW_HEAD_LABEL_SHEET, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_LABEL_ELLIPSE_HEIGHT, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_LABEL_ELLIPSE_WIDTH, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_GRID_COLOR, kInteger, kAny, kMax, -1},
    {RZ_KW_HEAD_GRID_COLUMNMOVE, kYesNo, 0, 1, 1},
    {RZ_KW_HEAD_GRID_LINES, kInteger, kAny, kMax, 0},
    {RZ_KW_HEAD_ROW_RESIZE, kInteger, 1, kMax, 0},
    {RZ_KW_HEAD_CROSSTAB_DYNAMIC, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_CROSSTAB_IGNORENEW, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_PRINT_COLUMNS_WIDTH, kInteger, 1, kMax, 0},
    {RZ_KW_HEAD_PRINT_COLUMNS, kInteger, 1, kMax, 1},
    {RZ_KW_HEAD_PRINT_PREVIEW_BUTTONS, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_HEADERFOOTER, kYesNo, 0, 1, 1},
    {RZ_KW_HEAD_RICHTEXT_BACKCOLOR, kInteger, kAny, kMax, kDefaultColor},
    {RZ_KW_HEAD_RICHTEXT_INITIALFILE, kString, 0, 0, 0},
    {RZ_KW_HEAD_RICHTEXT_INPUTFIELDBACKCOLOR, kInteger, kAny, kMax, kDefaultColor},
    {RZ_KW_HEAD_RICHTEXT_INPUTFIELDSVISIBLE, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_INPUTFIELDNAMESVISIBLE, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_WORDWRAP, kYesNo, 0, 1, 1},
    {RZ_KW_HEAD_RICHTEXT_POPMENU, kYesNo, 0, 1, 1},
    {RZ_KW_HEAD_RICHTEXT_PICTUREFRAME, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_READONLY, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_DISPLAYONLY, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_RETURNSVISIBLE, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_RULERBAR, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_SPACESVISIBLE, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_TABBAR, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_TABSVISIBLE, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_RICHTEXT_TOOLBAR, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_HTMLRZ, kYesNo, 0, 1, 0},
    {RZ_KW_HEAD_NOUSERPROMPT, kYesNo, 0, 1, 0},
};

// Null for a word that the keyword table knows but the head entry does not read. This also
// protects the arrays of Head: they are indexed only with ids found in kAttributes, never with an
// id straight from the keyword table.
const Attribute* attribute(uint16_t id) {
  for (const Attribute& a : kAttributes)
    if (a.id == id) return &a;
  return nullptr;
}

// What one head entry read.
struct Head {
  // Filled with the initial values before reading starts, so store can copy every number without
  // asking whether it was given.
  int32_t value[kIdCount];
  // Needed where the default is not a constant: store looks at it for selected.mouse, whose
  // default depends on the presentation style.
  bool given[kIdCount];
  // Pool strings owned by the entry until take_text moves them out; what is still here at the end
  // is freed by drop.
  char* text[kIdCount];
  SH_TOKEN_VALUE* ole[2]; // class, name
  uint8_t crosstab;       // the compile state's crosstab flags as changed
};

// The shape word: the object kind of the label's shape.
bool read_shape(RZ_COMPILE_STATE* cs, int32_t* kind) {
  // Asks for a name token, so a quoted shape such as "oval" in quotes fails.
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  uint16_t entry = word ? rzKeywordLookup(word->text, rzEntryKeywords, rzEntryKeywordsCount) : RZ_KEYWORD_NONE;
  // Released only after the lookup has read its text; entry is a number and does not need the
  // token any more.
  rzTokenRelease(word);
  switch (entry) {
    // The words ellipse and oval both arrive here through the keyword table.
    case RZ_KW_ENTRY_ELLIPSE: *kind = RZ_OBJ_ELLIPSE; return true;
    case RZ_KW_ENTRY_RECTANGLE: *kind = RZ_OBJ_RECTANGLE; return true;
    case RZ_KW_ENTRY_ROUNDRECTANGLE: *kind = RZ_OBJ_ROUNDRECTANGLE; return true;
    default: return false;
  }
}

// Takes over the token and releases the one the slot held, so the last of several values wins. It
// serves both the entry's own slots while reading and the compile state's slots while storing.
void keep(SH_TOKEN_VALUE** slot, SH_TOKEN_VALUE* value) {
  rzTokenRelease(*slot);
  *slot = value;
}

// One attribute's value after its "="; false when it fails.
bool read_value(RZ_COMPILE_STATE* cs, const Attribute* a, Head* h) {
  // The texts and tokens go to h as they are read, so a failure halfway through the list leaves
  // them there for drop, and the instance is untouched.
  uint16_t error = 0;
  int32_t v = 0;
  switch (a->form) {
    case kInteger:
      rzCompileInteger(cs, &v, &error);
      // Both ends are allowed: processing=7 passes and processing=8 fails the whole entry.
      if (error || v < a->low || v > a->high) return false;
      break;
    case kYesNo:
      v = rzCompileYesNo(cs, &error);
      if (error) return false;
      break;
    case kShape:
      if (!read_shape(cs, &v)) return false;
      break;
    case kString: {
      char* text = rzCompileString(cs);
      if (!text) return false;
      // The same word may come twice in one entry; the earlier text goes back to the pool before
      // its pointer is overwritten.
      kvstg_fee(cs->pool, h->text[a->id]);
      h->text[a->id] = text;
      break;
    }
    case kOleText: {
      SH_TOKEN_VALUE* text = shtoken(cs->tokens, SH_TOKEN_STRING);
      if (!text) return false;
      // The comparison is the index: 0 for the class, 1 for the name.
      keep(&h->ole[a->id == RZ_KW_HEAD_OLE_CLIENT_NAME], text);
      break;
    }
  }
  // Reached only when the value was read and accepted. For the string and OLE forms v is still 0,
  // and store takes their content from text and ole instead.
  h->value[a->id] = v;
  h->given[a->id] = true;
  // Applied while reading and not in store, because two words change the same bit and the later
  // one must win. A store by id would lose their order.
  if (a->id == RZ_KW_HEAD_CROSSTAB_DYNAMIC) h->crosstab = v ? h->crosstab | RZ_CSF_CROSSTAB_DYNAMIC : h->crosstab & ~RZ_CSF_CROSSTAB_DYNAMIC;
  // The opposite sense of crosstab.dynamic: yes clears the bit and no sets it. After
  // "crosstab.dynamic=yes crosstab.ignorenew=yes" the bit is clear.
  if (a->id == RZ_KW_HEAD_CROSSTAB_IGNORENEW) h->crosstab = v ? h->crosstab & ~RZ_CSF_CROSSTAB_DYNAMIC : h->crosstab | RZ_CSF_CROSSTAB_DYNAMIC;
  return true;
}

bool read_attributes(RZ_COMPILE_STATE* cs, Head* h) {
  uint16_t id;
  for (;;) {
    int next = rzCompileAttribute(cs, rzRowscriberKeywords, rzRowscriberKeywordsCount, &id);
    // Zero is the regular end of the list and gives true; a negative result is an error and gives
    // false.
    if (next <= 0) return next == 0;
    const Attribute* a = attribute(id);
    // An unknown id has to be caught first, since read_value uses the attribute without a check.
    if (!a || !read_value(cs, a, h)) return false;
  }
}

// Clears as well as sets, so a word left out of a later head entry takes the bit back to its
// default instead of keeping the earlier setting.
void set_bit(uint32_t* word, uint32_t bit, int32_t on) { *word = on ? *word | bit : *word & ~bit; }

// A string field takes the text only when it was given; the text it held
// before goes back to the pool.
void take_text(RZ_COMPILE_STATE* cs, Head* h, uint16_t id, char** field) {
  // Unlike the numbers, a text that was not given leaves the field as an earlier entry set it.
  if (!h->text[id]) return;
  kvstg_fee(cs->pool, *field);
  *field = h->text[id];
  // The field owns the text now; without this drop would free it a second time.
  h->text[id] = nullptr;
}

void store_richtext(RZ_COMPILE_STATE* cs, Head* h) {
  RZ_INSTANCE* in = cs->instance;
  // The settings can exist already, made by a band entry or an earlier head entry, and are then
  // updated in place.
  if (!in->richtext) {
    in->richtext = static_cast<RZ_RICHTEXT_SETTINGS*>(kvstg_alc(cs->pool, sizeof(RZ_RICHTEXT_SETTINGS), in->sub));
    if (!in->richtext) return;
    // Only a new block is cleared. Clearing an existing one would lose what other entries put
    // there, such as the detail text.
    memset(in->richtext, 0, sizeof *in->richtext);
  }
  RZ_RICHTEXT_SETTINGS* rt = in->richtext;
  const int32_t* v = h->value;
  static const struct { uint16_t id; uint32_t bit; } kFlags[] = {
      {RZ_KW_HEAD_RICHTEXT_HEADERFOOTER, RZ_RTF_HEADERFOOTER},
      {RZ_KW_HEAD_RICHTEXT_WORDWRAP, RZ_RTF_WORDWRAP},
      {RZ_KW_HEAD_RICHTEXT_POPMENU, RZ_RTF_POPMENU},
      {RZ_KW_HEAD_RICHTEXT_PICTUREFRAME, RZ_RTF_PICTUREFRAME},
      {RZ_KW_HEAD_RICHTEXT_INPUTFIELDNAMESVISIBLE, RZ_RTF_INPUTFIELDNAMESVISIBLE},
      {RZ_KW_HEAD_RICHTEXT_INPUTFIELDSVISIBLE, RZ_RTF_INPUTFIELDSVISIBLE},
      {RZ_KW_HEAD_RICHTEXT_TABSVISIBLE, RZ_RTF_TABSVISIBLE},
      {RZ_KW_HEAD_RICHTEXT_SPACESVISIBLE, RZ_RTF_SPACESVISIBLE},
      {RZ_KW_HEAD_RICHTEXT_RETURNSVISIBLE, RZ_RTF_RETURNSVISIBLE},
      {RZ_KW_HEAD_RICHTEXT_TABBAR, RZ_RTF_TABBAR},
      {RZ_KW_HEAD_RICHTEXT_RULERBAR, RZ_RTF_RULERBAR},
      {RZ_KW_HEAD_RICHTEXT_TOOLBAR, RZ_RTF_TOOLBAR},
  };
  // Touches the listed bits only; any other bit in flags stays as it was.
  for (const auto& f : kFlags) set_bit(&rt->flags, f.bit, v[f.id]);
  // Read-only and display-only are one setting.
  set_bit(&rt->flags, RZ_RTF_DISPLAYONLY, v[RZ_KW_HEAD_RICHTEXT_READONLY] || v[RZ_KW_HEAD_RICHTEXT_DISPLAYONLY]);
  rt->back_color = v[RZ_KW_HEAD_RICHTEXT_BACKCOLOR];
  rt->input_field_back_color = v[RZ_KW_HEAD_RICHTEXT_INPUTFIELDBACKCOLOR];
  // Reads the units that store has just written: units=2 gives 1000, units=0, 1 or 3 gives 2540.
  rt->units_scale = in->units == 2 ? 1000 : 2540;
  take_text(cs, h, RZ_KW_HEAD_RICHTEXT_INITIALFILE, &rt->initial_file);
}

// Called only after the complete list was accepted, and has no failure result of its own. Every
// number and flag is written, given or not, so a second head entry resets what it leaves out. The
// style and the units must be stored before the lines below that read them back from the instance.
void store(RZ_COMPILE_STATE* cs, Head* h) {
  RZ_INSTANCE* in = cs->instance;
  const int32_t* v = h->value;
  in->background_color = v[RZ_KW_HEAD_COLOR];
  in->presentation_style = static_cast<uint16_t>(v[RZ_KW_HEAD_PROCESSING]);
  in->units = static_cast<uint16_t>(v[RZ_KW_HEAD_UNITS]);
  in->timer_interval = v[RZ_KW_HEAD_TIMER_INTERVAL];
  in->font_bias = static_cast<uint16_t>(v[RZ_KW_HEAD_FONT_BIAS]);
  in->rows_per_detail = v[RZ_KW_HEAD_ROWS_PER_DETAIL];
  // Keeps the low 16 bits as a signed number: 65535 becomes -1, the same as the default, and 255
  // stays 255.
  in->grid_color = static_cast<int16_t>(v[RZ_KW_HEAD_GRID_COLOR] & 0xFFFF);
  in->grid_lines = static_cast<int16_t>(v[RZ_KW_HEAD_GRID_LINES]);
  in->row_resize = static_cast<int16_t>(v[RZ_KW_HEAD_ROW_RESIZE]);

  RZ_PRINT_SETTINGS* p = &in->print;
  p->margin_left = v[RZ_KW_HEAD_PRINT_MARGIN_LEFT];
  p->margin_right = v[RZ_KW_HEAD_PRINT_MARGIN_RIGHT];
  p->margin_top = v[RZ_KW_HEAD_PRINT_MARGIN_TOP];
  p->margin_bottom = v[RZ_KW_HEAD_PRINT_MARGIN_BOTTOM];
  p->columns_width = v[RZ_KW_HEAD_PRINT_COLUMNS_WIDTH];
  p->orientation = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_ORIENTATION]);
  p->paper_size = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_PAPER_SIZE]);
  p->paper_source = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_PAPER_SOURCE]);
  p->copies = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_COPIES]);
  p->quality = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_QUALITY]);
  p->color = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_COLOR]);
  p->duplex = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_DUPLEX]);
  p->scale = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_SCALE]);
  p->columns = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_COLUMNS]);
  p->page_range_include = static_cast<uint16_t>(v[RZ_KW_HEAD_PRINT_PAGE_RANGEINCLUDE]);

  RZ_LABEL_SETTINGS* l = &in->label;
  l->width = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_WIDTH]);
  l->height = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_HEIGHT]);
  l->rows = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_ROWS]);
  l->rows_spacing = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_ROWS_SPACING]);
  l->columns = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_COLUMNS]);
  l->columns_spacing = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_COLUMNS_SPACING]);
  l->topdown = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_TOPDOWN]);
  l->sheet = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_SHEET]);
  l->shape = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_SHAPE]);
  l->ellipse_height = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_ELLIPSE_HEIGHT]);
  l->ellipse_width = static_cast<int16_t>(v[RZ_KW_HEAD_LABEL_ELLIPSE_WIDTH]);

  // An explicit yes or no wins; otherwise the grid and crosstab styles switch it on and the others
  // off. This uses the style stored above, so "processing=1 selected.mouse=no" ends with the bit
  // clear.
  int32_t selected = h->given[RZ_KW_HEAD_SELECTED_MOUSE]
                         ? v[RZ_KW_HEAD_SELECTED_MOUSE]
                         : in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB;
  set_bit(&in->state1, RZ_SF1_SELECTED_MOUSE, selected);
  set_bit(&in->state1, RZ_SF1_PRINT_PREVIEW, v[RZ_KW_HEAD_PRINT_PREVIEW]);
  set_bit(&in->state2, RZ_SF2_PRINT_PROMPT, v[RZ_KW_HEAD_PRINT_PROMPT]);
  set_bit(&in->state2, RZ_SF2_PRINT_COLLATE, v[RZ_KW_HEAD_PRINT_COLLATE]);
  set_bit(&in->state2, RZ_SF2_GRID_COLUMNMOVE, v[RZ_KW_HEAD_GRID_COLUMNMOVE]);
  set_bit(&in->state2, RZ_SF2_NO_USER_INTERFACE, v[RZ_KW_HEAD_NOUSERPROMPT]);
  set_bit(&in->state3, RZ_SF3_PRINT_BUTTONS, v[RZ_KW_HEAD_PRINT_BUTTONS]);
  set_bit(&in->state3, RZ_SF3_PRINT_PREVIEW_BUTTONS, v[RZ_KW_HEAD_PRINT_PREVIEW_BUTTONS]);
  set_bit(&in->state3, RZ_SF3_HTMLRZ, v[RZ_KW_HEAD_HTMLRZ]);
  // The copy started from these same flags, so an entry without a crosstab word writes back what
  // was there.
  cs->crosstab_flags = h->crosstab;

  take_text(cs, h, RZ_KW_HEAD_MESSAGE_TITLE, &in->message_title);
  take_text(cs, h, RZ_KW_HEAD_PRINT_DOCUMENTNAME, &p->document_name);
  take_text(cs, h, RZ_KW_HEAD_PRINT_FILENAME, &p->file_name);
  take_text(cs, h, RZ_KW_HEAD_PRINT_PAGE_RANGE, &p->page_range);
  take_text(cs, h, RZ_KW_HEAD_LABEL_NAME, &l->name);
  // The pointer stays a text until the deferred step compiles it.
  take_text(cs, h, RZ_KW_HEAD_POINTER, reinterpret_cast<char**>(&in->pointer));
  // A token kept by an earlier head entry is released only when this entry brings a new one.
  if (h->ole[0]) keep(&cs->ole_client_class, h->ole[0]);
  if (h->ole[1]) keep(&cs->ole_client_name, h->ole[1]);
  // The compile state owns the tokens now, and drop must not release them again.
  h->ole[0] = h->ole[1] = nullptr;
  // For any other style the rich-text values were read and checked but are not stored; an initial
  // file text then stays in h and is freed by drop.
  if (in->presentation_style == RZ_STYLE_RICHTEXT) store_richtext(cs, h);
}

// What an entry read and did not store.
void drop(RZ_COMPILE_STATE* cs, Head* h) {
  // After a failure this covers every text read so far, after a success only those that no field
  // took.
  for (char* t : h->text) kvstg_fee(cs->pool, t);
  rzTokenRelease(h->ole[0]);
  rzTokenRelease(h->ole[1]);
}

}  // namespace

// Returns 0 when the entry was stored and 1 when it failed.
extern "C" uint16_t rzCompileHead(RZ_COMPILE_STATE* cs) {
  Head h;
  // Nulls the text and OLE pointers, which drop and the replacing of repeated values rely on from
  // the first attribute on.
  memset(&h, 0, sizeof h);
  for (const Attribute& a : kAttributes) h.value[a.id] = a.initial;
  // Starts from the present flags, since the crosstab words change single bits of them.
  h.crosstab = cs->crosstab_flags;
  bool ok = read_attributes(cs, &h);
  if (ok) store(cs, &h);
  // Runs on both paths; store has nulled the pointers it handed over, so only leftovers are freed.
  drop(cs, &h);
  return ok ? 0 : 1;
}
