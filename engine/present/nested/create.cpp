// Creating the child of a report object for a parent row: its record in
// the row's slot, the report object's one child control (loaded from the
// libraries, made a hidden window of its own), the recursion guard, and
// its rows retrieved with the arguments the parent row gives.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "core/api/rztext.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "nested_local.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzimport.h"
#include "rows/api/rzquery.h"
#include "persist/api/rzdatastream.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzretrieveargs.h"

namespace {

using namespace rznested;

constexpr uint16_t kMsgNoCriteria = 37;
constexpr uint16_t kMsgCrosstab = 105;
constexpr uint16_t kMsgRichText = 106;
constexpr uint16_t kMsgRecursion = 107;
constexpr uint16_t kMsgLoadFailed = 108;
constexpr uint16_t kMsgCaption = 144;
// What the top control asks its host when a child has no transaction.
constexpr int16_t kNotifyNeedTransaction = 0x925;
// A hidden, parentless popup that only carries the child instance.
constexpr DWORD kChildStyle = 0x80800040u;
constexpr uint16_t kUnusable = RZ_NESTED_ROW_UNUSABLE | RZ_NESTED_ROW_LOAD_FAILED | RZ_NESTED_ROW_NO_CRITERIA;
// The expected number of definitions a top control nests, for its name
// table's size.
constexpr int32_t kExpectedNames = 16;

void* KVAPI name_key(void* item) { return static_cast<RZ_NESTED_NAME_ENTRY*>(item)->name; }

RZ_NESTED_SLOT_ARRAY* grown(RZ_INSTANCE* in, RZ_NESTED_SLOT_ARRAY* old, uint32_t count) {
  const DWORD size = static_cast<DWORD>(sizeof(RZ_NESTED_SLOT_ARRAY) + count * sizeof(RZ_NESTED_CHILD_RECORD*));
  auto* a = static_cast<RZ_NESTED_SLOT_ARRAY*>(kvstg_alc(in->pool, size, in->sub));
  if (!a) return nullptr;
  memset(a, 0, size);
  a->count = count;
  if (old) {
    memcpy(a->records, old->records, old->count * sizeof(RZ_NESTED_CHILD_RECORD*));
    kvstg_fee(in->pool, old);
  }
  return a;
}

// The record of the report object in the row, made with its slot array
// when missing.
RZ_NESTED_CHILD_RECORD* make_record(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t row) {
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  if (!rzRowBandSlotGet(parent, report->band, row, &slot, 1)) return nullptr;
  const uint32_t index = report_of(report)->report_number;
  if (index < 1) return nullptr;
  if (!slot || slot->count < index) {
    RZ_NESTED_SLOT_ARRAY* bigger = grown(parent, slot, index);
    if (!bigger) return nullptr;
    slot = bigger;
    rzRowBandSlotSet(parent, report->band, row, slot);
  }
  RZ_NESTED_CHILD_RECORD*& rec = slot->records[index - 1];
  if (!rec) {
    rec = static_cast<RZ_NESTED_CHILD_RECORD*>(kvstg_alc(parent->pool, sizeof(RZ_NESTED_CHILD_RECORD), parent->sub));
    if (rec) {
      memset(rec, 0, sizeof *rec);
      rec->page_last = -1;
    }
  }
  return rec;
}

struct EvalRow {
  RZ_INSTANCE* in;
  int32_t saved;
  EvalRow(RZ_INSTANCE* i, int32_t row) : in(i), saved(i->eval_row) { i->eval_row = row; }
  ~EvalRow() { in->eval_row = saved; }
};

// The child's arguments for the parent row (the parent's evaluation
// row), or null when none are declared or they do not fit (message 39).
RZ_RETRIEVE_ARGS* build_args(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report, bool* failed) {
  *failed = false;
  RZ_REPORT_OBJ* r = report_of(report);
  const RZ_ARG_DEF_LIST* declared = child->row_store->argDefs;
  if (!r->nest_args || !declared || declared->count == 0) return nullptr;
  RZ_NEST_ARG_VALUES* v = rzNestArgValues(parent, declared, r->nest_args);
  *failed = v == nullptr;
  // The two records share their layout: a count, then type, list count
  // -1 and value per argument.
  return reinterpret_cast<RZ_RETRIEVE_ARGS*>(v);
}

void free_args(RZ_INSTANCE* parent, RZ_RETRIEVE_ARGS* args) {
  if (!args) return;
  auto* v = reinterpret_cast<RZ_NEST_ARG_VALUES*>(args);
  for (uint16_t i = 0; i < v->count; ++i) kvstg_fee(parent->pool, v->arg[i].value);
  kvstg_fee(parent->pool, v);
}

// The child's rows by retrieval over the given transaction, or the top
// control's active one after asking its host.
void retrieve(RZ_INSTANCE* top, RZ_INSTANCE* child, DBI_TRANSACTION* transaction, RZ_RETRIEVE_ARGS* args,
              RZ_OBJECT* report, int32_t row) {
  // While the top control loads its report document's rows, the child's
  // rows for this parent row come from the document.
  IStorage* stored = top->nested_child ? top->nested_child->data_storage : nullptr;
  if (stored && rzLoadNestedData(stored, child, report_of(report)->report_number, row) == 0) return;
  if (!transaction) {
    rzNotifyHost(top, kNotifyNeedTransaction);
    transaction = top->row_store ? top->row_store->transaction : nullptr;
  }
  if (!transaction) return;
  child->row_store->transaction = transaction;
  rzRetrieveRun(child, 0, args);
  if (rzInstanceIsLive(child) && child->row_store) child->row_store->transaction = nullptr;
}

// The template's rows copied into the child's buffer for another parent
// row: the definition came with rows of its own.
void copy_rows(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report) {
  const RZ_REPORT_OBJ* r = report_of(report);
  RZ_NESTED_CHILD_RECORD* tpl = record_at(parent, r->report_number - 1, r->template_row, report->band);
  if (!tpl || !tpl->primary_rows || tpl->primary_count <= 0) return;
  RZ_ROW_STORE* s = child->row_store;
  const int32_t n = tpl->primary_count;
  auto** rows = static_cast<RZ_ROW**>(kvstg_alc(child->pool, static_cast<DWORD>(n * sizeof(RZ_ROW*)), child->sub));
  if (!rows) return;
  memset(rows, 0, n * sizeof(RZ_ROW*));
  RZ_ROW** from = static_cast<RZ_ROW**>(tpl->primary_rows);
  for (int32_t i = 0; i < n; ++i) {
    rzRowAlloc(s, child->pool, child->sub, rows, i);
    if (rows[i]) rzRowCopy(child, rows, i, child, from, i);
  }
  s->primaryRows = rows;
  s->primaryCount = s->primaryCapacity = n;
}

bool child_declares_args(const RZ_INSTANCE* child) {
  return child->row_store && child->row_store->argDefs && child->row_store->argDefs->count > 0;
}

// The top control's name entry of the definition, or null.
RZ_NESTED_NAME_ENTRY* name_entry(RZ_NESTED_CHILD* top_ctx, const char* name) {
  return top_ctx->names ? static_cast<RZ_NESTED_NAME_ENTRY*>(shhash_search(top_ctx->names, name)) : nullptr;
}

void add_name(RZ_INSTANCE* top, RZ_NESTED_CHILD* top_ctx, const char* name, uint16_t depth,
              RZ_NESTED_CHILD_RECORD* rec, RZ_INSTANCE* child) {
  if (!top_ctx->names)
    top_ctx->names = shhash_new(rzHashSize(kExpectedNames), name_key, 1, SHHASH_KEY_TEXT, top->pool, top->sub);
  if (!top_ctx->names) return;
  auto* e = static_cast<RZ_NESTED_NAME_ENTRY*>(kvstg_alc(top->pool, sizeof(RZ_NESTED_NAME_ENTRY), top->sub));
  if (!e) return;
  memset(e, 0, sizeof *e);
  e->name = kvstg_strdup(top->pool, name, top->sub);
  e->first = rec;
  e->depth = depth;
  e->child = child;
  if (!e->name || shhash_insert(top_ctx->names, e) != SHHASH_INSERTED) {
    kvstg_fee(top->pool, e->name);
    kvstg_fee(top->pool, e);
  }
}

// A new child instance: the definition kept in the report document or
// full state the control came from, else from the libraries of the
// parent, the definition's name as the entry's.
RZ_INSTANCE* load(RZ_INSTANCE* parent, const char* name) {
  RZ_INSTANCE* outer = rzOuterInstance(parent);
  if (RZ_INSTANCE* kept = rzLoadRZ(parent->report_document ? parent : outer, name)) return kept;
  WCHAR wide[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH) <= 0) return nullptr;
  char** list = parent->library_list;
  return list ? rzLoadLibrary(list, parent->library_count, wide, parent->runtime_context) : nullptr;
}

