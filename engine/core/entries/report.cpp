// The report(...) entry of a nested report: the nested object's name, its
// criteria and the arguments it is retrieved with, numbered within its
// kind of band; and its writer.
#include <stddef.h>
#include <string.h>

#include <vector>

#include "core/api/rzexpr.h"
#include "entries_local.h"
#include "kvstg.h"
#include "rzkeyword_tables.h"

namespace {

constexpr uint16_t kFlags = offsetof(RZ_OBJECT, flags);

constexpr RZ_ATTR_ROW kRows[] = {
    {RZ_KW_REPORT_NAME, RZ_FORM_NAME, 0, offsetof(RZ_OBJECT, name), 0},
    {RZ_KW_REPORT_POINTER, RZ_FORM_SLOT, RZX_STMT_POINTER, offsetof(RZ_OBJECT, pointer), 0},
    {RZ_KW_REPORT_BAND, RZ_FORM_BAND, 0, 0, 0},
    {RZ_KW_REPORT_TAG, RZ_FORM_SLOT, RZX_STMT_STR, offsetof(RZ_OBJECT, tag), 0},
    {RZ_KW_REPORT_X, RZ_FORM_XSLOT, RZX_STMT_INT, offsetof(RZ_REPORT_OBJ, x), 0},
    {RZ_KW_REPORT_Y, RZ_FORM_YSLOT, RZX_STMT_INT, offsetof(RZ_REPORT_OBJ, y), 0},
    {RZ_KW_REPORT_HEIGHT, RZ_FORM_YSLOT, RZX_STMT_INT, offsetof(RZ_REPORT_OBJ, height), 0},
    {RZ_KW_REPORT_HEIGHT_AUTOSIZE, RZ_FORM_YESNO_FLAG, 0, kFlags, RZ_OBJF_HEIGHT_AUTOSIZE},
    {RZ_KW_REPORT_WIDTH, RZ_FORM_XSLOT, RZX_STMT_INT, offsetof(RZ_REPORT_OBJ, width), 0},
    {RZ_KW_REPORT_VISIBLE, RZ_FORM_SLOT, RZX_STMT_INT, offsetof(RZ_OBJECT, visible), 0},
    {RZ_KW_REPORT_HIDESNAKED, RZ_FORM_INT_FLAG, 0, kFlags, RZ_OBJF_HIDE_SNAKED},
    {RZ_KW_REPORT_SLIDELEFT, RZ_FORM_YESNO_FLAG, 0, kFlags, RZ_OBJF_SLIDE_LEFT},
    {RZ_KW_REPORT_SLIDEUP, RZ_FORM_SLIDEUP, 0, kFlags, 0},
    {RZ_KW_REPORT_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, offsetof(RZ_REPORT_OBJ, border), 0},
    {RZ_KW_REPORT_NEWPAGE, RZ_FORM_YESNO_FLAG, 0, offsetof(RZ_REPORT_OBJ, report_flags), RZ_REPORT_NEW_PAGE},
};

const RZ_OBJECT_KIND_DESC kReport = {RZ_OBJ_REPORT, sizeof(RZ_REPORT_OBJ), rzReportKeywords, rzReportKeywordsCount,
                                     kRows, sizeof kRows / sizeof kRows[0], {RZ_SUB_NONE}, 0, 0, 0, 0, 0, 0};

// The presentation in which trail_footer=no clears the trail-footer flag.
constexpr uint16_t kTrailFooterStyle = 5;

struct ReportRead {
  RZ_REPORT_OBJ* record;
  bool no_trail_footer;
};

uint16_t read_other(RZ_OBJECT_READ* read, uint16_t id, void* context) {
  ReportRead* r = static_cast<ReportRead*>(context);
  RZ_COMPILE_STATE* cs = read->cs;
  uint16_t error = 0;
  switch (id) {
    case RZ_KW_REPORT_CRITERIA: return rzEntryText(cs, &r->record->criteria, false);
    case RZ_KW_REPORT_DATAOBJECT: return rzEntryText(cs, &r->record->data_object, true);
    case RZ_KW_REPORT_NEST_ARGUMENTS:
      r->record->nest_args = rzCompileReportArgs(cs, &error);
      return error;
    case RZ_KW_REPORT_RESIZEABLE:
    case RZ_KW_REPORT_MOVEABLE: {
      // Read and of no effect on a nested report.
      int32_t ignored = 0;
      rzCompileInteger(cs, &ignored, &error);
      return error;
    }
    case RZ_KW_REPORT_TRAIL_FOOTER:
      r->no_trail_footer = rzCompileYesNo(cs, &error) == 0;
      return error;
    default: return 1;
  }
}

bool in_header_list(const RZ_INSTANCE* in, const RZ_BAND* band) {
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b == band) return true;
  return false;
}

