// The text(...) entry: a fixed or expression-driven text. The text, the
// position and the size are required in every presentation.
#include "rzkeyword_tables.h"
#include "shapes_local.h"

using namespace rzshapes;

namespace {

// Each row ties a keyword to a value form, a statement kind and the offset in the record where the
// result goes; ReadShape gets the table through kText. Height autosize sets a bit in the RZ_OBJECT
// flags, not a text slot.
const RZ_ATTR_ROW kTextRows[] = {
    HEADER_ROWS(TEXT),
    PLACE_ROWS(TEXT, RZ_TEXT_OBJ),
    {RZ_KW_TEXT_COLOR, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_TEXT_OBJ, color), 0},
    {RZ_KW_TEXT_ALIGNMENT, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_TEXT_OBJ, alignment), 0},
    {RZ_KW_TEXT_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_TEXT_OBJ, border), 0},
    {RZ_KW_TEXT_HEIGHT_AUTOSIZE, RZ_FORM_YESNO_FLAG, 0, AT(RZ_OBJECT, flags), RZ_OBJF_HEIGHT_AUTOSIZE},
    {RZ_KW_TEXT_TEXT, RZ_FORM_SLOT, RZX_STMT_STR, AT(RZ_TEXT_OBJ, text), 0},
    {RZ_KW_TEXT_HTML_LINK, RZ_FORM_HTML_LINK, RZX_STMT_STR, 0, 0},
    {RZ_KW_TEXT_HTML_LINKTARGET, RZ_FORM_HTML_TARGET, RZX_STMT_STR, 0, 0},
    {RZ_KW_TEXT_HTML_LINKARGS, RZ_FORM_HTML_ARGS, 0, 0, 0},
    {RZ_KW_TEXT_HTML_VALUEISHTML, RZ_FORM_SLOT, RZX_STMT_BOOL, AT(RZ_TEXT_OBJ, value_is_html), 0},
};

// The initializers are positional. The sub-record list names background before font, but the two
// offsets after it are font first, then background, so keep that order when adding or moving an
// entry.
const ShapeKind kText = {
    {RZ_OBJ_TEXT, sizeof(RZ_TEXT_OBJ), KEYWORDS(rzTextKeywords), ROWS(kTextRows),
     {RZ_SUB_BACKGROUND, RZ_SUB_FONT, RZ_SUB_NONE, RZ_SUB_NONE}, AT(RZ_TEXT_OBJ, font), AT(RZ_TEXT_OBJ, background),
     0, 0, AT(RZ_TEXT_OBJ, html_link), 0},
    PLACE(RZ_TEXT_OBJ),
    AT(RZ_TEXT_OBJ, text),
    false,
    false};

}  // namespace

extern "C" uint16_t rzCompileText(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) { return ReadShape(cs, kText, place); }

// Points into a constant with static lifetime, so the result stays valid for the whole run.
const RZ_OBJECT_KIND_DESC* rzshapes::TextKind() { return &kText.desc; }
