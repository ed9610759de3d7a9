// The definitions of a report's child controls in its file: under "rzstg"
// one pair of streams "source_<n>" and "object_<n>" per definition (each
// written once, however many children use it), and the "rzlookup" stream
// that maps the definitions' names to their numbers. rzLoadRZ rebuilds a
// child definition by name from them.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdescribe.h"
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "core/api/rzcompile.h"
#include "kvrzentries.h"
#include "kvstgfile.h"
#include "persist/api/rzdatastream.h"
#include "persist/api/rzelements.h"
#include "persist/api/rzreportfile.h"
#include "present/api/rzpresent.h"
#include "reportfile_local.h"
#include "rows/api/rzrowstore.h"

using namespace rzstg;

namespace {

// Walks a report's drop-down columns and nested reports recursively, writing each newly met name's
// definition through write_child and recording the name and its number in a hash. save_def and
// save_defs call each other for children of children, sharing one SaveContext, and save_lookup
// then writes the hash to its stream. Reading goes the other way: rzLoadRZ searches the lookup,
// which it has rzLoadLookup build if the store holds none, and passes the number found to
// load_definition.
constexpr LONG kLookupBuckets = 503;
constexpr char kSyntaxRequest[] = "rowscriber.syntax";

// The key points into the entry itself, so an entry must stay allocated as long as the hash holds
// it.
void* KVAPI entry_key(void* item) { return static_cast<RZ_LOOKUP_ENTRY*>(item)->name; }

SH_HASH* new_lookup(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  return shhash_new(kLookupBuckets, entry_key, 1, SHHASH_KEY_TEXT, pool, sub);
}

struct SaveContext {
  IStorage* olestg;
  IStorage* rzstg;
  SH_HASH* names;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  // Row of the instance now being walked; nested walks overwrite it, so save_def puts it back.
  int32_t parent_row;
  // Last number given out. It starts at 0 and is raised before use, so the first definition is 1
  // ("source_1", "object_1").
  uint16_t last;
  // Once set it stays set: the walk goes on, but the save as a whole returns -8.
  bool failed;
};

void save_defs(RZ_INSTANCE* in, SaveContext* ctx);

// Writes the child's definition under a new number: false when it cannot
// be written whole.
bool write_child(RZ_INSTANCE* child, uint16_t number, SaveContext* ctx) {
  char* syntax = rzDescribeRun(child, kSyntaxRequest);
  if (!syntax) return false;
  char errors[RZ_COMPILE_ERROR_SIZE] = "";
  // The image is taken from a fresh compile of the syntax rather than from the child, so
  // "source_<n>" and "object_<n>" describe the same definition.
  RZ_INSTANCE* copy = rzCompile(syntax, errors, child->runtime_context, 0);
  bool written = copy && rzrf::write_definition(ctx->rzstg, syntax, copy, number, "rzSaveRZ", true) == 1;
  // The child holds the data of its OLE objects; a copy compiled from
  // the syntax has none.
  if (written && rzHasOleObjects(child)) {
    // The number keeps children's OLE streams apart: object 4 of definition 2 goes to "ole_4_2".
    RZ_OLE_STG_REF ref = {ctx->olestg, number};
    rzForEachObject(child, &ref, rzSaveOleObject, RZ_OBJ_OLE);
  }
  if (copy) rzFree(copy);
  kvstg_fee(child->pool, syntax);
  return written;
}

// The definition of one child control, once per name, then the child's
// own children.
int save_def(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  auto* ctx = static_cast<SaveContext*>(argument);
  const char* name = nullptr;
  RZ_INSTANCE* child = nullptr;
  RZ_REPORT_OBJ* report = nullptr;
  if (object->kind == RZ_OBJ_REPORT) {
    report = reinterpret_cast<RZ_REPORT_OBJ*>(object);
    name = report->data_object;
    // Report numbers count from 1 and the switch takes an index from 0, so report 1 is passed as
    // 0.
    child = rzNestedSwitchTo(in, report->report_number - 1, ctx->parent_row, object->band, object);
  } else if (object->kind == RZ_OBJ_COLUMN) {
    const auto* column = reinterpret_cast<const RZ_COLUMN_OBJ*>(object);
    // Returning 0 lets the walk go on to the next object.
    if ((column->edit_style & RZ_STYLE_CODE_MASK) != RZ_STYLE_DDRZ || !column->style_record) return 0;
    name = static_cast<const RZ_DDRZ*>(column->style_record)->name;
    HWND window = nullptr;
    child = rzDropDownChild(in, object, &window);
  }
  if (!child) return 0;
  // A child with an empty or already saved name is not written, but its own children are still
  // walked below.
  if (name && *name && !shhash_search_unique(ctx->names, name)) {
    auto* entry = static_cast<RZ_LOOKUP_ENTRY*>(kvstg_alc(ctx->pool, sizeof(RZ_LOOKUP_ENTRY), ctx->sub));
    // A name the lookup entry cannot hold whole would load another
    // definition, or none: the save fails.
    if (!entry || strlen(name) > RZ_LOOKUP_NAME_MAX) {
      ctx->failed = true;
    } else {
      // The record goes to the file whole, so the bytes after the name's NUL are zeroed first.
      memset(entry, 0, sizeof *entry);
      strcpy(entry->name, name);
      entry->number = ++ctx->last;
      if (shhash_insert(ctx->names, entry) != SHHASH_INSERTED || !write_child(child, entry->number, ctx))
        ctx->failed = true;
    }
  }
  // The nested walk leaves its own last row in the context. Without the restore, the next report
  // in this row would be switched to with the wrong row, and rzNestedLeave needs the same row that
  // was entered.
  const int32_t row = ctx->parent_row;
  save_defs(child, ctx);
  ctx->parent_row = row;
  if (report) rzNestedLeave(child, row);
  return 0;
}

void save_defs(RZ_INSTANCE* in, SaveContext* ctx) {
  ctx->parent_row = 0;
  rzForEachObject(in, ctx, save_def, RZ_OBJ_COLUMN);
  const RZ_ROW_STORE* s = in->row_store;
  // Columns are visited once, nested reports once for each primary row; with no row store or no
  // rows, no nested report is reached.
  for (int32_t r = 0; s && r < s->primaryCount; ++r) {
    ctx->parent_row = r;
    rzForEachObject(in, ctx, save_def, RZ_OBJ_REPORT);
  }
}

// The entries in the hash's order after their count; nothing for none.
bool save_lookup(IStream* stream, SH_HASH* names) {
  // The stream then stays empty, and rzLoadLookup returns null for it because no count can be
  // read.
  if (names->count == 0) return true;
  Buffered out(stream, true);
  out.put_u32(names->count);
  for (void* e = shhash_get_first(names); e; e = shhash_get_next(names)) out.write(e, sizeof(RZ_LOOKUP_ENTRY));
  return out.flush();
}

}  // namespace

