// Writing the compute, text and drawing entries back. Each kind's writer
// is its opening, the common block and a list of steps, each one part of
// the record written in the kind's order. The settings the reader keeps
// beyond a kind's usual attributes (a compute's width.autosize,
// lineremove, multiline and html.valueishtml, a text's html.valueishtml,
// a bitmap's invert, rotation, page and transparentcolor, a button's
// border, transparentcolor, rotation and page) are steps after them, so
// that a written object reads back whole.
#include "shapes_local.h"

using namespace rzshapes;

namespace {

enum Part : uint8_t {
  kSlot,        // the slot at the offset as name="source"
  kFont,        // the font record the pointer at the offset names
  kBackground,  // the sub-records at the offset
  kBrush,
  kPen,
  kLink,        // the html link the pointer at the offset names
  kYesNo,       // name=yes or name=no by the bits of the u16 at the offset
  kYesIfSet,    // name=yes only when those bits are set
};

struct Step {
  Part part;
  uint16_t offset;
  const char* name;
  uint16_t bits;  // of kYesNo and kYesIfSet
};

struct EntryWriter {
  const char* opening;
  const Step* steps;
  uint32_t count;
};

const void* at(const RZ_OBJECT* o, uint16_t offset) { return reinterpret_cast<const unsigned char*>(o) + offset; }
template <typename T>
const T* field(const RZ_OBJECT* o, uint16_t offset) {
  return static_cast<const T*>(at(o, offset));
}

void write_steps(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* o, const Step* steps, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const Step& s = steps[i];
    switch (s.part) {
      case kSlot: rzWriteAttr(w, SlotAt(o, s.offset), s.name); break;
      case kFont: rzWriteFont(w, *field<RZ_FONT*>(o, s.offset)); break;
      case kBackground: rzWriteBackground(w, field<RZ_BACKGROUND>(o, s.offset)); break;
      case kBrush: rzWriteBrush(w, field<RZ_BRUSH>(o, s.offset)); break;
      case kPen: rzWritePen(w, field<RZ_PEN>(o, s.offset)); break;
      case kLink: rzWriteHtmlLink(w, *field<RZ_HTML_LINK*>(o, s.offset)); break;
      case kYesNo: rzWriteYesNo(w, s.name, (*field<uint16_t>(o, s.offset) & s.bits) != 0); break;
      case kYesIfSet:
        if (*field<uint16_t>(o, s.offset) & s.bits) rzWriteYesNo(w, s.name, 1);
        break;
    }
  }
}

void write_entry(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* o, const EntryWriter& e) {
  rzWriterAppend(w, e.opening);
  rzWriteCommon(w, o);
  write_steps(w, o, e.steps, e.count);
  rzWriteEntryEnd(w);
}

#define SLOT(R, f, name) {kSlot, AT(R, f), name, 0}
#define PART(p, R, f) {p, AT(R, f), nullptr, 0}
#define PLACE_STEPS(R) SLOT(R, x, "x"), SLOT(R, y, "y"), SLOT(R, height, "height"), SLOT(R, width, "width")
#define WRITER(opening, steps) {opening, steps, sizeof steps / sizeof steps[0]}
constexpr uint16_t kAll = 0xFFFF;

const Step kComputeSteps[] = {
    PART(kFont, RZ_COMPUTE_OBJ, font),
    PART(kBackground, RZ_COMPUTE_OBJ, background),
    SLOT(RZ_COMPUTE_OBJ, color, "color"),
    PLACE_STEPS(RZ_COMPUTE_OBJ),
    SLOT(RZ_COMPUTE_OBJ, format, "format"),
    SLOT(RZ_COMPUTE_OBJ, expression, "expression"),
    SLOT(RZ_COMPUTE_OBJ, alignment, "alignment"),
    SLOT(RZ_COMPUTE_OBJ, border, "border"),
    PART(kLink, RZ_COMPUTE_OBJ, html_link),
    {kYesNo, AT(RZ_COMPUTE_OBJ, crosstab_repeat), "crosstab.repeat", kAll},
    {kYesIfSet, AT(RZ_OBJECT, flags), "width.autosize", RZ_OBJF_WIDTH_AUTOSIZE},
    {kYesIfSet, AT(RZ_COMPUTE_OBJ, line_remove), "lineremove", kAll},
    {kYesIfSet, AT(RZ_COMPUTE_OBJ, multiline), "multiline", kAll},
    SLOT(RZ_COMPUTE_OBJ, value_is_html, "html.valueishtml"),
};

