// The field readers of the button family: check boxes, radio buttons,
// command and picture buttons, group boxes, static texts and hyperlinks,
// pictures and OLE controls.
#include "core/api/obfield.h"
#include "rd_local.h"

namespace {

constexpr uint32_t kChild = 0x44000000;    // child, clip siblings
constexpr uint32_t kOwnerDraw = 0x0B;      // BS_OWNERDRAW
constexpr uint32_t kLeftText = 0x20;       // BS_LEFTTEXT

// Font, colours, pointer and text of a button whose font group starts at
// 11 (statictext, checkbox, groupbox and radiobutton share this layout).
void read_texts(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t colours, uint32_t pointer, uint32_t text) {
  // The font indexes of the static text serve the other buttons too, so a class whose font group
  // starts elsewhere must not use this helper.
  fn_rd_font(C, o, FNF_STATICTEXT_TEXTSIZE, &rec->font_desc);
  // A colours index of 0 means the class has no colour fields, as for command buttons; the
  // record's colours are then left as they were.
  if (colours) fn_rd_colours(C, o, colours, rec);
  fn_rd_pointer(C, o, pointer, rec);
  // The cast drops const without copying: the record borrows the text from the field and must not
  // free or change it. It is null for an empty text.
  rec->text = (char*)fn_rd_text(C, o, text);
}

// Border kinds 5 and 6 only, without style calls.
void sunken_only(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t field, uint32_t otherwise) {
  // Kinds other than 5 and 6 are replaced by the caller's fallback: a stored 3 becomes 0 for a
  // check box and 2 for a group box. The field itself is not corrected.
  const uint32_t kind = fn_rd_word(C, o, field) & 0xFFFF;
  rec->border = kind == 5 || kind == 6 ? kind : otherwise;
}

}  // namespace

int32_t rd_checkbox(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild, FNF_CHECKBOX_ENABLED)) return 0;
  read_texts(C, o, rec, FNF_CHECKBOX_TEXTCOLOR, FNF_CHECKBOX_POINTER, FNF_CHECKBOX_TEXT);
  const bool automatic = fn_rd_flag(C, o, FNF_CHECKBOX_AUTOMATIC);
  const bool three = fn_rd_flag(C, o, FNF_CHECKBOX_THREESTATE);
  // The button types are numbers in the low four bits, not independent flags, so exactly one is
  // ORed into a base style whose low bits are zero. Automatic with three states gives
  // BS_AUTO3STATE, 6; neither gives BS_CHECKBOX, 2.
  rec->style |= automatic ? (three ? BS_AUTO3STATE : BS_AUTOCHECKBOX) : (three ? BS_3STATE : BS_CHECKBOX);
  if (fn_rd_flag(C, o, FNF_CHECKBOX_LEFTTEXT)) rec->style |= kLeftText;
  sunken_only(C, o, rec, FNF_CHECKBOX_BORDERSTYLE, 0);
  // The block comes zeroed from the session pool. Failure returns 0 with the earlier parts of the
  // record already filled.
  auto* data = (FN_CHECKDATA*)fn_rd_class_data(C, rec, sizeof(FN_CHECKDATA));
  if (!data) return 0;
  data->checked = fn_rd_flag(C, o, FNF_CHECKBOX_CHECKED);
  data->third_state = fn_rd_flag(C, o, FNF_CHECKBOX_THIRDSTATE);
  return 1;
}

int32_t rd_radiobutton(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild, FNF_RADIOBUTTON_ENABLED)) return 0;
  read_texts(C, o, rec, FNF_RADIOBUTTON_TEXTCOLOR, FNF_RADIOBUTTON_POINTER, FNF_RADIOBUTTON_TEXT);
  rec->style |= fn_rd_flag(C, o, FNF_RADIOBUTTON_AUTOMATIC) ? BS_AUTORADIOBUTTON : BS_RADIOBUTTON;
  if (fn_rd_flag(C, o, FNF_RADIOBUTTON_LEFTTEXT)) rec->style |= kLeftText;
  sunken_only(C, o, rec, FNF_RADIOBUTTON_BORDERSTYLE, 0);
  auto* data = (FN_RADIODATA*)fn_rd_class_data(C, rec, sizeof(FN_RADIODATA));
  // The four run-time words start at zero and are not filled here; both blocks must exist before
  // the reader reports success.
  if (!data || !fn_rd_runtime_data(C, rec, 4)) return 0;
  data->checked = fn_rd_flag(C, o, FNF_RADIOBUTTON_CHECKED);
  return 1;
}

