// The compute, text and drawing entries are read by the common object
// reader (rzObjectRead*), each kind by a row table of its keyword table;
// this header adds what the kinds here share beyond it: the header rows,
// the required slots and the right edge handed to installation.
#ifndef KV_RZ_SHAPES_LOCAL_H
#define KV_RZ_SHAPES_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"

namespace rzshapes {

// One kind of this module: how its entry is read, the slots it requires
// and where its position and size sit.
struct ShapeKind {
  RZ_OBJECT_KIND_DESC desc;
  // x, y, height and width (a line: x1, y1, x2, y2), required unless the
  // kind allows their absence in the rich-text presentation.
  uint16_t place[4];
  uint16_t required;  // one more required slot, 0 when none
  bool place_optional_in_richtext;
  bool line;  // the right edge is the larger of x1 and x2, else x plus width
};

// The slot of the record at the offset.
inline RZ_STATEMENT* SlotAt(const RZ_OBJECT* record, uint16_t offset) {
  return *reinterpret_cast<RZ_STATEMENT* const*>(reinterpret_cast<const unsigned char*>(record) + offset);
}

// True when the record read holds every slot the kind requires.
bool HasRequired(const RZ_COMPILE_STATE* cs, const ShapeKind& kind, const RZ_OBJECT* record);
// The right edge of the record for installation.
int32_t RightEdge(const ShapeKind& kind, const RZ_OBJECT* record);
// The reader of a kind without attributes of its own beyond its rows:
// attributes, required slots, record installed into its band.
uint16_t ReadShape(RZ_COMPILE_STATE* cs, const ShapeKind& kind, RZ_OBJECT** place);

// The reading descriptions of the kinds of each file: a drawing kind's
// (null for another kind), the compute's and the text's.
const RZ_OBJECT_KIND_DESC* DrawingKind(uint16_t kind);
const RZ_OBJECT_KIND_DESC* ComputeKind();
const RZ_OBJECT_KIND_DESC* TextKind();

template <typename T>
const T* As(const RZ_OBJECT* o) {
  return reinterpret_cast<const T*>(o);
}

}  // namespace rzshapes

#define AT(type, field) static_cast<uint16_t>(offsetof(type, field))

// The header attributes every kind here reads, by the kind's keyword ids.
#define HEADER_ROWS(T)                                                                              \
  {RZ_KW_##T##_NAME, RZ_FORM_NAME, 0, AT(RZ_OBJECT, name), 0},                                      \
      {RZ_KW_##T##_POINTER, RZ_FORM_SLOT, RZX_STMT_POINTER, AT(RZ_OBJECT, pointer), 0},             \
      {RZ_KW_##T##_BAND, RZ_FORM_BAND, 0, 0, 0},                                                    \
      {RZ_KW_##T##_TAG, RZ_FORM_SLOT, RZX_STMT_STR, AT(RZ_OBJECT, tag), 0},                         \
      {RZ_KW_##T##_VISIBLE, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_OBJECT, visible), 0},                 \
      {RZ_KW_##T##_RESIZEABLE, RZ_FORM_INT_FLAG, 0, AT(RZ_OBJECT, flags), RZ_OBJF_RESIZEABLE},      \
      {RZ_KW_##T##_MOVEABLE, RZ_FORM_INT_FLAG, 0, AT(RZ_OBJECT, flags), RZ_OBJF_MOVEABLE},          \
      {RZ_KW_##T##_HIDESNAKED, RZ_FORM_INT_FLAG, 0, AT(RZ_OBJECT, flags), RZ_OBJF_HIDE_SNAKED},     \
      {RZ_KW_##T##_SLIDELEFT, RZ_FORM_YESNO_FLAG, 0, AT(RZ_OBJECT, flags), RZ_OBJF_SLIDE_LEFT},     \
      {RZ_KW_##T##_SLIDEUP, RZ_FORM_SLIDEUP, 0, 0, 0}

// The position and size of the kinds that have x, y, height and width.
#define PLACE_ROWS(T, R)                                                         \
  {RZ_KW_##T##_X, RZ_FORM_XSLOT, RZX_STMT_INT, AT(R, x), 0},                     \
      {RZ_KW_##T##_Y, RZ_FORM_YSLOT, RZX_STMT_INT, AT(R, y), 0},                 \
      {RZ_KW_##T##_HEIGHT, RZ_FORM_YSLOT, RZX_STMT_INT, AT(R, height), 0},       \
      {RZ_KW_##T##_WIDTH, RZ_FORM_XSLOT, RZX_STMT_INT, AT(R, width), 0}
#define PLACE(R) {AT(R, x), AT(R, y), AT(R, height), AT(R, width)}
#define ROWS(rows) rows, sizeof rows / sizeof rows[0]
#define KEYWORDS(name) name, name##Count

#endif