// The new child's window: hidden, parentless, carrying the instance; its
// context names the top control, the parent and the report object.
bool make_child(RZ_INSTANCE* parent, RZ_INSTANCE* top, RZ_INSTANCE* child, RZ_OBJECT* report, int32_t row) {
  child->state2 |= RZ_SF2_NESTED;
  RZ_NESTED_CHILD* ctx = rzNestedContext(child);
  if (!ctx) return false;
  ctx->parent_row = row;
  ctx->outer = top;
  ctx->parent = parent;
  ctx->report = report;
  if (!child->library_list && parent->library_list) {
    child->library_list = parent->library_list;
    child->library_count = parent->library_count;
  }
  return rzCreateWindow("kvrz70", "", kChildStyle, 0, 0, 0, 0, nullptr, nullptr, nullptr, child) != nullptr;
}

int has_report(RZ_INSTANCE*, RZ_OBJECT*, void*) { return 1; }

// A Modify command on the child's window; false when it answers an error.
bool modify(RZ_INSTANCE* child, const char* command) {
  char* error = rzModify(child->window, command);
  if (!error) return true;
  rzStgFree(child->window, error);
  return false;
}

// The report object's criteria put into the new child: query mode on, the
// criteria text imported into its criteria rows, query mode off; its
// retrievals then select by them. False when the child's select cannot
// take criteria or query mode refuses.
bool apply_criteria(RZ_INSTANCE* child, const char* criteria) {
  // The child is bound to no parent row yet: query mode may switch while
  // its context names no top control, and its Modify works on its own rows
  // while it names no parent (a bound child's would enter a parent row's).
  RZ_NESTED_CHILD* ctx = child->nested_child;
  RZ_INSTANCE* const top = ctx->outer;
  RZ_INSTANCE* const parent = ctx->parent;
  ctx->outer = nullptr;
  ctx->parent = nullptr;
  bool applied = rzQueryCanChange(child) && modify(child, "rowscriber.querymode=yes");
  if (applied) {
    RZ_IMPORT_REQUEST request{};
    request.source = const_cast<char*>(criteria);
    request.kind = RZ_IMPORT_TEXT;
    rzImportRun(child, &request);
    applied = modify(child, "rowscriber.querymode=no");
  }
  if (rzInstanceIsLive(child)) {
    child->nested_child->outer = top;
    child->nested_child->parent = parent;
  }
  return applied;
}

}  // namespace

