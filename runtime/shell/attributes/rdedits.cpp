// The field readers of the edit family: single-line and multi-line edits,
// edit masks and rich-text edits.
#include <iterator>

#include "shell/toolbars/fnpicture.h"
#include "core/api/obfield.h"
#include "rd_local.h"

namespace {

// The common base style; the readers below OR edit bits into it after fn_rd_control has stored it.
constexpr uint32_t kChild = 0x44000000;
// These equal the Windows styles ES_READONLY, ES_NOHIDESEL, ES_AUTOHSCROLL and ES_AUTOVSCROLL.
constexpr uint32_t kReadOnly = 0x800, kNoHideSel = 0x100, kAutoHScroll = 0x80, kAutoVScroll = 0x40;
// Edit-mask style bits beside the multi-line edit's.
constexpr uint32_t kEditMaskBits = 0xC0;

// textcase: 1 upper case, 2 lower case.
uint32_t text_case(obThis* C, OB_OBJECT* o, uint32_t field) {
  // Codes other than 1 and 2 leave the text as typed and are not written back to the field.
  const uint32_t c = fn_rd_word(C, o, field) & 0xFFFF;
  return c == 1 ? ES_UPPERCASE : c == 2 ? ES_LOWERCASE : 0;
}

}  // namespace

// Fills the common part, then font, colours and text, then the style, and last the class data. It
// returns 0 when an allocation fails.
int32_t rd_singlelineedit(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild, FNF_SINGLELINEEDIT_ENABLED)) return 0;
  fn_rd_font(C, o, FNF_SINGLELINEEDIT_TEXTSIZE, &rec->font_desc);
  fn_rd_colours(C, o, FNF_SINGLELINEEDIT_TEXTCOLOR, rec);
  fn_rd_pointer(C, o, FNF_SINGLELINEEDIT_POINTER, rec);
  rec->text = (char*)fn_rd_text(C, o, FNF_SINGLELINEEDIT_TEXT);
  rec->accelerator = fn_rd_word(C, o, FNF_SINGLELINEEDIT_ACCELERATOR) & 0xFFFF;
  // The third member tells which state of the flag sets the bit: hideselection false gives
  // kNoHideSel, whereas the other entries set theirs when the flag is true.
  static const FN_RD_BIT kBits[] = {{FNF_SINGLELINEEDIT_AUTOHSCROLL, kAutoHScroll, false},
                                    {FNF_SINGLELINEEDIT_PASSWORD, ES_PASSWORD, false},
                                    {FNF_SINGLELINEEDIT_HIDESELECTION, kNoHideSel, true},
                                    {FNF_SINGLELINEEDIT_DISPLAYONLY, kReadOnly, false}};
  rec->style |= fn_rd_bits(C, o, kBits) | text_case(C, o, FNF_SINGLELINEEDIT_TEXTCASE);
  fn_rd_border(C, o, rec, FNF_SINGLELINEEDIT_BORDER, FNF_SINGLELINEEDIT_BORDERSTYLE, true);
  auto* data = (FN_SLEDATA*)fn_rd_class_data(C, rec, sizeof(FN_SLEDATA));
  if (!data) return 0;
  data->limit = fn_rd_int(C, o, FNF_SINGLELINEEDIT_LIMIT);
  // Display-only is kept here as well as in the read-only style bit, so a change to one reading
  // must be made to both.
  data->display_only = fn_rd_flag(C, o, FNF_SINGLELINEEDIT_DISPLAYONLY);
  data->ime_mode = fn_rd_int(C, o, FNF_SINGLELINEEDIT_INIT_IMEMODE);
  return 1;
}

