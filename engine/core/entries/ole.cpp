// The ole(...) entry: an OLE server's document fed with the rows' data
// (group-by and target lists), its activation and display settings; and
// its writer.
#include <stddef.h>

#include "entries_local.h"
#include "rzkeyword_tables.h"

namespace {

constexpr uint16_t kFlags = offsetof(RZ_OBJECT, flags);

constexpr RZ_ATTR_ROW kRows[] = {
    {RZ_KW_OLE_NAME, RZ_FORM_NAME, 0, offsetof(RZ_OBJECT, name), 0},
    {RZ_KW_OLE_POINTER, RZ_FORM_SLOT, RZX_STMT_POINTER, offsetof(RZ_OBJECT, pointer), 0},
    {RZ_KW_OLE_BAND, RZ_FORM_BAND, 0, 0, 0},
    {RZ_KW_OLE_TAG, RZ_FORM_SLOT, RZX_STMT_STR, offsetof(RZ_OBJECT, tag), 0},
    {RZ_KW_OLE_X, RZ_FORM_XSLOT, RZX_STMT_INT, offsetof(RZ_OLE_OBJ, x), 0},
    {RZ_KW_OLE_Y, RZ_FORM_YSLOT, RZX_STMT_INT, offsetof(RZ_OLE_OBJ, y), 0},
    {RZ_KW_OLE_HEIGHT, RZ_FORM_YSLOT, RZX_STMT_INT, offsetof(RZ_OLE_OBJ, height), 0},
    {RZ_KW_OLE_WIDTH, RZ_FORM_XSLOT, RZX_STMT_INT, offsetof(RZ_OLE_OBJ, width), 0},
    {RZ_KW_OLE_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, offsetof(RZ_OLE_OBJ, border), 0},
    {RZ_KW_OLE_RESIZEABLE, RZ_FORM_INT_FLAG, 0, kFlags, RZ_OBJF_RESIZEABLE},
    {RZ_KW_OLE_MOVEABLE, RZ_FORM_INT_FLAG, 0, kFlags, RZ_OBJF_MOVEABLE},
    {RZ_KW_OLE_VISIBLE, RZ_FORM_SLOT, RZX_STMT_INT, offsetof(RZ_OBJECT, visible), 0},
    {RZ_KW_OLE_SLIDELEFT, RZ_FORM_YESNO_FLAG, 0, kFlags, RZ_OBJF_SLIDE_LEFT},
    {RZ_KW_OLE_SIZETODISPLAY, RZ_FORM_INT_FLAG, 0, kFlags, RZ_OBJF_SIZE_TO_DISPLAY},
    {RZ_KW_OLE_SLIDEUP, RZ_FORM_SLIDEUP, 0, kFlags, 0},
    {RZ_KW_OLE_HIDESNAKED, RZ_FORM_INT_FLAG, 0, kFlags, RZ_OBJF_HIDE_SNAKED},
    {RZ_KW_OLE_BINARYINDEX, RZ_FORM_INTEGER, 0, offsetof(RZ_OLE_OBJ, binary_index), 0},
    {RZ_KW_OLE_ACTIVATION, RZ_FORM_INTEGER, 0, offsetof(RZ_OLE_OBJ, activation), 0},
    {RZ_KW_OLE_DISPLAYTYPE, RZ_FORM_INTEGER, 0, offsetof(RZ_OLE_OBJ, display_type), 0},
    {RZ_KW_OLE_CONTENTSALLOWED, RZ_FORM_INTEGER, 0, offsetof(RZ_OLE_OBJ, contents_allowed), 0},
    {RZ_KW_OLE_LINKUPDATEOPTIONS, RZ_FORM_INTEGER, 0, offsetof(RZ_OLE_OBJ, link_update_options), 0},
    {RZ_KW_OLE_GROUPBY, RZ_FORM_UNSHARED, RZX_LIST, offsetof(RZ_OLE_OBJ, group_by), 0},
    {RZ_KW_OLE_TARGET, RZ_FORM_UNSHARED, RZX_LIST, offsetof(RZ_OLE_OBJ, target), 0},
    // The writer writes the drag-target flag: read back, it is kept.
    {RZ_KW_OLE_ISDRAGTARGET, RZ_FORM_YESNO_FLAG, 0, offsetof(RZ_OLE_OBJ, ole_flags), RZ_OLE_DRAG_TARGET},
};

const RZ_OBJECT_KIND_DESC kOle = {RZ_OBJ_OLE, sizeof(RZ_OLE_OBJ), rzOleKeywords, rzOleKeywordsCount,
                                  kRows, sizeof kRows / sizeof kRows[0], {RZ_SUB_NONE}, 0, 0, 0, 0, 0, 0};

uint16_t read_other(RZ_OBJECT_READ* read, uint16_t id, void*) {
  RZ_OLE_OBJ* ole = reinterpret_cast<RZ_OLE_OBJ*>(read->record);
  RZ_COMPILE_STATE* cs = read->cs;
  int32_t value = 0;
  uint16_t error = 0;
  switch (id) {
    case RZ_KW_OLE_CLIENTNAME: return rzEntryText(cs, &ole->client_name, false);
    case RZ_KW_OLE_RANGE:
      rzCompileInteger(cs, &value, &error);
      ole->range = static_cast<int16_t>(value);
      return error;
    case RZ_KW_OLE_TYPE:
      rzCompileInteger(cs, &value, &error);
      ole->type = static_cast<uint16_t>(value);
      return error;
    default: return 1;
  }
}

}  // namespace