namespace rznested {

bool is_recursive(RZ_INSTANCE* earlier, RZ_INSTANCE* control) {
  for (RZ_INSTANCE* x = earlier; x && is_child(x); x = x->nested_child->parent) {
    if (x == control) return true;
    for (RZ_INSTANCE* a = control; a && is_child(a); a = a->nested_child->parent)
      if (a == x) return true;
  }
  return false;
}

void show_message(RZ_INSTANCE* parent, RZ_OBJECT* report, uint16_t id) {
  if (parent->state2 & RZ_SF2_NO_USER_INTERFACE) return;
  const char* name = report_of(report)->data_object;
  char* caption = rzFormatMessage(parent->pool, parent->sub, kMsgCaption);
  char* text = rzFormatMessage(parent->pool, parent->sub, id, name ? name : "");
  MessageBoxA(nullptr, text ? text : "", parent->message_title ? parent->message_title : caption,
              MB_ICONEXCLAMATION | MB_TASKMODAL);
  kvstg_fee(parent->pool, text);
  kvstg_fee(parent->pool, caption);
}

}  // namespace rznested

extern "C" int rzNestedCreate(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t row, int retrieve_rows, HDC dc) {
  if (!parent || !report || report->kind != RZ_OBJ_REPORT || fetching(parent)) return 0;
  if (primary_count(parent) <= 0 || !parent->row_store->primaryRows || row < 0) return 0;
  RZ_REPORT_OBJ* r = report_of(report);
  if (!r->data_object || !*r->data_object) return 0;
  RZ_INSTANCE* top = top_of(parent);
  RZ_NESTED_CHILD* top_ctx = rzNestedContext(top);
  if (!top_ctx || (top_ctx->flags & RZ_NCX_NO_CREATE)) return 0;
  if (retrieve_rows && (top_ctx->flags & RZ_NCX_CANCELLED)) return 0;
  DBI_TRANSACTION* transaction = retrieve_rows && top->row_store ? top->row_store->transaction : nullptr;

  RZ_NESTED_CHILD_RECORD* rec = make_record(parent, report, row);
  if (!rec) return 0;
  if (rec->head.child) return 1;
  rec->report = report;
  rec->parent_row = row;
  rec->band_kind = band_kind(parent, report->band).code;

  RZ_NESTED_REPORT* entry = report_entry(parent, report, true);
  if (!entry) return 0;
  if (entry->flags & kUnusable) {
    rec->head.state |= entry->flags & kUnusable;
    return 0;
  }
  EvalRow at(parent, row);

  if (entry->child && rzInstanceIsLive(entry->child)) {
    // Another parent row of the report object: its one child, bound to
    // this row with rows of its own.
    RZ_INSTANCE* child = entry->child;
    RZ_NESTED_CHILD* ctx = child->nested_child;
    if (ctx->enter_count > 0) return 0;
    rec->head.child = child;
    ctx->parent_row = row;
    if (retrieve_rows) {
      if (entry->flags & RZ_NESTED_ROW_OWN_DATA) {
        copy_rows(parent, child, report);
        rec->head.state |= RZ_NESTED_ROW_OWN_DATA;
      } else if (!(rec->head.state & RZ_NESTED_ROW_PLACEHOLDER)) {
        bool failed = false;
        RZ_RETRIEVE_ARGS* args = build_args(parent, child, report, &failed);
        if (!failed) retrieve(top, child, transaction, args, report, row);
        free_args(parent, args);
        if (!rzInstanceIsLive(child)) return 0;
      }
    }
    setup(parent, child, report, rec, false, row, dc);
    rzNestedLeave(child, row);
    return 1;
  }

  r->template_row = row;
  const uint16_t depth = static_cast<uint16_t>(rzNestedDepth(parent, 0) + 1);
  RZ_NESTED_NAME_ENTRY* named = name_entry(top_ctx, r->data_object);
  uint16_t message = 0;
  if (named && named->depth < depth && is_recursive(named->child, parent)) {
    top_ctx->flags |= RZ_NCX_NO_CREATE;
    message = kMsgRecursion;
  }
  RZ_INSTANCE* child = message ? nullptr : load(parent, r->data_object);
  if (!message && !child) {
    entry->flags |= RZ_NESTED_ROW_LOAD_FAILED;
    message = kMsgLoadFailed;
  } else if (child && child->presentation_style == RZ_STYLE_RICHTEXT) {
    entry->flags |= RZ_NESTED_ROW_UNUSABLE;
    message = kMsgRichText;
  } else if (child && !make_child(parent, top, child, report, row)) {
    entry->flags |= RZ_NESTED_ROW_LOAD_FAILED;
    message = kMsgLoadFailed;
  }
  if (message) {
    if (child) {
      HWND w = child->window;
      if (w) DestroyWindow(w);
      else rzFree(child);
    }
    rec->head.state |= entry->flags & kUnusable;
    show_message(parent, report, message);
    return 0;
  }
  // The report's criteria select the child's rows; a child that cannot
  // take them stays without rows.
  bool criteria_refused = false;
  if (retrieve_rows && r->criteria && *r->criteria && primary_count(child) == 0 &&
      !apply_criteria(child, r->criteria)) {
    if (!rzInstanceIsLive(child)) return 0;
    rec->head.state |= RZ_NESTED_ROW_NO_CRITERIA;
    entry->flags |= RZ_NESTED_ROW_NO_CRITERIA;
    message = kMsgNoCriteria;
    criteria_refused = true;
  }
  entry->child = child;
  if (!named) add_name(top, top_ctx, r->data_object, depth, rec, child);

  bool created = true;
  if (retrieve_rows && !criteria_refused) {
    if (primary_count(child) > 0) {
      rec->head.state |= RZ_NESTED_ROW_OWN_DATA;
      entry->flags |= RZ_NESTED_ROW_OWN_DATA;
    } else if (r->nest_args && child_declares_args(child) && child->presentation_style == RZ_STYLE_CROSSTAB &&
               parent->presentation_style != RZ_STYLE_COMPOSITE) {
      rec->head.state |= RZ_NESTED_ROW_UNUSABLE;
      entry->flags |= RZ_NESTED_ROW_UNUSABLE;
      message = kMsgCrosstab;
      created = false;
    } else {
      bool failed = false;
      RZ_RETRIEVE_ARGS* args = build_args(parent, child, report, &failed);
      if (!failed) retrieve(top, child, transaction, args, report, row);
      free_args(parent, args);
      if (!rzInstanceIsLive(child)) return 0;
    }
  }
  setup(parent, child, report, rec, created, row, dc);
  if (named == nullptr) {
    RZ_NESTED_NAME_ENTRY* e = name_entry(top_ctx, r->data_object);
    if (e && e->first == rec) e->y_device = rec->y_device;
  }
  if (created && rzForEachObject(child, nullptr, has_report, RZ_OBJ_REPORT)) child->state2 |= RZ_SF2_HAS_NESTED;
  rec->head.child = child;
  rzNestedLeave(child, row);
  if (message) {
    show_message(parent, report, message);
    return 0;
  }
  return 1;
}