// Serves the multi-line edit and the edit mask, which must share the field indexes up to the IME
// mode. The edit mask then reads its own fields into a larger record.
int32_t rd_multilineedit(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild | ES_MULTILINE, FNF_MULTILINEEDIT_ENABLED)) return 0;
  fn_rd_font(C, o, FNF_MULTILINEEDIT_TEXTSIZE, &rec->font_desc);
  fn_rd_colours(C, o, FNF_MULTILINEEDIT_TEXTCOLOR, rec);
  fn_rd_pointer(C, o, FNF_MULTILINEEDIT_POINTER, rec);
  rec->text = (char*)fn_rd_text(C, o, FNF_MULTILINEEDIT_TEXT);
  rec->accelerator = fn_rd_word(C, o, FNF_MULTILINEEDIT_ACCELERATOR) & 0xFFFF;
  static const FN_RD_BIT kBits[] = {{FNF_MULTILINEEDIT_HSCROLLBAR, WS_HSCROLL, false},
                                    {FNF_MULTILINEEDIT_VSCROLLBAR, WS_VSCROLL, false},
                                    {FNF_MULTILINEEDIT_AUTOHSCROLL, kAutoHScroll, false},
                                    {FNF_MULTILINEEDIT_AUTOVSCROLL, kAutoVScroll, false},
                                    {FNF_MULTILINEEDIT_HIDESELECTION, kNoHideSel, true},
                                    {FNF_MULTILINEEDIT_DISPLAYONLY, kReadOnly, false}};
  rec->style |= fn_rd_bits(C, o, kBits) | text_case(C, o, FNF_MULTILINEEDIT_TEXTCASE);
  // The limit of 2 matters because the code is ORed straight into the style: a stored 5 would
  // otherwise set bits of its own. Instead it becomes 0, left-aligned, in the field as well.
  rec->style |= fn_rd_code(C, o, FNF_MULTILINEEDIT_ALIGNMENT, 2);  // ES_CENTER 1, ES_RIGHT 2
  fn_rd_border(C, o, rec, FNF_MULTILINEEDIT_BORDER, FNF_MULTILINEEDIT_BORDERSTYLE, true);
  const bool mask = rec->class_id == KV_SYSCLASS_EDITMASK;
  // 0xC0 is kAutoHScroll and kAutoVScroll together, so an edit mask scrolls by itself in both
  // directions whatever its two flags say.
  if (mask) rec->style |= kEditMaskBits;
  // A multi-line edit gets the smaller block but is addressed through the edit-mask type. This
  // holds as long as the members up to ignore_default_button lie at the same places in both
  // structures.
  auto* data = (FN_EDITMASKDATA*)fn_rd_class_data(C, rec, mask ? sizeof(FN_EDITMASKDATA) : sizeof(FN_MLEDATA));
  if (!data) return 0;
  data->limit = fn_rd_int(C, o, FNF_MULTILINEEDIT_LIMIT);
  // A list from the session pool with its count first, or null when there are no tab stops; unlike
  // the texts of this record, it is allocated for it.
  data->tab_stops = fn_rd_tab_stops(C, o, FNF_MULTILINEEDIT_TABSTOP);
  data->display_only = fn_rd_flag(C, o, FNF_MULTILINEEDIT_DISPLAYONLY);
  data->ignore_default_button = fn_rd_flag(C, o, FNF_MULTILINEEDIT_IGNOREDEFAULTBUTTON);
  // Read once before the branch because ime_mode lies at a different place in each structure; the
  // multi-line edit needs the cast to its own type to store it.
  const int32_t ime = fn_rd_int(C, o, FNF_MULTILINEEDIT_INIT_IMEMODE);
  if (!mask) {
    ((FN_MLEDATA*)data)->ime_mode = ime;
    return 1;
  }
  // From here on the members exist in the larger block alone, so these writes must stay behind the
  // return for the multi-line edit.
  data->mask_data_type = (int32_t)(fn_rd_word(C, o, FNF_EDITMASK_MASKDATATYPE) & 0xFFFF);
  data->mask = fn_rd_text(C, o, FNF_EDITMASK_MASK);
  data->autoskip = fn_rd_flag(C, o, FNF_EDITMASK_AUTOSKIP);
  data->spin = fn_rd_flag(C, o, FNF_EDITMASK_SPIN);
  data->display_data = fn_rd_text(C, o, FNF_EDITMASK_DISPLAYDATA);
  data->increment = fn_rd_double(C, o, FNF_EDITMASK_INCREMENT);
  data->minmax = fn_rd_text(C, o, FNF_EDITMASK_MINMAX);
  data->use_code_table = fn_rd_flag(C, o, FNF_EDITMASK_USECODETABLE);
  data->ime_mode = ime;
  return 1;
}

