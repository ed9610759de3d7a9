// The HTML generator's base: construction, the run's interface (the row
// range, the form around the page, the per-row script of a client-side
// control), the object filter and the template lookup.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <unordered_set>

#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "html/api/rzhtmlgen.h"
#include "rows/api/rzrowstore.h"

namespace {

using Marks = std::unordered_set<const RZ_OBJECT*>;

// The class holds the set as an untyped pointer, so each use has to go through this cast, the
// delete too, which would not run the set's destructor otherwise.
Marks* marks_of(void* p) { return static_cast<Marks*>(p); }

// "%s_dataForm", the name cut so that the whole stays within the field.
void make_form_name(char* out, size_t size, const char* name) {
  // The array's size counts the terminator, so the room left for the name already allows for it: a
  // field of 128 bytes keeps 118 bytes of the name and ends as a text of 127. The field must be at
  // least as large as the suffix.
  static const char kSuffix[] = "_dataForm";
  const size_t room = size - sizeof kSuffix;
  size_t n = strlen(name);
  if (n > room) n = room;
  memcpy(out, name, n);
  memcpy(out + n, kSuffix, sizeof kSuffix);
}

// Button actions that are never written, and those written only on an
// input form.
bool action_never_written(int32_t code) { return code == 3 || code == 8 || code == 9 || (code >= 14 && code <= 20); }
bool action_needs_input_form(int32_t code) { return code >= 10 && code <= 13; }

}  // namespace

// Takes over the context, which may be null; Begin then makes one from the instance. The form name
// is settled here and stays Default_dataForm in that case.
RZ_HTML_GENERATOR::RZ_HTML_GENERATOR(RZ_HTML_CONTEXT* given) : context(given) {
  template_text = RZ_HTML_GENERATOR::findTemplate(RZ_HTML_TEMPLATE_ID);
  rzTemplateArgsInit(&args, context);
  if (FAILED(CreateStringDictionary(&dictionary))) dictionary = nullptr;
  make_form_name(form_name, sizeof form_name, context && context->object_name ? context->object_name : "Default");
  // A failed allocation is tolerated: the mark methods test the pointer, and no object then counts
  // as marked.
  run_marks = new (std::nothrow) Marks();
}

RZ_HTML_GENERATOR::~RZ_HTML_GENERATOR() {
  if (context) {
    // The contents go first, then the block itself, so a context handed to a generator must come
    // from calloc or malloc, and the caller must not free it again.
    rzHtmlContextFree(context);
    free(context);
  }
  if (dictionary) dictionary->lpVtbl->Release(dictionary);
  delete marks_of(run_marks);
  rzHtmlFillRelease(this);
}

int RZ_HTML_GENERATOR::runMarked(const RZ_OBJECT* object) const {
  return run_marks && marks_of(run_marks)->count(object) ? 1 : 0;
}

void RZ_HTML_GENERATOR::setRunMark(const RZ_OBJECT* object) {
  if (run_marks) marks_of(run_marks)->insert(object);
}

void RZ_HTML_GENERATOR::clearRunMarks() {
  if (run_marks) marks_of(run_marks)->clear();
}

void RZ_HTML_GENERATOR::Begin(RZ_INSTANCE* in) {
  instance = in;
  if (context) return;
  auto* made = static_cast<RZ_HTML_CONTEXT*>(calloc(1, sizeof(RZ_HTML_CONTEXT)));
  if (made && rzHtmlContextInit(made, in)) {
    context = made;
    // The arguments were initialised with a null context and have to be pointed at the new one
    // before a section is expanded.
    rzTemplateArgsSetContext(&args, context);
  } else {
    free(made);
  }
}

// Gives the rows as a half-open range and keeps a copy in first_row and last_row. Paging of a
// client-side control comes first, then the start row of an input form, then all rows. A page size
// of 0 means no paging, and an end row of -1 means up to the last row.
void RZ_HTML_GENERATOR::GetRowRange(int32_t* first, int32_t* last, int32_t* rowsPerBand) {
  const int32_t rows = instance->row_store ? instance->row_store->primaryCount : 0;
  const int32_t per_band = instance->rows_per_detail > 0 ? instance->rows_per_detail : 1;
  *rowsPerBand = per_band;
  if (context->htmlrz && context->page_size != 0) {
    *first = context->page_first_row;
    // Computed in 64 bits so that a large page size cannot overflow, then cut to the row count:
    // first row 30, 2 rows a band and page size 10 give 50, which becomes 45 when there are 45
    // rows.
    const int64_t end = static_cast<int64_t>(*first) + static_cast<int64_t>(per_band) * context->page_size;
    *last = end < rows ? static_cast<int32_t>(end) : rows;
  } else if (context->input_form && context->start_row != -1) {
    *first = context->start_row;
    *last = context->end_row != -1 ? context->end_row : rows;
  } else {
    *first = 0;
    *last = rows;
  }
  first_row = *first, last_row = *last;
}

