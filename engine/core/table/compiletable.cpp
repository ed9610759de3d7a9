// The table entry: table(column=(...) ... retrieve="..." ...). Reads the
// attribute list, then builds the row store with its column descriptors,
// the parse context of the rest of the compile, the key list, the method
// descriptors and the data source.
#include <string.h>

#include "core/api/rzexpr.h"
#include "core/api/rztable.h"
#include "rzkeyword_tables.h"
#include "table_local.h"

using namespace rztable;

namespace {

// Methods in the order of the store's method record.
constexpr int kMethods = 3;

// What the attribute list gives.
struct TableEntry {
  RZ_COLUMN** columns; // compile sub-pool
  int32_t count;
  RZ_ARG_DEF_LIST* arguments;
  RZ_CROSSTAB_DATA* crosstab;
  uint16_t storage;
  char* filter;
  char* procedure;
  char* retrieve;
  char* language;
  char* unbound;
  char* sort;
  char* sort_sequence;
  char* update_table;
  int32_t update_where;
  bool as_needed, key_in_place;
  char* method_name[kMethods];
  RZ_METHOD_ARG_LIST* method_args[kMethods];
  uint16_t method_type[kMethods];
};

bool add_column(RZ_COMPILE_STATE* cs, TableEntry* e, RZ_COLUMN* column) {
  uint32_t size = (e->count + 1u) * sizeof(RZ_COLUMN*);
  RZ_COLUMN** grown = static_cast<RZ_COLUMN**>(kvstg_realc(cs->pool, e->columns, size, cs->sub));
  if (!grown) return false;
  e->columns = grown;
  e->columns[e->count++] = column;
  return true;
}

bool read_yes_no(RZ_COMPILE_STATE* cs, bool* value) {
  uint16_t error = 0;
  *value = rzCompileYesNo(cs, &error) != 0;
  return !error;
}

// A value looked up in a word table: its id into *value.
bool read_word(RZ_COMPILE_STATE* cs, const RZ_KEYWORD* table, uint32_t count, uint16_t* value) {
  int id = word_id(cs, table, count);
  if (id < 0) return false;
  *value = static_cast<uint16_t>(id);
  return true;
}

// crosstabdata, crosstabdata(n): the index, then "=" and the text.
bool read_crosstab(RZ_COMPILE_STATE* cs, TableEntry* e) {
  int32_t index = 0;
  if (take(cs, SH_TOKEN_LPAREN)) {
    uint16_t error = 0;
    rzCompileInteger(cs, &index, &error);
    if (error || !take(cs, SH_TOKEN_RPAREN)) return false;
  }
  if (!rzCompileEquals(cs)) return false;
  RZ_CROSSTAB_DATA* data = rzCompileCrosstabData(cs, index, e->crosstab);
  if (!data) return false;
  e->crosstab = data;
  return true;
}

// The value of one attribute behind its "=".
bool read_value(RZ_COMPILE_STATE* cs, TableEntry* e, int id) {
  int m = (id - RZ_KW_TABLE_DELETE_METHOD) / 3; /* delete, insert, update */
  switch (id) {
    case RZ_KW_TABLE_ARGUMENTS:
      e->arguments = rzCompileArguments(cs);
      return e->arguments != nullptr;
    case RZ_KW_TABLE_COLUMN: {
      RZ_COLUMN* column = rzCompileTableColumn(cs, 0);
      return column && add_column(cs, e, column);
    }
    case RZ_KW_TABLE_DATA: {
      char* ignored = rzCompileString(cs);
      kvstg_fee(cs->pool, ignored);
      return ignored != nullptr;
    }
    case RZ_KW_TABLE_DATA_STORAGE: return read_word(cs, rzStorageKeywords, rzStorageKeywordsCount, &e->storage);
    case RZ_KW_TABLE_FILTER: return read_text(cs, &e->filter);
    case RZ_KW_TABLE_PROCEDURE: return read_text(cs, &e->procedure);
    case RZ_KW_TABLE_DELETE_METHOD:
    case RZ_KW_TABLE_INSERT_METHOD:
    case RZ_KW_TABLE_UPDATE_METHOD: return read_text(cs, &e->method_name[m]);
    case RZ_KW_TABLE_DELETE_METHOD_ARGUMENTS:
    case RZ_KW_TABLE_INSERT_METHOD_ARGUMENTS:
    case RZ_KW_TABLE_UPDATE_METHOD_ARGUMENTS:
      e->method_args[m] = rzCompileProcedureArgs(cs);
      return e->method_args[m] != nullptr;
    case RZ_KW_TABLE_DELETE_METHOD_TYPE:
    case RZ_KW_TABLE_INSERT_METHOD_TYPE:
    case RZ_KW_TABLE_UPDATE_METHOD_TYPE:
      return read_word(cs, rzMethodTypeKeywords, rzMethodTypeKeywordsCount, &e->method_type[m]);
    case RZ_KW_TABLE_RETRIEVE: return read_text(cs, &e->retrieve);
    case RZ_KW_TABLE_LANGUAGE: return read_text(cs, &e->language);
    case RZ_KW_TABLE_UNBOUND: return read_text(cs, &e->unbound);
    case RZ_KW_TABLE_RETRIEVE_ASNEEDED: return read_yes_no(cs, &e->as_needed);
    case RZ_KW_TABLE_SORT: return read_text(cs, &e->sort);
    case RZ_KW_TABLE_SORT_SEQUENCE: return read_text(cs, &e->sort_sequence);
    case RZ_KW_TABLE_UPDATE: return read_text(cs, &e->update_table);
    case RZ_KW_TABLE_UPDATEWHERE: {
      uint16_t error = 0;
      rzCompileInteger(cs, &e->update_where, &error);
      return !error && e->update_where >= 0 && e->update_where <= 2;
    }
    case RZ_KW_TABLE_UPDATEKEYINPLACE: return read_yes_no(cs, &e->key_in_place);
    case RZ_KW_TABLE_WORKCOLUMN: {
      // Read and kept with the columns, then refused.
      RZ_COLUMN* column = rzCompileTableColumn(cs, 0);
      if (column) add_column(cs, e, column);
      return false;
    }
    default: return false;
  }
}

// The attribute list up to the first token that is no word.
bool read_attributes(RZ_COMPILE_STATE* cs, TableEntry* e) {
  for (;;) {
    int id = word_id(cs, rzTableKeywords, rzTableKeywordsCount);
    if (id == kNoWord) return true;
    if (id < 0) return false;
    if (id == RZ_KW_TABLE_CROSSTABDATA) {
      if (!read_crosstab(cs, e)) return false;
      continue;
    }
    if (!rzCompileEquals(cs) || !read_value(cs, e, id)) return false;
  }
}

// The parse context of the compile, over the store's columns.
RZ_PARSE_CONTEXT* make_parse_context(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store) {
  RZ_PARSE_CONTEXT* pc = static_cast<RZ_PARSE_CONTEXT*>(pool_zalloc(cs, sizeof(RZ_PARSE_CONTEXT)));
  if (!pc) return nullptr;
  RZ_INSTANCE* instance = cs->instance;
  pc->pool = cs->pool;
  pc->sub = instance->sub;
  pc->runtime_context = instance->runtime_context;
  pc->object_hash = instance->name_hash;
  pc->arguments = store->argDefs;
  if (!fill_parse_columns(cs, pc, store)) return nullptr;
  cs->parse_context = pc;
  instance->parse_context = pc;
  return pc;
}

// The numbers of the columns with the key flag, or null when none has it.
bool make_key_list(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store) {
  uint16_t keys = 0;
  for (int16_t c = 1; c < store->cellCount; ++c)
    if (!store->column[c].compute.text && (store->column[c].flags & RZ_COL_KEY)) ++keys;
  if (!keys) return true;
  RZ_KEY_COLUMNS* list =
      static_cast<RZ_KEY_COLUMNS*>(pool_zalloc(cs, sizeof(RZ_KEY_COLUMNS) + keys * sizeof(uint16_t)));
  if (!list) return false;
  for (int16_t c = 1; c < store->cellCount; ++c)
    if (!store->column[c].compute.text && (store->column[c].flags & RZ_COL_KEY))
      list->column[list->count++] = static_cast<uint16_t>(c);
  store->keyColumns = list;
  return true;
}

// The validation rule and message of each column as statements.
bool compile_validations(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store) {
  for (int16_t c = 1; c < store->cellCount; ++c) {
    RZ_COLUMN* column = &store->column[c];
    if (char* text = column->validation.text) {
      column->validation.statement = compile_text(cs, RZX_STMT_BOOL, text);
      kvstg_fee(cs->pool, text);
      if (!column->validation.statement) return false;
    }
    if (char* text = column->validationMsg.text) {
      bool empty = *text == 0;
      column->validationMsg.statement = empty ? nullptr : compile_text(cs, RZX_STMT_STR, text);
      kvstg_fee(cs->pool, text);
      if (!empty && !column->validationMsg.statement) return false;
    }
  }
  return true;
}

// The method record with a descriptor for each method that has a name.
bool make_methods(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store, TableEntry* e) {
  if (!e->method_name[0] && !e->method_name[1] && !e->method_name[2]) return true;
  RZ_METHODS* methods = static_cast<RZ_METHODS*>(pool_zalloc(cs, sizeof(RZ_METHODS)));
  if (!methods) return false;
  RZ_METHOD** slots[kMethods] = {&methods->deleteMethod, &methods->insertMethod, &methods->updateMethod};
  for (int m = 0; m < kMethods; ++m) {
    if (!e->method_name[m]) continue;
    RZ_METHOD* method = static_cast<RZ_METHOD*>(pool_zalloc(cs, sizeof(RZ_METHOD)));
    if (!method) return false;
    method->type = e->method_type[m];
    method->name = e->method_name[m];
    method->arguments = e->method_args[m];
    rzResolveArgColumns(store, method->arguments);
    *slots[m] = method;
  }
  store->methods = methods;
  return true;
}

// The select statement or procedure with its argument references.
bool set_source(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store, TableEntry* e) {
  char* text = e->retrieve ? e->retrieve : e->procedure;
  if (text) {
    store->select = rzCollectRetrieveArgRefs(cs, store, text);
    if (!store->select) return false;
    store->sourceKind = e->retrieve ? RZ_SOURCE_SELECT : RZ_SOURCE_PROCEDURE;
  } else if (e->unbound) {
    store->sourceKind = RZ_SOURCE_UNBOUND;
  }
  kvstg_fee(cs->pool, e->retrieve);
  kvstg_fee(cs->pool, e->procedure);
  kvstg_fee(cs->pool, e->unbound);
  return true;
}

// The sort keys: the text as one unresolved key, which the finishing pass
// parses into sort keys once every name of the object is known.
// The key is no attribute value waiting on the deferred list: compiled
// there as a text it would become a constant and never be parsed.
bool set_sort(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store, const char* text) {
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  if (!pc) return false;
  pc->text = text;
  RZ_STATEMENT* key = rzMakeDefaultStatement(pc, RZX_STMT_STR);
  if (!key) return false;
  key->flags |= RZ_STMTF_UNRESOLVED;
  RZ_SORT_KEYS* keys = static_cast<RZ_SORT_KEYS*>(pool_zalloc(cs, sizeof(RZ_SORT_KEYS)));
  if (!keys) return false;
  keys->count = 1;
  keys->keys[0].statement = key;
  keys->keys[0].descending = 0;
  store->sortKeys = keys;
  return true;
}

// The store from the entry's columns and attributes; false when it fails.
bool build_store(RZ_COMPILE_STATE* cs, TableEntry* e) {
  if (e->count > RZ_MAX_COLUMNS) return false;
  RZ_INSTANCE* instance = cs->instance;
  RZ_ROW_STORE* store = rzRowStoreMake(cs->pool, instance->sub, e->count);
  if (!store) return false;
  store->updateTable = e->update_table;
  store->crosstabData = e->crosstab;
  store->argDefs = e->arguments;
  for (int32_t i = 0; i < e->count; ++i) {
    RZ_COLUMN* column = e->columns[i];
    if (column->compute.text)
      ++store->computedColumns;
    else if (column->type == RZ_TYPE_BLOB || column->type == RZ_TYPE_OLE)
      ++store->blobColumns;
    column->number = i + 1;
    rzRowStoreSetColumn(store, static_cast<int16_t>(i + 1), column);
    kvstg_fee(cs->pool, column);
  }
  kvstg_fee(cs->pool, e->columns);
  e->columns = nullptr;
  e->count = 0;
  if (!make_parse_context(cs, store)) return false;
  instance->row_store = store;
  if (!make_key_list(cs, store) || !compile_validations(cs, store) || !make_methods(cs, store, e)) return false;
  if (e->key_in_place) store->flags |= RZ_STORE_UPDATE_KEY_IN_PLACE;
  if (e->as_needed) store->flags |= RZ_STORE_RETRIEVE_AS_NEEDED;
  store->updateWhere = static_cast<uint16_t>(e->update_where);
  store->storageMode = e->storage;
  store->language = e->language;
  if (!set_source(cs, store, e)) return false;
  if (e->sort) {
    bool ok = set_sort(cs, store, e->sort);
    kvstg_fee(cs->pool, e->sort);
    if (!ok) return false;
  }
  if (e->filter) {
    store->filter = rzCompileFilter(cs, e->filter);
    kvstg_fee(cs->pool, e->filter);
    if (!store->filter) return false;
  }
  store->sortSequence = e->sort_sequence;
  return rzCheckRetrieveArgs(cs, store) != 0;
}

}  // namespace

extern "C" uint16_t rzCompileTable(RZ_COMPILE_STATE* cs) {
  TableEntry entry{};
  bool ok = read_attributes(cs, &entry) && build_store(cs, &entry);
  // A failed entry fails the compile, which ends the pool with everything
  // read; the column list lives in the compile sub-pool.
  kvstg_fee(cs->pool, entry.columns);
  return ok ? 0 : 1;
}