extern "C" int16_t rzSaveChildDefinitions(RZ_INSTANCE* in, IStorage* root, IStorage* olestg) {
  SaveContext ctx = {};
  ctx.olestg = olestg;
  ctx.pool = in->pool;
  ctx.sub = kvstg_new_pool(in->pool);
  if (!ctx.sub) return -8;
  kvstg_set_pool_name(in->pool, ctx.sub, "rzSaveObjects");
  int16_t result = -8;
  ctx.rzstg = create_storage(root, "rzstg");
  // Each step runs only if the one before it succeeded, so nothing is walked until the storage,
  // the hash and the lookup stream all exist.
  ctx.names = ctx.rzstg ? new_lookup(ctx.pool, ctx.sub) : nullptr;
  IStream* lookup = ctx.names ? create_stream(ctx.rzstg, "rzlookup") : nullptr;
  if (lookup) {
    save_defs(in, &ctx);
    if (save_lookup(lookup, ctx.names) && !ctx.failed) result = 0;
  }
  release(lookup);
  release(ctx.rzstg);
  if (ctx.names) shhash_delete(ctx.names);
  // The hash and its entries come from this sub-pool, so it is freed last.
  kvstg_free_pool(in->pool, ctx.sub);
  return result;
}

extern "C" KVEXPORT int16_t KVAPI rzSaveObjects(const WCHAR* file, HWND window) {
  RZ_INSTANCE* in = window ? rzInstanceFromWindow(window) : nullptr;
  if (!file || !in) return -5;
  IStorage *root, *ole;
  // The file must already exist and hold "olestg", as one made by rzSaveFile does. On failure both
  // pointers come back null, and the releases below still run.
  int16_t result = rzrf::open_ole_storage(file, kOpenUpdate, kOpenUpdate, &root, &ole);
  if (result == 0) result = rzSaveChildDefinitions(in, root, ole);
  release(ole);
  release(root);
  return result;
}

