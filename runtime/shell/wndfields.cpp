// Field readers: a record filled from its object's fields, and the reader
// of windows, which builds the window's class, styles, geometry in pixels,
// title and attribute record from the fields of the window class.
#include <string.h>

#include "fnwindow.h"
#include "obfield.h"
#include "obmgr.h"
#include "otvalue.h"
#include "wndfields_local.h"

namespace {

// Field indexes of a window object.
enum : uint32_t {
  kTag = 1, kVisible = 2, kX = 3, kEnabled = 7, kTitleBar = 8, kTitle = 9, kMenuName = 10, kControlMenu = 12,
  kMinBox = 13, kMaxBox = 14, kHScroll = 15, kVScroll = 16, kResizable = 17, kBorder = 18, kWindowType = 19,
  kWindowState = 20, kBackColor = 22, kIcon = 23, kPointer = 24, kUnitsPerLine = 25, kBringToTop = 29,
  kToolbarVisible = 30, kToolbarAlignment = 31, kToolbarX = 32, kClientEdge = 38, kPaletteWindow = 39,
  kContextHelp = 40
};

// Extended styles of a palette window and of a caption with a help button.
constexpr uint32_t kPaletteWindowStyle = 0x188, kContextHelpStyle = 0x400;

// A field's value word; 0 when it is null.
uint32_t word(obThis* C, OB_OBJECT* object, uint32_t index) {
  const OT_DATA_NODE* item = ob_get_field_data(C, object, index);
  return item && !(item->flags & OT_FLAG_NULL) ? item->value : 0;
}

// A string field's text, null when it is null or empty.
const char* text(obThis* C, OB_OBJECT* object, uint32_t index) {
  const OT_DATA_NODE* item = ob_get_field_data(C, object, index);
  if (!item || (item->flags & OT_FLAG_NULL) || !item->value) return nullptr;
  const char* t = (const char*)ot_get_valptr(C, item);
  return t && *t ? t : nullptr;
}

// The geometry at four fields from the first: x and width converted to
// pixels horizontally, y and height vertically; each field that its
// pixels do not give back exactly is rewritten with the units they give.
void read_geometry(obThis* C, OB_OBJECT* object, uint32_t first, int32_t* pixels) {
  for (uint32_t k = 0; k < 4; ++k) {
    const bool horizontal = k % 2 == 0;
    const int32_t units = (int16_t)word(C, object, first + k);
    pixels[k] = FN_ConvertUnits(units, horizontal ? 3 : 4);
    const int32_t back = FN_ConvertUnits(pixels[k], horizontal ? 1 : 2);
    if (back != units) ob_set_int_field(C, object, first + k, (int16_t)back);
  }
}

char* pool_copy(obThis* C, const char* s) {
  const size_t n = strlen(s) + 1;
  char* copy = (char*)kvstg_alc(ob_pool(C), (DWORD)n, nullptr);
  if (copy) memcpy(copy, s, n);
  return copy;
}

void* pool_zeroed(obThis* C, size_t n) {
  void* block = kvstg_alc(ob_pool(C), (DWORD)n, nullptr);
  if (block) memset(block, 0, n);
  return block;
}

int32_t read_window(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  read_geometry(C, o, kX, &rec->x);
  rec->pointer = text(C, o, kPointer);
  rec->text = (char*)text(C, o, kTitle);
  rec->tag = text(C, o, kTag);
  rec->bring_to_top = word(C, o, kBringToTop) ? 1 : 0;
  rec->back_colour = word(C, o, kBackColor);
  rec->font_desc.lfHeight = -1;
  const uint32_t type = word(C, o, kWindowType) & 0xFFFF;
  static const struct {
    uint32_t field, style;
  } kStyleFlags[] = {{kVisible, WS_VISIBLE},       {kTitleBar, WS_CAPTION},  {kControlMenu, WS_SYSMENU},
                     {kMinBox, WS_MINIMIZEBOX},    {kMaxBox, WS_MAXIMIZEBOX}, {kHScroll, WS_HSCROLL},
                     {kVScroll, WS_VSCROLL},       {kResizable, WS_THICKFRAME}, {kBorder, WS_BORDER}};
  uint32_t style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  for (const auto& f : kStyleFlags)
    if (word(C, o, f.field)) style |= f.style;
  if (!word(C, o, kEnabled)) style |= WS_DISABLED;
  if (type == 1) style |= WS_CHILD;
  if (type == 2 || type == 3) style |= WS_POPUP;
  rec->style = style;
  rec->ex_style = (word(C, o, kClientEdge) ? WS_EX_CLIENTEDGE : 0) |
                  (word(C, o, kPaletteWindow) ? kPaletteWindowStyle : 0) |
                  (word(C, o, kContextHelp) ? kContextHelpStyle : 0);
  rec->class_name = pool_copy(C, type == 2 || type == 3 ? "FNWNS370" : "FNWND370");
  auto* data = (FN_WNDCLASSDATA*)pool_zeroed(C, sizeof(FN_WNDCLASSDATA));
  rec->class_data = data;
  rec->runtime_data = pool_zeroed(C, kWndRuntimeWords * 4);
  if (!rec->class_name || !data || !rec->runtime_data) return 0;
  data->menu_name = text(C, o, kMenuName);
  data->window_type = type;
  data->window_state = word(C, o, kWindowState) & 0xFFFF;
  data->icon_name = text(C, o, kIcon);
  if (!data->icon_name) data->icon_name = "appicon!";
  int32_t* units = &data->units_per_line;
  for (uint32_t k = 0; k < 4; ++k) units[k] = (int16_t)word(C, o, kUnitsPerLine + k);
  data->toolbar_visible = word(C, o, kToolbarVisible) ? 1 : 0;
  data->toolbar_alignment = word(C, o, kToolbarAlignment) & 0xFFFF;
  int32_t* bar = &data->toolbar_x;
  for (uint32_t k = 0; k < 4; ++k) bar[k] = (int16_t)word(C, o, kToolbarX + k);
  return 1;
}

}  // namespace

// UNFINISHED: the readers of the controls, user objects, data stores and
// drawing objects come with their classes; until then only windows are
// read, and every other class answers 0.
int32_t OBAPI FN_CtlDataInit(obThis* C, OB_OBJECT* object, uint32_t class_id, FN_CTLDATA* rec) {
  memset(rec, 0, sizeof *rec);
  rec->object = object;
  rec->class_id = class_id;
  if (class_id == FN_CLASS_WINDOW) return read_window(C, object, rec);
  return 0;
}

int32_t OBAPI FN_FieldGetWN(obThis* C, OB_OBJECT* object, FN_CTLDATA* rec) {
  return FN_CtlDataInit(C, object, FN_CLASS_WINDOW, rec);
}