extern "C" const RZ_OBJECT_KIND_DESC* rzOleKindDesc(void) { return &kOle; }

extern "C" uint16_t rzCompileOle(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) {
  RZ_OBJECT_READ read;
  if (!rzObjectReadBegin(&read, cs, &kOle)) {
    if (place) *place = nullptr;
    return 1;
  }
  RZ_OLE_OBJ* ole = reinterpret_cast<RZ_OLE_OBJ*>(read.record);
  ole->activation = 1;
  ole->display_type = 1;
  ole->contents_allowed = 2;
  if (rzObjectReadAttrs(&read, read_other, nullptr) || !ole->x || !ole->y || !ole->height || !ole->width)
    return rzObjectReadFail(&read, place);
  if (ole->binary_index != 0) ole->ole_flags |= RZ_OLE_BINARY_INDEX;
  ole->self = ole;
  ole->instance = cs->instance;
  cs->instance->state2 |= RZ_SF2_HAS_OLE;
  return rzObjectReadEnd(&read, nullptr, rzSlotConstant(ole->x) + rzSlotConstant(ole->width), place);
}

extern "C" void rzWriteOle(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  const RZ_OLE_OBJ* ole = reinterpret_cast<const RZ_OLE_OBJ*>(object);
  rzWriterAppend(w, "ole(");
  rzWriteCommon(w, object);
  rzEntryWriteAttrs(w, {{ole->x, "x"},
                        {ole->y, "y"},
                        {ole->height, "height"},
                        {ole->width, "width"},
                        {ole->border, "border"},
                        {ole->group_by, "groupby"},
                        {ole->target, "target"}});
  rzWriteTextAttr(w, "clientname", ole->client_name);
  rzWriteNumberAttr(w, "range", ole->range);
  rzWriteNumberAttr(w, "displaytype", ole->display_type);
  rzWriteNumberAttr(w, "activation", ole->activation);
  rzWriteNumberAttr(w, "contentsallowed", ole->contents_allowed);
  rzWriteNumberAttr(w, "linkupdateoptions", ole->link_update_options);
  if (ole->ole_flags & RZ_OLE_DRAG_TARGET) rzWriteYesNo(w, "isdragtarget", 1);
  rzWriteNumberAttr(w, "binaryindex", ole->binary_index);
  rzWriteEntryEnd(w);
}