extern "C" SH_HASH* rzLoadLookup(IStream* stream, RZ_INSTANCE* in) {
  DWORD length = 0;
  if (!stream_length(stream, &length)) return nullptr;
  Buffered source(stream, false);
  uint32_t count = 0;
  // Reading the count first proves that at least 4 bytes exist, so length - 4 cannot wrap. The
  // division bounds the count: a stream of 4 bytes plus two entries admits at most 2.
  if (!source.u32(&count) || count == 0 || count > (length - 4) / sizeof(RZ_LOOKUP_ENTRY)) return nullptr;
  SH_HASH* hash = new_lookup(in->pool, in->sub);
  if (!hash) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    RZ_LOOKUP_ENTRY read;
    auto* entry = static_cast<RZ_LOOKUP_ENTRY*>(kvstg_alc(in->pool, sizeof(RZ_LOOKUP_ENTRY), in->sub));
    // The NUL check keeps the strcpy below within the name. Number 0 is never given out by the
    // save, and RZ_TOP_DEFINITION would name the report's own "source" and "object".
    const bool sound = source.read(&read, sizeof read) && memchr(read.name, 0, sizeof read.name) && read.number != 0 &&
                       read.number != RZ_TOP_DEFINITION;
    if (!entry || !sound) {
      // One bad record discards the whole lookup; this entry is not in the hash yet, so it is
      // freed separately.
      if (entry) kvstg_fee(in->pool, entry);
      for (void* e = shhash_get_first(hash); e; e = shhash_get_next(hash)) kvstg_fee(in->pool, e);
      shhash_delete(hash);
      return nullptr;
    }
    memset(entry, 0, sizeof *entry);
    strcpy(entry->name, read.name);
    entry->number = read.number;
    // A name met twice keeps its first number.
    if (shhash_insert(hash, entry) != SHHASH_INSERTED) kvstg_fee(in->pool, entry);
  }
  return hash;
}

extern "C" KVEXPORT RZ_INSTANCE* KVAPI rzLoadRZ(RZ_INSTANCE* in, const char* name) {
  RZ_NESTED_DEF_STORE* store = in ? in->report_document : nullptr;
  if (!store || !name || (!store->root && !store->file_name)) return nullptr;
  // With a lookup already loaded, an unknown name is refused without opening the file.
  if (store->lookup && !shhash_search_unique(store->lookup, name)) return nullptr;
  // Remembers whether this call opens the root, so that a root the store already held stays open
  // afterwards; own_children does the same for "rzstg".
  const bool own_root = !store->root;
  if (own_root && (KVStgOpenStorage(store->file_name, nullptr, kOpenFileRead, nullptr, 0, &store->root) != S_OK ||
                   !store->root)) {
    store->root = nullptr;
    return nullptr;
  }
  const bool own_children = !store->rzstg;
  if (own_children) store->rzstg = open_storage(store->root, "rzstg", kOpenRead);
  RZ_INSTANCE* child = nullptr;
  if (store->rzstg && !store->lookup) {
    if (IStream* lookup = open_stream(store->rzstg, "rzlookup", kOpenRead)) {
      // The lookup is allocated from the instance's pool and kept in the store, so it outlives the
      // storages closed below and later calls reuse it.
      store->lookup = rzLoadLookup(lookup, in);
      release(lookup);
    }
  }
  const auto* entry =
      store->lookup ? static_cast<const RZ_LOOKUP_ENTRY*>(shhash_search_unique(store->lookup, name)) : nullptr;
  if (entry) child = rzrf::load_definition(store->rzstg, in->runtime_context, "rzLoadRZ", entry->number);
  // The OLE data is read from "olestg" under the root, so this must come before the root is
  // released.
  if (child) rzLoadOleObjects(child, store->root, entry->number);
  if (own_children) release(store->rzstg);
  if (own_root) release(store->root);
  return child;
}