// Most settings are repeated in the class data, with the two colours resolved. No font is read, so
// font_desc keeps the -1 height from fn_rd_control.
int32_t rd_richtextedit(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild, FNF_RICHTEXTEDIT_ENABLED)) return 0;
  fn_rd_pointer(C, o, FNF_RICHTEXTEDIT_INIT_POINTER, rec);
  rec->accelerator = fn_rd_word(C, o, FNF_RICHTEXTEDIT_ACCELERATOR) & 0xFFFF;
  rec->back_colour = fn_rd_word(C, o, FNF_RICHTEXTEDIT_INIT_BACKCOLOR);
  // The record's text colour carries the background of the input fields here, not a colour of
  // text. The class data takes it from the record a few lines below.
  rec->text_colour = fn_rd_word(C, o, FNF_RICHTEXTEDIT_INIT_INPUTFIELDBACKCOLOR);
  // A resizable control gets border kind 3 and its border fields are not consulted.
  fn_rd_resizable_border(C, o, rec, FNF_RICHTEXTEDIT_RESIZABLE, FNF_RICHTEXTEDIT_BORDER, FNF_RICHTEXTEDIT_BORDERSTYLE);
  auto* data = (FN_RTCDATA*)fn_rd_class_data(C, rec, sizeof(FN_RTCDATA));
  if (!data) return 0;
  data->field_back_colour = FN_ResolveColor(rec->text_colour);
  data->hscroll_bar = fn_rd_flag(C, o, FNF_RICHTEXTEDIT_INIT_HSCROLLBAR);
  data->vscroll_bar = fn_rd_flag(C, o, FNF_RICHTEXTEDIT_INIT_VSCROLLBAR);
  // The flags from init_modified to init_popmenu, in field order except the
  // input-field colour between them.
  static const uint32_t kFlags[] = {
      FNF_RICHTEXTEDIT_INIT_MODIFIED,         FNF_RICHTEXTEDIT_INIT_WORDWRAP,
      FNF_RICHTEXTEDIT_INIT_PICTUREFRAME,     FNF_RICHTEXTEDIT_INIT_RETURNSVISIBLE,
      FNF_RICHTEXTEDIT_INIT_SPACESVISIBLE,    FNF_RICHTEXTEDIT_INIT_TABSVISIBLE,
      FNF_RICHTEXTEDIT_INIT_INPUTFIELDSVISIBLE, FNF_RICHTEXTEDIT_INIT_INPUTFIELDNAMESVISIBLE,
      FNF_RICHTEXTEDIT_INIT_RULERBAR,         FNF_RICHTEXTEDIT_INIT_TABBAR,
      FNF_RICHTEXTEDIT_INIT_TOOLBAR,          FNF_RICHTEXTEDIT_INIT_HEADERFOOTER,
      FNF_RICHTEXTEDIT_INIT_POPMENU};
  uint32_t flags[std::size(kFlags)];
  for (size_t k = 0; k < std::size(kFlags); ++k) flags[k] = fn_rd_flag(C, o, kFlags[k]);
  // Writes 13 consecutive words starting at data->modified, 52 bytes in all. The order of kFlags
  // must follow the members of the structure; a flag added to one needs its place in the other.
  fn_rd_put_words(&data->modified, flags, std::size(kFlags));
  data->back_colour = FN_ResolveColor(rec->back_colour);
  data->undo_depth = (uint32_t)fn_rd_int(C, o, FNF_RICHTEXTEDIT_INIT_UNDODEPTH);
  // The same pointer as in the record, null when no name is given; it is not a second copy.
  data->pointer = rec->pointer;
  data->display_only = fn_rd_flag(C, o, FNF_RICHTEXTEDIT_INIT_DISPLAYONLY);
  uint32_t margins[4];
  // Relies on the four margin fields following each other from the left margin on, as the four
  // members from data->left_margin do.
  for (uint32_t k = 0; k < 4; ++k) margins[k] = fn_rd_word(C, o, FNF_RICHTEXTEDIT_INIT_LEFTMARGIN + k);
  fn_rd_put_words(&data->left_margin, margins, 4);
  data->document_name = fn_rd_text(C, o, FNF_RICHTEXTEDIT_INIT_DOCUMENTNAME);
  data->ime_mode = (uint32_t)fn_rd_int(C, o, FNF_RICHTEXTEDIT_INIT_IMEMODE);
  return 1;
}