// The counter of the band's kind, null for a band of no kind.
uint16_t* report_counter(RZ_COMPILE_STATE* cs, const RZ_BAND* band) {
  const RZ_INSTANCE* in = cs->instance;
  uint16_t* counts = cs->report_counts;
  if (!band) return nullptr;
  if (band == in->detail_band) return &counts[0];
  if (in_header_list(in, band)) return &counts[1];
  if (band == in->footer_band) return &counts[2];
  if (band == in->background_band) return &counts[3];
  if (band == in->foreground_band) return &counts[4];
  if (band == in->summary_band) return &counts[5];
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    if (band == g->header) return &counts[6];
    if (band == g->trailer) return &counts[7];
  }
  return nullptr;
}

}  // namespace

extern "C" const RZ_OBJECT_KIND_DESC* rzReportKindDesc(void) { return &kReport; }

extern "C" RZ_NEST_ARGS* rzCompileReportArgs(RZ_COMPILE_STATE* cs, uint16_t* error) {
  if (!shtokenCheck(cs->tokens, SH_TOKEN_LPAREN)) {
    *error = 1;
    return nullptr;
  }
  if (shtokenCheck(cs->tokens, SH_TOKEN_RPAREN)) return nullptr;
  std::vector<RZ_STATEMENT*> args;
  while (shtokenCheck(cs->tokens, SH_TOKEN_LPAREN)) {
    uint16_t bad = 0;
    RZ_STATEMENT* s = rzCompileValue(cs, &bad, RZX_NOT_BUILTIN);
    if (bad || !shtokenCheck(cs->tokens, SH_TOKEN_RPAREN)) {
      *error = 1;
      return nullptr;
    }
    // A number argument has no constant to fall back on.
    if (s->kind == RZX_STMT_NUM) reinterpret_cast<RZ_STMT_NUM_T*>(s)->constant = RZ_NULL_NUMBER;
    args.push_back(rzStatementIntern(cs, s));
    rzCompileComma(cs);
  }
  if (!shtokenCheck(cs->tokens, SH_TOKEN_RPAREN)) {
    *error = 1;
    return nullptr;
  }
  size_t size = offsetof(RZ_NEST_ARGS, args) + sizeof(RZ_STATEMENT*) * (args.empty() ? 1 : args.size());
  RZ_NEST_ARGS* list = static_cast<RZ_NEST_ARGS*>(kvstg_alc(cs->pool, size, cs->instance->sub));
  if (!list) {
    *error = 1;
    return nullptr;
  }
  memset(list, 0, size);
  list->count = static_cast<uint16_t>(args.size());
  for (size_t i = 0; i < args.size(); ++i) list->args[i] = args[i];
  return list;
}

extern "C" uint16_t rzCompileReport(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) {
  RZ_OBJECT_READ read;
  if (!rzObjectReadBegin(&read, cs, &kReport)) {
    if (place) *place = nullptr;
    return 1;
  }
  ReportRead r = {reinterpret_cast<RZ_REPORT_OBJ*>(read.record), false};
  RZ_REPORT_OBJ* rep = r.record;
  if (rzObjectReadAttrs(&read, read_other, &r) || !rep->x || !rep->y || !rep->height || !rep->width)
    return rzObjectReadFail(&read, place);
  RZ_INSTANCE* in = cs->instance;
  if (!(r.no_trail_footer && in->presentation_style == kTrailFooterStyle)) rep->report_flags |= RZ_REPORT_TRAIL_FOOTER;
  if (uint16_t* count = report_counter(cs, read.band)) rep->report_number = ++*count;
  in->state2 |= RZ_SF2_HAS_NESTED;
  return rzObjectReadEnd(&read, nullptr, rzSlotConstant(rep->x) + rzSlotConstant(rep->width), place);
}

extern "C" void rzFormatNestArguments(RZ_SYNTAX_WRITER* w, const RZ_NEST_ARGS* args) {
  rzWriterAppendChar(w, '(');
  for (uint16_t i = 0; args && i < args->count; ++i) {
    if (i) rzWriterAppendChar(w, ',');
    rzWriterAppend(w, "(\"");
    rzWriterAppendQuoted(w, args->args[i]->source);
    rzWriterAppend(w, "\")");
  }
  rzWriterAppendChar(w, ')');
}

extern "C" void rzWriteReport(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  const RZ_REPORT_OBJ* r = reinterpret_cast<const RZ_REPORT_OBJ*>(object);
  rzWriterAppend(w, "report(");
  rzWriteCommon(w, object);
  rzEntryWriteAttrs(w, {{r->x, "x"}, {r->y, "y"}, {r->height, "height"}, {r->width, "width"}, {r->border, "border"}});
  // The reader's default is yes: a clear flag is written so that it reads
  // back clear.
  rzWriteYesNo(w, "trail_footer", (r->report_flags & RZ_REPORT_TRAIL_FOOTER) != 0);
  if (r->report_flags & RZ_REPORT_NEW_PAGE) rzWriteYesNo(w, "newpage", 1);
  rzWriteTextAttr(w, "criteria", r->criteria);
  rzWriteTextAttr(w, "dataobject", r->data_object);
  if (r->nest_args) {
    rzWriterAppend(w, "nest_arguments=");
    rzFormatNestArguments(w, r->nest_args);
  }
  rzWriteEntryEnd(w);
}
