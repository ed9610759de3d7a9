// The readers of the drawing entries: line, rectangle, roundrectangle,
// ellipse (and oval), bitmap, groupbox and button, each by the rows of its
// keyword table. The words of the tables without a row (ATTRIBUTES, TYPE)
// belong to Describe and Modify: the reader refuses them.
#include "rzkeyword_tables.h"
#include "shapes_local.h"

using namespace rzshapes;

namespace {

// A kind's description lists four sub-records. The kinds here use at most three, so the last is
// filled with RZ_SUB_NONE.
#define SUBS(a, b, c) {a, b, c, RZ_SUB_NONE}
#define NO_SUBS SUBS(RZ_SUB_NONE, RZ_SUB_NONE, RZ_SUB_NONE)
// font, background, brush, pen, link and link-on-target offsets
#define PARTS(font, background, brush, pen, link, on_target) font, background, brush, pen, link, on_target

// A line has two end points instead of a position and size, so it can't use PLACE_ROWS. Having no
// row for x, it fails on x="5".
const RZ_ATTR_ROW kLineRows[] = {
    HEADER_ROWS(LINE),
    {RZ_KW_LINE_X1, RZ_FORM_XSLOT, RZX_STMT_INT, AT(RZ_LINE_OBJ, x1), 0},
    {RZ_KW_LINE_Y1, RZ_FORM_YSLOT, RZX_STMT_INT, AT(RZ_LINE_OBJ, y1), 0},
    {RZ_KW_LINE_X2, RZ_FORM_XSLOT, RZX_STMT_INT, AT(RZ_LINE_OBJ, x2), 0},
    {RZ_KW_LINE_Y2, RZ_FORM_YSLOT, RZX_STMT_INT, AT(RZ_LINE_OBJ, y2), 0},
};
// The order x1, y1, x2, y2 matters: with the line flag set, RightEdge compares entries 0 and 2, so
// x1=300 and x2=100 give 300. Without the flag it would add y2 to x1. HasRequired asks for all
// four, so a line without y2 fails. A zero in PARTS stands for a part the kind doesn't have.
const ShapeKind kLine = {
    {RZ_OBJ_LINE, sizeof(RZ_LINE_OBJ), KEYWORDS(rzLineKeywords), ROWS(kLineRows),
     SUBS(RZ_SUB_BACKGROUND, RZ_SUB_PEN, RZ_SUB_NONE), PARTS(0, AT(RZ_LINE_OBJ, background), 0, AT(RZ_LINE_OBJ, pen), 0, 0)},
    {AT(RZ_LINE_OBJ, x1), AT(RZ_LINE_OBJ, y1), AT(RZ_LINE_OBJ, x2), AT(RZ_LINE_OBJ, y2)},
    0,
    false,
    true};

// Rectangle and ellipse fill the same fields of RZ_SHAPE_OBJ, but each needs rows of its own
// because the keyword ids belong to its own table.
const RZ_ATTR_ROW kRectangleRows[] = {HEADER_ROWS(RECT), PLACE_ROWS(RECT, RZ_SHAPE_OBJ)};
const RZ_ATTR_ROW kEllipseRows[] = {HEADER_ROWS(ELLIPSE), PLACE_ROWS(ELLIPSE, RZ_SHAPE_OBJ)};
// The two ellipse slots are read but not required: they are not among the place offsets
// HasRequired checks, so an entry without them still stands.
const RZ_ATTR_ROW kRoundRectangleRows[] = {
    HEADER_ROWS(ROUNDRECT),
    PLACE_ROWS(ROUNDRECT, RZ_SHAPE_OBJ),
    {RZ_KW_ROUNDRECT_ELLIPSEHEIGHT, RZ_FORM_YSLOT, RZX_STMT_INT, AT(RZ_SHAPE_OBJ, ellipse_height), 0},
    {RZ_KW_ROUNDRECT_ELLIPSEWIDTH, RZ_FORM_XSLOT, RZX_STMT_INT, AT(RZ_SHAPE_OBJ, ellipse_width), 0},
};
// A rectangle and an ellipse have the whole record too, their ellipse
// slots null: code that takes any of the three kinds as an RZ_SHAPE_OBJ
// reads inside the block.
#define SHAPE_KIND(code, table, rows)                                                                       \
  {{code, sizeof(RZ_SHAPE_OBJ), KEYWORDS(table), ROWS(rows), SUBS(RZ_SUB_BACKGROUND, RZ_SUB_BRUSH, RZ_SUB_PEN), \
    PARTS(0, AT(RZ_SHAPE_OBJ, background), AT(RZ_SHAPE_OBJ, brush), AT(RZ_SHAPE_OBJ, pen), 0, 0)},         \
   PLACE(RZ_SHAPE_OBJ), 0, false, false}
// PLACE puts height third and width fourth, and RightEdge adds the first and the fourth: x=40 and
// width=60 give 100. Swapping the two in PLACE would hand installation x plus height.
const ShapeKind kRectangle = SHAPE_KIND(RZ_OBJ_RECTANGLE, rzRectangleKeywords, kRectangleRows);
const ShapeKind kEllipse = SHAPE_KIND(RZ_OBJ_ELLIPSE, rzEllipseKeywords, kEllipseRows);
const ShapeKind kRoundRectangle = SHAPE_KIND(RZ_OBJ_ROUNDRECTANGLE, rzRoundRectangleKeywords, kRoundRectangleRows);

// The three html rows carry offset 0 because their values don't go straight into the record. They
// are gathered during the read and become one link record, stored at the html_link offset given in
// kBitmap. The file name is optional, since kBitmap names no further required slot.
const RZ_ATTR_ROW kBitmapRows[] = {
    HEADER_ROWS(BITMAP),
    PLACE_ROWS(BITMAP, RZ_BITMAP_OBJ),
    {RZ_KW_BITMAP_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BITMAP_OBJ, border), 0},
    {RZ_KW_BITMAP_FILENAME, RZ_FORM_SLOT, RZX_STMT_STR, AT(RZ_BITMAP_OBJ, file_name), 0},
    {RZ_KW_BITMAP_INVERT, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BITMAP_OBJ, invert), 0},
    {RZ_KW_BITMAP_STRETCH, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BITMAP_OBJ, stretch), 0},
    {RZ_KW_BITMAP_ROTATION, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BITMAP_OBJ, rotation), 0},
    {RZ_KW_BITMAP_PAGE, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BITMAP_OBJ, page), 0},
    {RZ_KW_BITMAP_TRANSPARENTCOLOR, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BITMAP_OBJ, transparent_color), 0},
    {RZ_KW_BITMAP_HTML_LINK, RZ_FORM_HTML_LINK, RZX_STMT_STR, 0, 0},
    {RZ_KW_BITMAP_HTML_LINKTARGET, RZ_FORM_HTML_TARGET, RZX_STMT_STR, 0, 0},
    {RZ_KW_BITMAP_HTML_LINKARGS, RZ_FORM_HTML_ARGS, 0, 0, 0},
};
// A target alone makes a bitmap's link record too.
const ShapeKind kBitmap = {{RZ_OBJ_BITMAP, sizeof(RZ_BITMAP_OBJ), KEYWORDS(rzBitmapKeywords), ROWS(kBitmapRows), NO_SUBS,
                            PARTS(0, 0, 0, 0, AT(RZ_BITMAP_OBJ, html_link), 1)},
                           PLACE(RZ_BITMAP_OBJ),
                           0,
                           false,
                           false};