// Opens what Finish closes, under the same conditions: a plain page has a form only when an action
// is given, a client-side control has its named form in any case.
void RZ_HTML_GENERATOR::Prepare() {
  clearRunMarks();
  if (!context->htmlrz) {
    if (context->action) rzHtmlTagFORM(writer(), "", "POST", context->action, nullptr);
    return;
  }
  // No row has begun yet, so the control script must not see the row left by an earlier run.
  current_row = -1;
  if (context->generate_script) writeControlScript();
  rzHtmlTagFORM(writer(), form_name, "", "", nullptr);
}

void RZ_HTML_GENERATOR::BeginRow(int32_t row, int final) {
  const RZ_ROW_STORE* store = instance->row_store;
  // An empty store still gets a call for row 0, which is not a data row, so -1 stands for no
  // current row.
  current_row = (row == 0 && (!store || store->primaryCount == 0)) ? -1 : row;
  final_flag = final;
  if (!context->htmlrz || !context->input_form || final || !store) return;
  RZ_HTML_BUFFER script{};
  // The script is built apart from the page, so that its text can be placed whole between the tags
  // written below.
  writeRowCreation(&script, instance->row_store, row, store->primaryRows);
  RZ_HTML_WRITER* w = writer();
  // Between a table's rows a SPAN has no place (the parser would move it
  // out of the table); a script element has.
  const bool span = context->positioned != 0;
  if (span) rzHtmlTagSPAN(w, nullptr, nullptr, nullptr);
  rzHtmlTagSCRIPT(w, "JavaScript", nullptr);
  rzHtmlWriteRaw(w, script.text);
  rzHtmlTagSCRIPTEnd(w);
  if (span) rzHtmlTagSPANEnd(w);
  rzHtmlBufferFree(&script);
}

void RZ_HTML_GENERATOR::EndRow(int32_t, int) {}

void RZ_HTML_GENERATOR::Unused() {}

void RZ_HTML_GENERATOR::regionEvents(RZ_HTML_BUFFER* buffer, RZ_BAND*) {
  if (!context->generate_script) return;
  // Clears what the last object left in the shared arguments. For row 0 the click handler then
  // carries 0, -1 and 'rowscriber'.
  rzTemplateArgsReset(&args, current_row, -1, "rowscriber");
  rzHtmlExpandSection(writer(), template_text, "RegionEvents", &args, buffer);
}

void RZ_HTML_GENERATOR::GenerateBand(RZ_BAND* band, int32_t row, int once) {
  // The caller owns the renderer; a null one means that nothing is written for this band.
  RZ_BAND_RENDERER* renderer = CreateBandGenerator(band);
  if (!renderer) return;
  renderer->Generate(row, once, 0x7fffffff);
  delete renderer;
}

void RZ_HTML_GENERATOR::Finish(void* out) {
  RZ_HTML_WRITER* w = writer();
  if (context->htmlrz) {
    rzHtmlTagFORMEnd(w);
    // The completion script follows the form's end tag, just as the control script precedes its
    // start tag.
    if (context->generate_script) writeControlCompletion();
  } else if (context->action) {
    rzHtmlTagFORMEnd(w);
  }
  if (out) rzHtmlCopyOut(w, static_cast<RZ_HTML_BUFFER*>(out));
}

// Decides by kind, then by button action, then by the visible expression. The expression is
// evaluated for the instance's current row, so the answer can differ from row to row and must not
// be kept.
int RZ_HTML_GENERATOR::isRendered(RZ_OBJECT* object) {
  switch (object->kind) {
    case RZ_OBJ_ELLIPSE: case RZ_OBJ_LINE: case RZ_OBJ_RECTANGLE: case RZ_OBJ_ROUNDRECTANGLE:
    case RZ_OBJ_TABLEBLOB: case RZ_OBJ_GRAPH: case RZ_OBJ_CROSSTAB: case RZ_OBJ_REPORT: case RZ_OBJ_OLE:
    case RZ_OBJ_GROUPBOX:
      return 0;
    case RZ_OBJ_BUTTON: {
      const auto* button = reinterpret_cast<const RZ_BUTTON_OBJ*>(object);
      // A button without an action expression counts as code 0, which is written on any page.
      const int32_t code = button->action ? rzEvalAttrLong(instance, button->action) : 0;
      if (action_never_written(code)) return 0;
      if (action_needs_input_form(code) && !context->input_form) return 0;
      break;
    }
    default: break;
  }
  return object->visible ? (rzEvalAttrLong(instance, object->visible) != 0 ? 1 : 0) : 1;
}

void RZ_HTML_GENERATOR::renderObject(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  if (isRendered(object)) renderObjectBody(object, item, text);
}

const char* RZ_HTML_GENERATOR::findTemplate(int32_t id) { return rzHtmlFindTemplate(id); }
