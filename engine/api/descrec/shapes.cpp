// The records of the drawing kinds and of texts: bitmap, ellipse,
// rectangle, line, roundrectangle, text, button and groupbox.
#include <string.h>

#include "core/api/rzshapes.h"
#include "descrec_local.h"

using namespace descrec;

namespace {

// Fills the record of a rectangle or an ellipse; zeroed for another kind.
void shape(const RZ_OBJECT* object, uint16_t kind, rzInfoShapeRecord* r) {
  // rzInfoRoundRect passes an uninitialised local record, so this clearing is what gives it
  // defined contents when the kind does not match.
  memset(r, 0, sizeof *r);
  // Ellipse, rectangle and round rectangle are all read through RZ_SHAPE_OBJ. The kind check is
  // what makes the cast valid, so only kinds with that layout may be passed in.
  const auto* o = reinterpret_cast<const RZ_SHAPE_OBJ*>(of_kind(object, kind));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  pen_block(&r->pen, o->pen);
  brush_block(&r->brush, o->brush);
  background_block(&r->background, o->background);
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  // The flags go in as one word from the object header, and the helper spreads them over the
  // record's layout block.
  layout_flags6(&r->layout, o->h.flags);
}

}  // namespace

extern "C" {

// A bitmap has no pen, brush or background block; it carries a file name, an invert setting, a
// border and a link instead.
KVEXPORT void KVAPI rzInfoBitmap(rzInfoCursor*, RZ_OBJECT* object, rzInfoBitmapRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_BITMAP_OBJ*>(of_kind(object, RZ_OBJ_BITMAP));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  r->file_name = text(o->file_name);
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->invert = text(o->invert);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  r->border = text(o->border);
  link_block(&r->link, o->html_link);
  layout_flags6(&r->layout, o->h.flags);
}

// The record is the same as a rectangle's, and only the kind passed on tells the two apart.
KVEXPORT void KVAPI rzInfoOval(rzInfoCursor*, RZ_OBJECT* object, rzInfoShapeRecord* r) {
  shape(object, RZ_OBJ_ELLIPSE, r);
}

// A round rectangle is a kind of its own, so passing one here yields a zeroed record.
KVEXPORT void KVAPI rzInfoRect(rzInfoCursor*, RZ_OBJECT* object, rzInfoShapeRecord* r) {
  shape(object, RZ_OBJ_RECTANGLE, r);
}

// The common fields are filled through a temporary shape record and copied over, then the
// remaining ones are set singly because their positions differ.
KVEXPORT void KVAPI rzInfoRoundRect(rzInfoCursor*, RZ_OBJECT* object, rzInfoRoundRectRecord* r) {
  // Up to the height the record is a shape record's; then come the two
  // ellipse sizes and the flags.
  rzInfoShapeRecord s;
  shape(object, RZ_OBJ_ROUNDRECTANGLE, &s);
  // The copy below covers only the front of the record, so the rest needs clearing first for the
  // early return to leave zeros.
  memset(r, 0, sizeof *r);
  // This copies the bytes that lie before tag in the shape record. Both records must therefore
  // agree in field order and size up to there: a field added in front of tag in one has to be
  // added in the other.
  memcpy(r, &s, offsetof(rzInfoShapeRecord, tag));
  // The object is looked up again because the ellipse sizes have no place in the shape record. For
  // another kind, s was all zeros, so r is zeros as well on return.
  const auto* o = reinterpret_cast<const RZ_SHAPE_OBJ*>(of_kind(object, RZ_OBJ_ROUNDRECTANGLE));
  if (!o) return;
  r->ellipse_width = text(o->ellipse_width);
  r->ellipse_height = text(o->ellipse_height);
  // Tag and pointer follow the ellipse sizes in this record, outside the copied front part, so
  // they are carried over one by one.
  r->tag = s.tag;
  r->pointer = s.pointer;
  // The six flags with a word that is always 0 before hide when snaked.
  static const uint16_t kFlags[] = {RZ_OBJF_RESIZEABLE,        RZ_OBJF_MOVEABLE, RZ_OBJF_SLIDE_LEFT, RZ_OBJF_SLIDE_UP_ALL,
                                    RZ_OBJF_SLIDE_UP_DIRECTLY, 0,                RZ_OBJF_HIDE_SNAKED};
  // The 0 entry in the table matches no bit and only holds its word's place; without it, hide when
  // snaked would land one word too early.
  flag_words(&r->resizeable, o->h.flags, kFlags, 7);
}

// A line is given by two end points in place of a position and size, and it has a pen but no
// brush.
KVEXPORT void KVAPI rzInfoLine(rzInfoCursor*, RZ_OBJECT* object, rzInfoLineRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_LINE_OBJ*>(of_kind(object, RZ_OBJ_LINE));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  pen_block(&r->pen, o->pen);
  background_block(&r->background, o->background);
  r->x1 = text(o->x1);
  r->y1 = text(o->y1);
  r->x2 = text(o->x2);
  r->y2 = text(o->y2);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  layout_flags6(&r->layout, o->h.flags);
}

KVEXPORT void KVAPI rzInfoText(rzInfoCursor*, RZ_OBJECT* object, rzInfoTextRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_TEXT_OBJ*>(of_kind(object, RZ_OBJ_TEXT));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  font_block(&r->font, o->font);
  background_block(&r->background, o->background);
  r->color = text(o->color);
  r->alignment = text(o->alignment);
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  // The member and the helper share a name: text(...) is the descrec function, r->text the field
  // it fills.
  r->text = text(o->text);
  r->border = text(o->border);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  link_block(&r->link, o->html_link);
  // Text, button and groupbox use layout_flags, while the bitmap, the line, the ellipse and the
  // rectangle use layout_flags6. The helper has to suit the record's layout block.
  layout_flags(&r->layout, o->h.flags);
}

// Unlike the text and groupbox records, this one gets no border.
KVEXPORT void KVAPI rzInfoButton(rzInfoCursor*, RZ_OBJECT* object, rzInfoButtonRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_BUTTON_OBJ*>(of_kind(object, RZ_OBJ_BUTTON));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  font_block(&r->font, o->font);
  background_block(&r->background, o->background);
  r->color = text(o->color);
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->text = text(o->text);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  // The names differ between the two sides from here on: file_name becomes picture_file, and
  // vtextalign and htextalign become the two alignments.
  r->picture_file = text(o->file_name);
  r->action = text(o->action);
  r->vertical_alignment = text(o->vtextalign);
  r->horizontal_alignment = text(o->htextalign);
  layout_flags(&r->layout, o->h.flags);
  // Both settings are read from button_flags; the header flags serve only the layout block.
  r->default_picture = flag(o->button_flags & RZ_BUTTONF_DEFAULT_PICTURE);
  r->suppress_events = flag(o->button_flags & RZ_BUTTONF_SUPPRESS_EVENTS);
}

KVEXPORT void KVAPI rzInfoGroupBox(rzInfoCursor*, RZ_OBJECT* object, rzInfoGroupBoxRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_GROUPBOX_OBJ*>(of_kind(object, RZ_OBJ_GROUPBOX));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  font_block(&r->font, o->font);
  background_block(&r->background, o->background);
  r->color = text(o->color);
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->text = text(o->text);
  r->border = text(o->border);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  layout_flags(&r->layout, o->h.flags);
  // Right to left is set apart from the layout block, though it comes from the same header flags.
  r->right_to_left = flag(o->h.flags & RZ_OBJF_RIGHT_TO_LEFT);
}

}  // extern "C"