int32_t rd_groupbox(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild | BS_GROUPBOX, FNF_GROUPBOX_ENABLED)) return 0;
  read_texts(C, o, rec, FNF_GROUPBOX_TEXTCOLOR, FNF_GROUPBOX_POINTER, FNF_GROUPBOX_TEXT);
  sunken_only(C, o, rec, FNF_GROUPBOX_BORDERSTYLE, 2);
  return 1;
}

// Serves the plain command button and the picture button, which differ in the size of their class
// data, in their style and in having run-time data. The command button's field indexes are used
// for the shared part of both.
int32_t rd_commandbutton(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild, FNF_COMMANDBUTTON_ENABLED)) return 0;
  read_texts(C, o, rec, 0, FNF_COMMANDBUTTON_POINTER, FNF_COMMANDBUTTON_TEXT);
  if (fn_rd_flag(C, o, FNF_COMMANDBUTTON_DEFAULT)) rec->style |= BS_DEFPUSHBUTTON;
  const bool picture = rec->class_id == KV_SYSCLASS_PICTUREBUTTON;
  // A plain button gets just two words, room for cancel and is_default. The members after them
  // exist for picture buttons alone, so no write to them may move above the early return.
  auto* data = (FN_BUTTONDATA*)fn_rd_class_data(C, rec, picture ? sizeof(FN_BUTTONDATA) : 2 * 4);
  if (!data) return 0;
  data->cancel = fn_rd_flag(C, o, FNF_COMMANDBUTTON_CANCEL);
  // Taken from the style before the picture branch replaces the button type; afterwards the
  // default bit could no longer be told from the owner-draw value, which also contains bit 1.
  data->is_default = (rec->style & BS_DEFPUSHBUTTON) != 0;
  // The type in the low four bits is replaced, not added to: a default picture button goes from
  // 0x44000001 to 0x4400000B. Its default state survives in is_default.
  if (picture) rec->style = (rec->style & ~0x0Fu) | kOwnerDraw;
  if (!picture) return 1;
  data->original_size = fn_rd_flag(C, o, FNF_PICTUREBUTTON_ORIGINALSIZE);
  data->picture_name = fn_rd_text(C, o, FNF_PICTUREBUTTON_PICTURENAME);
  data->disabled_name = fn_rd_text(C, o, FNF_PICTUREBUTTON_DISABLEDNAME);
  data->htext_align = fn_rd_code(C, o, FNF_PICTUREBUTTON_HTEXTALIGN, 2);
  data->vtext_align = fn_rd_word(C, o, FNF_PICTUREBUTTON_VTEXTALIGN) & 0xFFFF;
  return fn_rd_runtime_data(C, rec, 3);
}

// The base style already holds the owner-draw type, so the alignment, fill pattern and border
// colour travel in the class data instead of in style bits. The hyperlink variant is read through
// the same indexes and adds its address.
int32_t rd_statictext(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild | kOwnerDraw, FNF_STATICTEXT_ENABLED)) return 0;
  read_texts(C, o, rec, FNF_STATICTEXT_TEXTCOLOR, FNF_STATICTEXT_POINTER, FNF_STATICTEXT_TEXT);
  // Must follow fn_rd_control, since the border adjusts the style and extended style already in
  // the record.
  fn_rd_border(C, o, rec, FNF_STATICTEXT_BORDER, FNF_STATICTEXT_BORDERSTYLE, true);
  auto* data = (FN_STATICDATA*)fn_rd_class_data(C, rec, sizeof(FN_STATICDATA));
  if (!data || !fn_rd_runtime_data(C, rec, 2)) return 0;
  data->alignment = (int32_t)fn_rd_code(C, o, FNF_STATICTEXT_ALIGNMENT, 2);
  data->fill_pattern = (int32_t)(fn_rd_word(C, o, FNF_STATICTEXT_FILLPATTERN) & 0xFFFF);
  data->border_colour = fn_rd_word(C, o, FNF_STATICTEXT_BORDERCOLOR);
  data->focus_rectangle = fn_rd_flag(C, o, FNF_STATICTEXT_FOCUSRECTANGLE);
  // For a plain static text the member stays null from the zeroed block; the URL index belongs to
  // the hyperlink class.
  if (rec->class_id == KV_SYSCLASS_STATICHYPERLINK) data->url = fn_rd_text(C, o, FNF_STATICHYPERLINK_URL);
  data->disabled_look = fn_rd_flag(C, o, FNF_STATICTEXT_DISABLEDLOOK);
  return 1;
}

