// Catalogue edit styles in generated syntax: a described column that names
// an edit style of the connection's catalogue gets that style's edit
// attributes in its column object and its code table in its table entry.
#include <string.h>

#include <string>
#include <vector>

#include "kvdbi.h"
#include "kvdbiattr.h"
#include "syntaxgen_local.h"

namespace {

// Style kind bits of the description's flags, in the order that decides.
constexpr uint32_t kEdit = 0x01, kDdlb = 0x02, kCheck = 0x04, kRadio = 0x08, kDdrz = 0x10, kMask = 0x20;

bool bit(uint32_t flags, int n) { return (flags >> n) & 1u; }

// A text of the description that is there: not null and not empty.
bool given(const char* text) { return text && *text; }

uint32_t kindOf(uint32_t flags) {
  for (uint32_t k : {kEdit, kDdlb, kCheck, kDdrz, kRadio, kMask})
    if (flags & k) return k;
  return 0;
}

// The catalogue's description of the style, in the context's pools; null
// when there is none.
DBI_EDITSTYLE* lookUp(RZ_SYNTAXGEN* ctx, const char* name) {
  auto* t = static_cast<DBI_TRANSACTION*>(ctx->transaction);
  if (!name || !*name || !t) return nullptr;
  DBI_EDITSTYLE_REQUEST request;
  memset(&request, 0, sizeof request);
  request.pool = ctx->pool;
  request.sub = ctx->subpool;
  DBI_EditStyleInfo(t, &request, name);
  return request.style;
}

void release(RZ_SYNTAXGEN* ctx, DBI_EDITSTYLE* s) {
  for (char* text : {s->codetable, s->text12, s->text16, s->text20, s->text24})
    if (text) kvstg_fee(ctx->pool, text);
  kvstg_fee(ctx->pool, s);
}

// The entries of a check box's code table: the first label and up to three
// values. One leading slash is skipped, "//" is a slash, a tab ends a
// label, a single slash or the end ends a value. Pieces are kept whole.
struct CheckEntries {
  std::string label;
  std::vector<std::string> values;
};

CheckEntries readCheckEntries(const char* text) {
  CheckEntries out;
  const char* p = text;
  if (*p == '/') ++p;
  std::string piece;
  bool inLabel = true;
  int entry = 0;
  while (out.values.size() < 3) {
    const char c = *p;
    if (c == '/' && p[1] == '/') {
      piece += '/';
      p += 2;
      continue;
    }
    if (inLabel && c == '\t') {
      if (entry == 0) out.label = piece;
      piece.clear();
      inLabel = false;
      ++p;
      continue;
    }
    if (c == '/' || c == 0) {
      // A piece without a tab is the entry's value.
      out.values.push_back(piece);
      piece.clear();
      inLabel = true;
      ++entry;
      if (!c) break;
      ++p;
      if (!*p) break;
      continue;
    }
    piece += c;
    ++p;
  }
  return out;
}

void quoted(RZ_SYNTAXGEN* ctx, const char* words, const std::string& text) {
  rzSynWriteQuoted(ctx, words, text.c_str());
}

void writeEdit(RZ_SYNTAXGEN* ctx, const DBI_EDITSTYLE* s, uint32_t f, bool q) {
  rzSynAppendf(ctx, "edit.limit=%d ", q ? 0 : s->number65);
  rzSynAppend(ctx, bit(f, 31) ? "edit.case=upper " : bit(f, 30) ? "edit.case=lower " : "edit.case=any ");
  if (given(s->text24)) {
    rzSynAppend(ctx, "edit.format=\"");
    rzSynAppendEscaped(ctx, s->text24);
    rzSynAppend(ctx, " \"");
  }
  if (!s->option) rzSynAppend(ctx, "edit.focusrectangle=no ");
  rzSynAppend(ctx, bit(f, 29) ? "edit.autoselect=yes " : "edit.autoselect=no ");
  if (bit(f, 28) && !q) rzSynAppend(ctx, "edit.password=yes ");
  if (bit(f, 19) && !q) rzSynAppend(ctx, "edit.required=yes ");
  if (bit(f, 20)) rzSynAppend(ctx, "edit.nilisnull=yes ");
  if (bit(f, 27) || q) rzSynAppend(ctx, "edit.autohscroll=yes ");
  if (bit(f, 26)) rzSynAppend(ctx, "edit.autovscroll=yes ");
  if (bit(f, 25)) rzSynAppend(ctx, "edit.hscrollbar=yes ");
  if (bit(f, 24)) rzSynAppend(ctx, "edit.vscrollbar=yes ");
  if (bit(f, 21) && !q) rzSynAppend(ctx, "edit.displayonly=yes ");
  if (bit(f, 23) && !q) rzSynAppend(ctx, "edit.codetable=yes ");
  if (bit(f, 22) && !q) rzSynAppend(ctx, "edit.validatecode=yes ");
}

void writeDdlb(RZ_SYNTAXGEN* ctx, const DBI_EDITSTYLE* s, uint32_t f, bool q) {
  rzSynAppendf(ctx, "ddlb.limit=%d ", q ? 0 : s->number65);
  if (bit(f, 31)) rzSynAppend(ctx, "ddlb.sorted=yes ");
  rzSynAppend(ctx, bit(f, 30) || q ? "ddlb.allowedit=yes " : "ddlb.allowedit=no ");
  rzSynAppend(ctx, bit(f, 25) ? "ddlb.case=upper " : bit(f, 24) ? "ddlb.case=lower " : "ddlb.case=any ");
  if (bit(f, 22) && !q) rzSynAppend(ctx, "ddlb.required=yes ");
  if (bit(f, 23)) rzSynAppend(ctx, "ddlb.nilisnull=yes ");
  if (bit(f, 29) || q) rzSynAppend(ctx, "ddlb.autohscroll=yes ");
  if (bit(f, 28)) rzSynAppend(ctx, "ddlb.vscrollbar=yes ");
  if (bit(f, 27) && !q) rzSynAppend(ctx, "ddlb.showlist=yes ");
  if (bit(f, 26) && !q) rzSynAppend(ctx, "ddlb.useasborder=yes ");
}

void writeCheck(RZ_SYNTAXGEN* ctx, const DBI_EDITSTYLE* s, uint32_t f) {
  if (!s->codetable) {
    rzSynAppend(ctx, "checkbox.text=\" \" checkbox.on=\" \" checkbox.off=\" \" ");
  } else {
    const CheckEntries e = readCheckEntries(s->codetable);
    quoted(ctx, "checkbox.text=\"", e.label);
    static const char* const kWords[] = {"checkbox.on=\"", "checkbox.off=\"", "checkbox.other=\""};
    for (size_t i = 0; i < e.values.size(); ++i) quoted(ctx, kWords[i], e.values[i]);
  }
  if (bit(f, 31)) rzSynAppend(ctx, "checkbox.lefttext=yes ");
  rzSynAppend(ctx, bit(f, 28) ? "checkbox.scale=yes " : "checkbox.scale=no ");
  rzSynAppend(ctx, bit(f, 29) ? "checkbox.3d=yes " : "checkbox.3d=no ");
}

void writeDdrz(RZ_SYNTAXGEN* ctx, const DBI_EDITSTYLE* s, uint32_t f, bool q) {
  rzSynAppendf(ctx, "ddrz.name=%s ", s->text12);
  rzSynAppendf(ctx, "ddrz.displaycolumn=%s ", s->text16);
  rzSynAppendf(ctx, "ddrz.datacolumn=%s ", s->text20);
  rzSynAppendf(ctx, "ddrz.percentwidth=%d ", s->number63);
  rzSynAppendf(ctx, "ddrz.lines=%d ", s->number70);
  rzSynAppendf(ctx, "ddrz.limit=%d ", s->number65);
  rzSynAppend(ctx, bit(f, 31) || q ? "ddrz.allowedit=yes " : "ddrz.allowedit=no ");
  rzSynAppend(ctx, bit(f, 27) ? "ddrz.case=upper " : bit(f, 26) ? "ddrz.case=lower " : "ddrz.case=any ");
  if (bit(f, 22) && !q) rzSynAppend(ctx, "ddrz.required=yes ");
  if (bit(f, 23)) rzSynAppend(ctx, "ddrz.nilisnull=yes ");
  if (bit(f, 30)) rzSynAppend(ctx, "ddrz.autohscroll=yes ");
  if (bit(f, 24)) rzSynAppend(ctx, "ddrz.hsplitscroll=yes ");
  if (bit(f, 25)) rzSynAppend(ctx, "ddrz.hscrollbar=yes ");
  if (bit(f, 29)) rzSynAppend(ctx, "ddrz.vscrollbar=yes ");
  if (bit(f, 28) && !q) rzSynAppend(ctx, "ddrz.showlist=yes ");
  rzSynAppend(ctx, bit(f, 21) && !q ? "ddrz.useasborder=yes " : "ddrz.useasborder=no ");
}

void writeRadio(RZ_SYNTAXGEN* ctx, const DBI_EDITSTYLE* s, uint32_t f, bool q) {
  if (q) {
    rzSynAppend(ctx, "ddlb.limit=0 ddlb.allowedit=yes ddlb.case=any ddlb.autohscroll=yes ddlb.useasborder=no ");
    return;
  }
  rzSynAppendf(ctx, "radiobuttons.columns=%d ", s->number65);
  if (bit(f, 31)) rzSynAppend(ctx, "radiobuttons.lefttext=yes ");
  if (bit(f, 30)) rzSynAppend(ctx, "radiobuttons.3d=yes ");
  rzSynAppend(ctx, bit(f, 29) ? "radiobuttons.scale=yes " : "radiobuttons.scale=no ");
}

void writeMask(RZ_SYNTAXGEN* ctx, const DBI_EDITSTYLE* s, uint32_t f, bool q) {
  if (given(s->text24))
    rzSynWriteQuoted(ctx, "editmask.mask=\"", s->text24);
  else
    rzSynAppend(ctx, "editmask.mask=\" \" ");
  if (!s->option) rzSynAppend(ctx, "editmask.focusrectangle=no ");
  if (bit(f, 30)) rzSynAppend(ctx, "editmask.autoskip=yes ");
  if (bit(f, 29)) rzSynAppend(ctx, "editmask.spin=yes ");
  if (bit(f, 28) && !q) rzSynAppend(ctx, "editmask.readonly=yes ");
  if (bit(f, 27)) rzSynAppend(ctx, "editmask.codetable=yes ");
  if (bit(f, 31) && !q) rzSynAppend(ctx, "editmask.required=yes ");
  if (bit(f, 26)) rzSynAppend(ctx, "editmask.useformat=yes ");
  if (given(s->text16)) rzSynWriteQuoted(ctx, "editmask.spinrange=\"", s->text16);
  if (s->number65) rzSynAppendf(ctx, "editmask.spinincr=%d ", s->number65);
}

// A drop-down object's names go into the syntax unquoted: each must be one
// word of the syntax, or the style cannot be written. The object's name and
// both column names must be there: a drop-down child lacking one does not
// compile.
bool namesWritable(const DBI_EDITSTYLE* s) {
  for (const char* name : {s->text12, s->text16, s->text20})
    if (!given(name) || !rzSynIsSyntaxWord(name)) return false;
  return true;
}

}  // namespace