// righttoleft sets a bit in the flags of the common header, next to moveable and the others, and
// is given as 1. The text may be absent.
const RZ_ATTR_ROW kGroupboxRows[] = {
    HEADER_ROWS(GROUPBOX),
    PLACE_ROWS(GROUPBOX, RZ_GROUPBOX_OBJ),
    {RZ_KW_GROUPBOX_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_GROUPBOX_OBJ, border), 0},
    {RZ_KW_GROUPBOX_COLOR, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_GROUPBOX_OBJ, color), 0},
    {RZ_KW_GROUPBOX_RIGHTTOLEFT, RZ_FORM_INT_FLAG, 0, AT(RZ_OBJECT, flags), RZ_OBJF_RIGHT_TO_LEFT},
    {RZ_KW_GROUPBOX_TEXT, RZ_FORM_SLOT, RZX_STMT_STR, AT(RZ_GROUPBOX_OBJ, text), 0},
};
// The sub-records listed in SUBS and the offsets in PARTS have to agree: background and font are
// named in both, while brush, pen and link are absent from both.
const ShapeKind kGroupbox = {
    {RZ_OBJ_GROUPBOX, sizeof(RZ_GROUPBOX_OBJ), KEYWORDS(rzGroupboxKeywords), ROWS(kGroupboxRows),
     SUBS(RZ_SUB_BACKGROUND, RZ_SUB_FONT, RZ_SUB_NONE),
     PARTS(AT(RZ_GROUPBOX_OBJ, font), AT(RZ_GROUPBOX_OBJ, background), 0, 0, 0, 0)},
    PLACE(RZ_GROUPBOX_OBJ),
    0,
    false,
    false};