// The rich-text compute: its name, then these.
const Step kRichTextComputeSteps[] = {
    {kYesNo, AT(RZ_COMPUTE_OBJ, line_remove), "lineremove", kAll},
    {kYesNo, AT(RZ_COMPUTE_OBJ, multiline), "multiline", kAll},
    {kYesNo, AT(RZ_OBJECT, flags), "width.autosize", RZ_OBJF_WIDTH_AUTOSIZE},
    SLOT(RZ_COMPUTE_OBJ, width, "width"),
    SLOT(RZ_COMPUTE_OBJ, alignment, "alignment"),
    SLOT(RZ_COMPUTE_OBJ, format, "format"),
    SLOT(RZ_COMPUTE_OBJ, expression, "expression"),
    SLOT(RZ_OBJECT, visible, "visible"),
};

const Step kTextSteps[] = {
    PART(kFont, RZ_TEXT_OBJ, font),
    PART(kBackground, RZ_TEXT_OBJ, background),
    SLOT(RZ_TEXT_OBJ, color, "color"),
    SLOT(RZ_TEXT_OBJ, alignment, "alignment"),
    SLOT(RZ_TEXT_OBJ, border, "border"),
    PLACE_STEPS(RZ_TEXT_OBJ),
    SLOT(RZ_TEXT_OBJ, text, "text"),
    PART(kLink, RZ_TEXT_OBJ, html_link),
    SLOT(RZ_TEXT_OBJ, value_is_html, "html.valueishtml"),
};

const Step kLineSteps[] = {
    PART(kBackground, RZ_LINE_OBJ, background),
    PART(kPen, RZ_LINE_OBJ, pen),
    SLOT(RZ_LINE_OBJ, x1, "x1"),
    SLOT(RZ_LINE_OBJ, y1, "y1"),
    SLOT(RZ_LINE_OBJ, x2, "x2"),
    SLOT(RZ_LINE_OBJ, y2, "y2"),
};

// Rectangle, ellipse and roundrectangle: only the last has ellipse slots.
const Step kShapeSteps[] = {
    PART(kPen, RZ_SHAPE_OBJ, pen),
    PART(kBrush, RZ_SHAPE_OBJ, brush),
    PART(kBackground, RZ_SHAPE_OBJ, background),
    PLACE_STEPS(RZ_SHAPE_OBJ),
    SLOT(RZ_SHAPE_OBJ, ellipse_height, "ellipseheight"),
    SLOT(RZ_SHAPE_OBJ, ellipse_width, "ellipsewidth"),
};

const Step kBitmapSteps[] = {
    SLOT(RZ_BITMAP_OBJ, file_name, "filename"),
    PLACE_STEPS(RZ_BITMAP_OBJ),
    SLOT(RZ_BITMAP_OBJ, stretch, "stretch"),
    SLOT(RZ_BITMAP_OBJ, border, "border"),
    PART(kLink, RZ_BITMAP_OBJ, html_link),
    SLOT(RZ_BITMAP_OBJ, invert, "invert"),
    SLOT(RZ_BITMAP_OBJ, rotation, "rotation"),
    SLOT(RZ_BITMAP_OBJ, page, "page"),
    SLOT(RZ_BITMAP_OBJ, transparent_color, "transparentcolor"),
};

