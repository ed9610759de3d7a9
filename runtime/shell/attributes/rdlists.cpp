// The field readers of the list family: list boxes, drop-down list boxes
// (with pictures too), list views, tree views and tabs.
#include "core/api/obfield.h"
#include "rd_local.h"

namespace {

constexpr uint32_t kChild = 0x44000000;

void read_pictures(obThis* C, OB_OBJECT* o, uint32_t names, FN_PICTURELIST* list) {
  list->names = fn_rd_text_list(C, o, names);
  list->width = fn_rd_int(C, o, names + 1);
  list->height = fn_rd_int(C, o, names + 2);
  list->mask_colour = fn_rd_word(C, o, names + 3);
}

// The five picture fields from the item picture indexes on.
void read_item_pictures(obThis* C, OB_OBJECT* o, uint32_t first, FN_ITEMPICTURES* pictures) {
  pictures->indexes = fn_rd_picture_indexes(C, o, first);
  pictures->names = fn_rd_text_list(C, o, first + 1);
  pictures->width = fn_rd_int(C, o, first + 2);
  pictures->height = fn_rd_int(C, o, first + 3);
  pictures->mask_colour = fn_rd_word(C, o, first + 4);
}

}  // namespace

int32_t rd_listbox(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, FNF_LISTBOX_ENABLED)) return 0;
  fn_rd_font(C, o, FNF_LISTBOX_TEXTSIZE, &rec->font_desc);
  fn_rd_colours(C, o, FNF_LISTBOX_TEXTCOLOR, rec);
  fn_rd_pointer(C, o, FNF_LISTBOX_POINTER, rec);
  rec->accelerator = fn_rd_word(C, o, FNF_LISTBOX_ACCELERATOR) & 0xFFFF;
  static const FN_RD_BIT kBits[] = {{FNF_LISTBOX_HSCROLLBAR, WS_HSCROLL, false},
                                    {FNF_LISTBOX_VSCROLLBAR, WS_VSCROLL, false},
                                    {FNF_LISTBOX_SORTED, LBS_SORT, false},
                                    {FNF_LISTBOX_MULTISELECT, LBS_MULTIPLESEL, false},
                                    {FNF_LISTBOX_EXTENDEDSELECT, LBS_EXTENDEDSEL, false},
                                    {FNF_LISTBOX_DISABLENOSCROLL, LBS_DISABLENOSCROLL, false}};
  rec->style |= fn_rd_bits(C, o, kBits) | LBS_USETABSTOPS;
  const bool pictures = rec->class_id == KV_SYSCLASS_PICTURELISTBOX;
  if (pictures) rec->style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  fn_rd_border(C, o, rec, FNF_LISTBOX_BORDER, FNF_LISTBOX_BORDERSTYLE, true);
  auto* data = (FN_LISTDATA*)fn_rd_class_data(C, rec, pictures ? sizeof(FN_LISTDATA) : 2 * 4);
  if (!data || !fn_rd_runtime_data(C, rec, 4)) return 0;
  data->tab_stops = fn_rd_tab_stops(C, o, FNF_LISTBOX_TABSTOP);
  data->items = fn_rd_text_list(C, o, FNF_LISTBOX_ITEM);
  if (pictures) read_item_pictures(C, o, FNF_PICTURELISTBOX_ITEMPICTUREINDEX, &data->pictures);
  return 1;
}

int32_t rd_dropdown(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT, FNF_DROPDOWNLISTBOX_ENABLED))
    return 0;
  fn_rd_font(C, o, FNF_DROPDOWNLISTBOX_TEXTSIZE, &rec->font_desc);
  fn_rd_colours(C, o, FNF_DROPDOWNLISTBOX_TEXTCOLOR, rec);
  fn_rd_pointer(C, o, FNF_DROPDOWNLISTBOX_POINTER, rec);
  rec->text = (char*)fn_rd_text(C, o, FNF_DROPDOWNLISTBOX_TEXT);
  rec->accelerator = fn_rd_word(C, o, FNF_DROPDOWNLISTBOX_ACCELERATOR) & 0xFFFF;
  const bool show_list = fn_rd_flag(C, o, FNF_DROPDOWNLISTBOX_SHOWLIST);
  if (fn_rd_flag(C, o, FNF_DROPDOWNLISTBOX_ALLOWEDIT))
    rec->style = (rec->style & ~3u) | (show_list ? CBS_SIMPLE : CBS_DROPDOWN);
  else if (show_list)
    rec->style = (rec->style & ~3u) | CBS_SIMPLE;
  static const FN_RD_BIT kBits[] = {{FNF_DROPDOWNLISTBOX_AUTOHSCROLL, CBS_AUTOHSCROLL, false},
                                    {FNF_DROPDOWNLISTBOX_SORTED, CBS_SORT, false},
                                    {FNF_DROPDOWNLISTBOX_HSCROLLBAR, WS_HSCROLL, false},
                                    {FNF_DROPDOWNLISTBOX_VSCROLLBAR, WS_VSCROLL, false}};
  rec->style |= fn_rd_bits(C, o, kBits);
  const bool pictures = rec->class_id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX;
  if (pictures) rec->style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  fn_rd_border(C, o, rec, 0, FNF_DROPDOWNLISTBOX_BORDERSTYLE, true);
  auto* data = (FN_COMBODATA*)fn_rd_class_data(C, rec, sizeof(FN_COMBODATA));
  if (!data || !fn_rd_runtime_data(C, rec, 4)) return 0;
  data->limit = fn_rd_int(C, o, FNF_DROPDOWNLISTBOX_LIMIT);
  data->items = fn_rd_text_list(C, o, FNF_DROPDOWNLISTBOX_ITEM);
  data->ime_mode = fn_rd_int(C, o, FNF_DROPDOWNLISTBOX_INIT_IMEMODE);
  if (pictures) read_item_pictures(C, o, FNF_DROPDOWNPICTURELISTBOX_ITEMPICTUREINDEX, &data->pictures);
  return 1;
}

