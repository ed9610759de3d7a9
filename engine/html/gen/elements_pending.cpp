// UNFINISHED: the client-script operations of the HTML generator (12 to 50)
// and the object fillers wait for the page-element modules
// (engine/html/elements, engine/html/fill), which define each of them and
// remove it from this file. Until then each writes nothing and answers
// nothing: a page has no client script and no object contents.
#include "html/api/rzhtmlgen.h"

void RZ_HTML_GENERATOR::writeText(RZ_OBJECT*, RZ_HTML_ITEM*, char*, struct RZ_HTML_LINK*, struct RZ_STATEMENT*, int) {}
void RZ_HTML_GENERATOR::writeDropDownList(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeDropDownChild(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeRadioButtons(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeCheckBox(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeEditMask(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeEdit(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeColumn(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeColumnPicture(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeCompute(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeComputePicture(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeTextObject(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeBitmap(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeButton(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeGroupBox(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeEllipse(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeLine(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeRectangle(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeRoundRectangle(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::renderObjectBody(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