const Step kGroupboxSteps[] = {
    PART(kFont, RZ_GROUPBOX_OBJ, font),
    PART(kBackground, RZ_GROUPBOX_OBJ, background),
    SLOT(RZ_GROUPBOX_OBJ, color, "color"),
    SLOT(RZ_GROUPBOX_OBJ, border, "border"),
    PLACE_STEPS(RZ_GROUPBOX_OBJ),
    SLOT(RZ_GROUPBOX_OBJ, text, "text"),
};

// The default-picture switch is written with a blank before it.
const Step kButtonSteps[] = {
    PART(kFont, RZ_BUTTON_OBJ, font),
    PART(kBackground, RZ_BUTTON_OBJ, background),
    SLOT(RZ_BUTTON_OBJ, file_name, "filename"),
    SLOT(RZ_BUTTON_OBJ, action, "action"),
    SLOT(RZ_BUTTON_OBJ, vtextalign, "vtextalign"),
    SLOT(RZ_BUTTON_OBJ, htextalign, "htextalign"),
    PLACE_STEPS(RZ_BUTTON_OBJ),
    SLOT(RZ_BUTTON_OBJ, color, "color"),
    SLOT(RZ_BUTTON_OBJ, text, "text"),
    {kYesNo, AT(RZ_BUTTON_OBJ, button_flags), " defaultpicture", RZ_BUTTONF_DEFAULT_PICTURE},
    {kYesNo, AT(RZ_BUTTON_OBJ, button_flags), "suppresseventprocessing", RZ_BUTTONF_SUPPRESS_EVENTS},
    SLOT(RZ_BUTTON_OBJ, border, "border"),
    SLOT(RZ_BUTTON_OBJ, transparent_color, "transparentcolor"),
    SLOT(RZ_BUTTON_OBJ, rotation, "rotation"),
    SLOT(RZ_BUTTON_OBJ, page, "page"),
};

const EntryWriter kCompute = WRITER("compute(", kComputeSteps);
const EntryWriter kText = WRITER("text(", kTextSteps);
const EntryWriter kLine = WRITER("line(", kLineSteps);
const EntryWriter kRectangle = WRITER("rectangle(", kShapeSteps);
const EntryWriter kEllipse = WRITER("ellipse(", kShapeSteps);
const EntryWriter kRoundRectangle = WRITER("roundrectangle(", kShapeSteps);
const EntryWriter kBitmap = WRITER("bitmap(", kBitmapSteps);
const EntryWriter kGroupbox = WRITER("groupbox(", kGroupboxSteps);
const EntryWriter kButton = WRITER("button(", kButtonSteps);

}  // namespace

extern "C" {

void rzWriteCompute(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) { write_entry(w, object, kCompute); }
void rzWriteText(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) { write_entry(w, object, kText); }
void rzWriteLine(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) { write_entry(w, object, kLine); }
void rzWriteRectangle(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) { write_entry(w, object, kRectangle); }
void rzWriteRoundRectangle(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  write_entry(w, object, kRoundRectangle);
}
// An oval is written as ellipse: both read into the same kind.
void rzWriteEllipse(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) { write_entry(w, object, kEllipse); }
void rzWriteBitmap(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) { write_entry(w, object, kBitmap); }
void rzWriteGroupbox(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) { write_entry(w, object, kGroupbox); }
void rzWriteButton(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) { write_entry(w, object, kButton); }

// A compute without a name is written without "name=": the reader would
// take the next word for the name.
void rzWriteRichTextCompute(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  rzWriterAppend(w, "compute(");
  if (object->name) {
    rzWriterAppend(w, "name=");
    rzWriterAppend(w, object->name);
    rzWriterAppend(w, " ");
  }
  write_steps(w, object, kRichTextComputeSteps, sizeof kRichTextComputeSteps / sizeof kRichTextComputeSteps[0]);
  rzWriteEntryEnd(w);
}

}  // extern "C"