int32_t rd_listview(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild, FNF_LISTVIEW_ENABLED)) return 0;
  fn_rd_font(C, o, FNF_LISTVIEW_TEXTSIZE, &rec->font_desc);
  fn_rd_colours(C, o, FNF_LISTVIEW_TEXTCOLOR, rec);
  fn_rd_pointer(C, o, FNF_LISTVIEW_POINTER, rec);
  rec->accelerator = fn_rd_word(C, o, FNF_LISTVIEW_ACCELERATOR) & 0xFFFF;
  static const FN_RD_BIT kBits[] = {{FNF_LISTVIEW_AUTOARRANGE, 0x100, false},  {FNF_LISTVIEW_BUTTONHEADER, 0x8000, true},
                                    {FNF_LISTVIEW_EDITLABELS, 0x200, false},   {FNF_LISTVIEW_EXTENDEDSELECT, 4, true},
                                    {FNF_LISTVIEW_SHOWHEADER, 0x4000, true},   {FNF_LISTVIEW_LABELWRAP, 0x80, true},
                                    {FNF_LISTVIEW_SCROLLING, 0x2000, true},    {FNF_LISTVIEW_HIDESELECTION, 8, true}};
  rec->style |= fn_rd_bits(C, o, kBits) | (fn_rd_word(C, o, FNF_LISTVIEW_VIEW) & 3);
  fn_rd_border(C, o, rec, FNF_LISTVIEW_BORDER, FNF_LISTVIEW_BORDERSTYLE, true);
  auto* data = (FN_LISTVIEWDATA*)fn_rd_class_data(C, rec, sizeof(FN_LISTVIEWDATA));
  if (!data) return 0;
  data->delete_items = fn_rd_flag(C, o, FNF_LISTVIEW_DELETEITEMS);
  data->fixed_locations = fn_rd_flag(C, o, FNF_LISTVIEW_FIXEDLOCATIONS);
  data->items = fn_rd_text_list(C, o, FNF_LISTVIEW_ITEM);
  data->picture_indexes = fn_rd_picture_indexes(C, o, FNF_LISTVIEW_ITEMPICTUREINDEX);
  read_pictures(C, o, FNF_LISTVIEW_LARGEPICTURENAME, &data->large);
  read_pictures(C, o, FNF_LISTVIEW_SMALLPICTURENAME, &data->small);
  read_pictures(C, o, FNF_LISTVIEW_STATEPICTURENAME, &data->state);
  data->sort_type = (int32_t)(fn_rd_word(C, o, FNF_LISTVIEW_SORTTYPE) & 0xFFFF);
  data->ime_mode = fn_rd_int(C, o, FNF_LISTVIEW_INIT_IMEMODE);
  // Extended list-view style: sub-item images always.
  static const FN_RD_BIT kExBits[] = {{FNF_LISTVIEW_GRIDLINES, 1, false},         {FNF_LISTVIEW_CHECKBOXES, 4, false},
                                      {FNF_LISTVIEW_TRACKSELECT, 8, false},       {FNF_LISTVIEW_HEADERDRAGDROP, 0x10, false},
                                      {FNF_LISTVIEW_FULLROWSELECT, 0x20, false},  {FNF_LISTVIEW_ONECLICKACTIVATE, 0x40, false},
                                      {FNF_LISTVIEW_TWOCLICKACTIVATE, 0x80, false}, {FNF_LISTVIEW_UNDERLINEHOT, 0x800, false},
                                      {FNF_LISTVIEW_UNDERLINECOLD, 0x1000, false}};
  data->ex_style = 2 | fn_rd_bits(C, o, kExBits);
  return 1;
}