// Reads no font, colours or text: font_desc keeps the height of -1 that fn_rd_control gave it. The
// picture hyperlink shares all the fields and adds a URL.
int32_t rd_picture(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild | kOwnerDraw, FNF_PICTURE_ENABLED)) return 0;
  fn_rd_pointer(C, o, FNF_PICTURE_POINTER, rec);
  fn_rd_border(C, o, rec, FNF_PICTURE_BORDER, FNF_PICTURE_BORDERSTYLE, true);
  auto* data = (FN_PICTUREDATA*)fn_rd_class_data(C, rec, sizeof(FN_PICTUREDATA));
  if (!data || !fn_rd_runtime_data(C, rec, 3)) return 0;
  data->original_size = fn_rd_flag(C, o, FNF_PICTURE_ORIGINALSIZE);
  data->picture_name = fn_rd_text(C, o, FNF_PICTURE_PICTURENAME);
  data->invert = fn_rd_flag(C, o, FNF_PICTURE_INVERT);
  data->focus_rectangle = fn_rd_flag(C, o, FNF_PICTURE_FOCUSRECTANGLE);
  if (rec->class_id == KV_SYSCLASS_PICTUREHYPERLINK) data->url = fn_rd_text(C, o, FNF_PICTUREHYPERLINK_URL);
  return 1;
}

// Fills one record layout for two kinds of control. The common fields come first, then one branch
// reads the custom control's button-like settings and the other the activation and display
// settings; members of the branch not taken stay zero.
int32_t rd_olecontrol(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  const bool custom = rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL;
  // The base style is that of the other buttons plus the bit 0x02000000.
  if (!fn_rd_control(C, o, rec, 0x46000000 | kOwnerDraw, FNF_OMCONTROL_ENABLED)) return 0;
  fn_rd_pointer(C, o, FNF_OMCONTROL_POINTER, rec);
  rec->back_colour = fn_rd_word(C, o, FNF_OMCONTROL_BACKCOLOR);
  if (custom) {
    fn_rd_font(C, o, FNF_OLECUSTOMCONTROL_TEXTSIZE, &rec->font_desc);
    rec->text_colour = fn_rd_word(C, o, FNF_OLECUSTOMCONTROL_TEXTCOLOR);
  }
  // The two kinds differ in the border: just the non-custom control has a resizable field, which
  // overrides its border fields when set.
  if (custom)
    fn_rd_border(C, o, rec, FNF_OMCONTROL_BORDER, FNF_OMCONTROL_BORDERSTYLE, true);
  else
    fn_rd_resizable_border(C, o, rec, FNF_OLECONTROL_RESIZABLE, FNF_OMCONTROL_BORDER, FNF_OMCONTROL_BORDERSTYLE);
  auto* data = (FN_OLEDATA*)fn_rd_class_data(C, rec, sizeof(FN_OLEDATA));
  // Eleven zeroed words; the third is written at the end of this method, so the block must be
  // there before that point.
  if (!data || !fn_rd_runtime_data(C, rec, 11)) return 0;
  data->focus_rectangle = fn_rd_flag(C, o, FNF_OMCONTROL_FOCUSRECTANGLE);
  data->is_drag_target = fn_rd_flag(C, o, FNF_OMCONTROL_ISDRAGTARGET);
  data->binary_key = fn_rd_text(C, o, FNF_OMCONTROL_BINARYKEY);
  data->binary_index = fn_rd_int(C, o, FNF_OMCONTROL_BINARYINDEX);
  data->display_name = fn_rd_text(C, o, FNF_OMCONTROL_DISPLAYNAME);
  if (custom) {
    data->cancel = fn_rd_flag(C, o, FNF_OLECUSTOMCONTROL_CANCEL);
    data->is_default = fn_rd_flag(C, o, FNF_OLECUSTOMCONTROL_DEFAULT);
    data->alignment = (int32_t)(fn_rd_word(C, o, FNF_OLECUSTOMCONTROL_ALIGNMENT) & 0xFFFF);
  } else {
    data->activation = fn_rd_int(C, o, FNF_OLECONTROL_ACTIVATION);
    data->display_type = fn_rd_int(C, o, FNF_OLECONTROL_DISPLAYTYPE);
    data->contents_allowed = fn_rd_int(C, o, FNF_OLECONTROL_CONTENTSALLOWED);
    data->link_update_options = fn_rd_int(C, o, FNF_OLECONTROL_LINKUPDATEOPTIONS);
    data->size_mode = fn_rd_int(C, o, FNF_OLECONTROL_SIZEMODE);
  }
  // The OLE layer activates the control when the session is; until the
  // session is active the control waits (run-time word 3).
  if (!fn_rd_active(C)) ((uint32_t*)rec->runtime_data)[2] = 1;
  return 1;
}