// defaultpicture and suppresseventprocessing share button_flags, a field apart from the header's
// flags, and each sets only its own bit, so giving both leaves both set. They take the yes/no
// form, so defaultpicture=1 fails the entry.
const RZ_ATTR_ROW kButtonRows[] = {
    HEADER_ROWS(BUTTON),
    PLACE_ROWS(BUTTON, RZ_BUTTON_OBJ),
    {RZ_KW_BUTTON_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BUTTON_OBJ, border), 0},
    {RZ_KW_BUTTON_ACTION, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BUTTON_OBJ, action), 0},
    {RZ_KW_BUTTON_COLOR, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BUTTON_OBJ, color), 0},
    {RZ_KW_BUTTON_DEFAULTPICTURE, RZ_FORM_YESNO_FLAG, 0, AT(RZ_BUTTON_OBJ, button_flags), RZ_BUTTONF_DEFAULT_PICTURE},
    {RZ_KW_BUTTON_FILENAME, RZ_FORM_SLOT, RZX_STMT_STR, AT(RZ_BUTTON_OBJ, file_name), 0},
    {RZ_KW_BUTTON_HTEXTALIGN, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BUTTON_OBJ, htextalign), 0},
    {RZ_KW_BUTTON_PAGE, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BUTTON_OBJ, page), 0},
    {RZ_KW_BUTTON_ROTATION, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BUTTON_OBJ, rotation), 0},
    {RZ_KW_BUTTON_TEXT, RZ_FORM_SLOT, RZX_STMT_STR, AT(RZ_BUTTON_OBJ, text), 0},
    {RZ_KW_BUTTON_TRANSPARENTCOLOR, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BUTTON_OBJ, transparent_color), 0},
    {RZ_KW_BUTTON_SUPPRESSEVENTPROCESSING, RZ_FORM_YESNO_FLAG, 0, AT(RZ_BUTTON_OBJ, button_flags),
     RZ_BUTTONF_SUPPRESS_EVENTS},
    {RZ_KW_BUTTON_VTEXTALIGN, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_BUTTON_OBJ, vtextalign), 0},
};
// Only x, y, height and width are required; a button without text or action is still read. With
// x=7 and width=8 its right edge is 15.
const ShapeKind kButton = {
    {RZ_OBJ_BUTTON, sizeof(RZ_BUTTON_OBJ), KEYWORDS(rzButtonKeywords), ROWS(kButtonRows),
     SUBS(RZ_SUB_BACKGROUND, RZ_SUB_FONT, RZ_SUB_NONE),
     PARTS(AT(RZ_BUTTON_OBJ, font), AT(RZ_BUTTON_OBJ, background), 0, 0, 0, 0)},
    PLACE(RZ_BUTTON_OBJ),
    0,
    false,
    false};

}  // namespace

extern "C" {

// Like the readers below, it returns 0 once the record is installed in its band and nonzero on
// failure. The place may be null; otherwise it is emptied first and holds the record only on
// success. A line given only x1 and y1 returns nonzero, leaves the place null and adds nothing to
// the band.
uint16_t rzCompileLine(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) { return ReadShape(cs, kLine, place); }
uint16_t rzCompileRectangle(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) { return ReadShape(cs, kRectangle, place); }
uint16_t rzCompileRoundRectangle(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) {
  return ReadShape(cs, kRoundRectangle, place);
}
// An oval entry ends up here as well. Its record has the ellipse kind, so it is written back as
// "ellipse(".
uint16_t rzCompileEllipse(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) { return ReadShape(cs, kEllipse, place); }
uint16_t rzCompileBitmap(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) { return ReadShape(cs, kBitmap, place); }
uint16_t rzCompileGroupbox(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) { return ReadShape(cs, kGroupbox, place); }
uint16_t rzCompileButton(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) { return ReadShape(cs, kButton, place); }

}  // extern "C"

// Gives out only the reading description, not the required slots or the line flag, which stay with
// ShapeKind. The pointer refers to a constant of this file, so it stays valid and is not the
// caller's to free. A new drawing kind needs a case here as well as a reader.
const RZ_OBJECT_KIND_DESC* rzshapes::DrawingKind(uint16_t kind) {
  switch (kind) {
    case RZ_OBJ_LINE: return &kLine.desc;
    case RZ_OBJ_RECTANGLE: return &kRectangle.desc;
    case RZ_OBJ_ELLIPSE: return &kEllipse.desc;
    case RZ_OBJ_ROUNDRECTANGLE: return &kRoundRectangle.desc;
    case RZ_OBJ_BITMAP: return &kBitmap.desc;
    case RZ_OBJ_GROUPBOX: return &kGroupbox.desc;
    case RZ_OBJ_BUTTON: return &kButton.desc;
    // rzShapeKindDesc sends every kind but compute and text here, so this null is also its answer
    // for a kind it doesn't know.
    default: return nullptr;
  }
}