int32_t rd_treeview(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kChild, FNF_TREEVIEW_ENABLED)) return 0;
  fn_rd_font(C, o, FNF_TREEVIEW_TEXTSIZE, &rec->font_desc);
  fn_rd_colours(C, o, FNF_TREEVIEW_TEXTCOLOR, rec);
  fn_rd_pointer(C, o, FNF_TREEVIEW_POINTER, rec);
  rec->accelerator = fn_rd_word(C, o, FNF_TREEVIEW_ACCELERATOR) & 0xFFFF;
  static const FN_RD_BIT kBits[] = {
      {FNF_TREEVIEW_EDITLABELS, 8, false},     {FNF_TREEVIEW_HASBUTTONS, 1, false},
      {FNF_TREEVIEW_HASLINES, 2, false},       {FNF_TREEVIEW_LINESATROOT, 4, false},
      {FNF_TREEVIEW_DISABLEDRAGDROP, 0x10, false}, {FNF_TREEVIEW_HIDESELECTION, 0x20, true},
      {FNF_TREEVIEW_TOOLTIPS, 0x80, true},     {FNF_TREEVIEW_CHECKBOXES, 0x100, false},
      {FNF_TREEVIEW_TRACKSELECT, 0x200, false}, {FNF_TREEVIEW_SINGLEEXPAND, 0x400, false},
      {FNF_TREEVIEW_FULLROWSELECT, 0x1000, false}};
  rec->style |= fn_rd_bits(C, o, kBits);
  fn_rd_border(C, o, rec, FNF_TREEVIEW_BORDER, FNF_TREEVIEW_BORDERSTYLE, true);
  auto* data = (FN_TREEVIEWDATA*)fn_rd_class_data(C, rec, sizeof(FN_TREEVIEWDATA));
  if (!data || !fn_rd_runtime_data(C, rec, 6)) return 0;
  data->indent = fn_rd_int(C, o, FNF_TREEVIEW_INDENT);
  data->delete_items = fn_rd_flag(C, o, FNF_TREEVIEW_DELETEITEMS);
  read_pictures(C, o, FNF_TREEVIEW_PICTURENAME, &data->pictures);
  read_pictures(C, o, FNF_TREEVIEW_STATEPICTURENAME, &data->state);
  data->sort_type = (int32_t)(fn_rd_word(C, o, FNF_TREEVIEW_SORTTYPE) & 0xFFFF);
  data->ime_mode = fn_rd_int(C, o, FNF_TREEVIEW_INIT_IMEMODE);
  return 1;
}

int32_t rd_tab(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, 0x46000000, FNF_TAB_ENABLED)) return 0;
  fn_rd_font(C, o, FNF_TAB_TEXTSIZE, &rec->font_desc);
  rec->back_colour = fn_rd_word(C, o, FNF_TAB_BACKCOLOR);
  fn_rd_pointer(C, o, FNF_TAB_POINTER, rec);
  static const FN_RD_BIT kBits[] = {{FNF_TAB_FIXEDWIDTH, 0x400, false},
                                    {FNF_TAB_MULTILINE, 0x200, false},
                                    {FNF_TAB_RAGGEDRIGHT, 0x800, false},
                                    {FNF_TAB_FOCUSONBUTTONDOWN, 0x1000, false}};
  rec->style |= fn_rd_bits(C, o, kBits);
  // Alignment 0, or a value out of range written back as 0: labels on the left.
  const uint32_t alignment = fn_rd_word(C, o, FNF_TAB_ALIGNMENT) & 0xFFFF;
  if (alignment > 2) fn_rd_code(C, o, FNF_TAB_ALIGNMENT, 2);
  if (alignment == 0 || alignment > 2) rec->style |= 0x20;
  auto* data = (FN_TABDATA*)fn_rd_class_data(C, rec, sizeof(FN_TABDATA));
  if (!data) return 0;
  static const FN_RD_BIT kTabBits[] = {{FNF_TAB_KORVTIPS, 0x8000000, false},       {FNF_TAB_SHOWTEXT, 0x1000000, true},
                                       {FNF_TAB_SHOWPICTURE, 0x2000000, true},     {FNF_TAB_BOLDSELECTEDTEXT, 0x200000, false},
                                       {FNF_TAB_PERPENDICULARTEXT, 0x4000000, false}, {FNF_TAB_PICTUREONRIGHT, 0x800000, false}};
  static const uint32_t kPositions[] = {0, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x10080000, 0x10100000};
  const uint32_t position = fn_rd_word(C, o, FNF_TAB_TABPOSITION) & 0xFFFF;
  data->style_flags = fn_rd_bits(C, o, kTabBits) | (position < 8 ? kPositions[position] : 0) |
                      (alignment == 2 ? 0x400000 : 0);
  data->selected_tab = fn_rd_int(C, o, FNF_TAB_SELECTEDTAB);
  data->create_on_demand = fn_rd_flag(C, o, FNF_TAB_CREATEONDEMAND);
  return 1;
}