int rzSynWriteEditStyle(RZ_SYNTAXGEN* ctx, const char* styleName) {
  DBI_EDITSTYLE* s = lookUp(ctx, styleName);
  if (!s) return 0;
  uint32_t f = s->flags;
  const bool q = ctx->query != 0;
  if (kindOf(f) == kDdrz && !namesWritable(s)) {
    release(ctx, s);
    return 0;
  }
  rzSynWriteQuoted(ctx, "edit.name=\"", styleName);
  const auto a = static_cast<unsigned char>(s->letter);
  // A control character or a lead byte makes no accelerator.
  if (a > ' ' && a != 0x7F && !IsDBCSLeadByte(a)) rzSynAppendf(ctx, a == '"' ? "accelerator='%c' " : "accelerator=\"%c\" ", a);
  if (q) {
    const uint32_t kind = kindOf(f);
    if (kind == kEdit && s->codetable)
      f = bit(f, 31) ? 0x2000002u : bit(f, 30) ? 0x1000002u : 2u;
    else if (kind == kMask || kind == kCheck)
      f = s->codetable ? 2u : 1u;
  }
  switch (kindOf(f)) {
    case kEdit: writeEdit(ctx, s, f, q); break;
    case kDdlb: writeDdlb(ctx, s, f, q); break;
    case kCheck: writeCheck(ctx, s, f); break;
    case kDdrz: writeDdrz(ctx, s, f, q); break;
    case kRadio: writeRadio(ctx, s, f, q); break;
    case kMask: writeMask(ctx, s, f, q); break;
    default: break;
  }
  release(ctx, s);
  return 1;
}

int rzSynWriteValues(RZ_SYNTAXGEN* ctx, const char* styleName) {
  DBI_EDITSTYLE* s = lookUp(ctx, styleName);
  if (!s) return 0;
  if (s->codetable && (s->flags & (kEdit | kDdlb | kRadio | kMask))) {
    rzSynAppend(ctx, " values=\"");
    rzSynAppendEscaped(ctx, s->codetable);
    rzSynAppend(ctx, "\"");
  } else if (s->codetable && kindOf(s->flags) == kCheck && ctx->query) {
    rzSynAppend(ctx, " values=\"");
    for (const std::string& v : readCheckEntries(s->codetable).values) {
      rzSynAppendEscaped(ctx, v.c_str());
      rzSynAppendChar(ctx, '/');
    }
    rzSynAppend(ctx, "\"");
  }
  release(ctx, s);
  return 1;
}
