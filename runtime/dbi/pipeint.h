// What the data pipeline's files share: its keyword tables, allocation in
// the pipeline's sub-pool, the failures of a pipeline, and the name pieces
// the syntax and the SQL texts are made of.
#ifndef KV_DBI_PIPEINT_H
#define KV_DBI_PIPEINT_H

#include <string>
#include <vector>

#include "kvdbipipe.h"

namespace dp {

// Message resources of the pipeline.
constexpr unsigned kMsgCannotOpen = 201;
constexpr unsigned kMsgTooManyColumns = 203;

// A name of the syntax and its code.
struct Word {
  int32_t code;
  const char* name;
};
// The column type names, the retrieval-argument type names and the pipeline
// kinds, each ended by a null name.
extern const Word kColumnTypes[];
extern const Word kArgTypes[];
extern const Word kKinds[];
// The code of a name, ignoring case; -1 when the table does not have it.
int32_t code_of(const Word* table, const char* name);
// The first name of a code; null when the table does not have it.
const char* name_of(const Word* table, int32_t code);

// Memory of the pipeline's sub-pool.
void* alloc(DP_PIPE* pipe, DWORD size);  // zero-filled
char* copy(DP_PIPE* pipe, const char* text);  // null stays null
char* copy(DP_PIPE* pipe, const std::string& text);
void drop(DP_PIPE* pipe, void* block);  // null is skipped
char* dropped(DP_PIPE* pipe, void* block);  // drop(), then null for the field
// A table block with room for n columns (and the spare one), zero-filled.
DP_TABLE* new_table(DP_PIPE* pipe, int n);
// The block size of a table of n columns, and whether it stays within the
// limit of one block.
inline DWORD table_size(int n) { return (DWORD)sizeof(DP_TABLE) + 94u * (DWORD)n; }
inline bool table_fits(int n) { return table_size(n) <= DP_MAX_BLOCK; }
// Frees the definition a run read: the blobs, the source and destination
// tables with their bind buffers, the connect texts.
void free_definition(DP_PIPE* pipe);
// Frees the texts a column owns (not its bind buffer) and clears them.
void free_column_texts(DP_PIPE* pipe, DP_COLUMN* c);

// A database failure of the connection: phase 'S' or 'D', the DBMS's code
// as result (the block's error code when the DBMS gave none) and its
// message.
void fail_db(DP_PIPE* pipe, DBI_TRANSACTION* t, BYTE phase);
// The pipeline's failure: result code, phase and a message of the runtime
// library's string table (formatted with the arguments as printf would).
void fail(DP_PIPE* pipe, int32_t result, BYTE phase, unsigned message, ...);
// A message of the runtime library's string table (at most 255 bytes).
std::string message_text(unsigned id);
// The same with a message text of its own (copied; null for none).
void fail_text(DP_PIPE* pipe, int32_t result, BYTE phase, const char* text);
// Forgets the connection's last failure: error code, DBMS code, message.
void clear_error(DBI_TRANSACTION* t);

// The delimiter character of a connection: its alias delimiter, a double
// quote when none is set.
char delimiter(const DBI_TRANSACTION* t);
// A name part as the connection delimits it (request 172); unchanged when the
// driver returns nothing.
std::string delimited(DBI_TRANSACTION* t, const char* part);
// A name part as the syntax writes it: in the delimiter (doubled inside)
// when it holds a point or the delimiter or starts or ends with a blank, so
// that it reads back as one part, whole.
std::string name_part(const char* text, char delim);
// Qualifier, owner and name joined for a statement or the syntax: the
// qualifier and a point when there is one; the owner and a point when it
// differs from the log-in user and the driver does not put owners into names
// itself (request 267 answering 0), or when it equals the log-in user and a
// qualifier is written; then the name. Each part as the connection delimits
// it with delimit, else as the syntax writes it.
std::string table_name(DBI_TRANSACTION* t, const char* qualifier, const char* owner, const char* name, bool delimit);

// The parts of a table name, split at its first two points outside
// delimiters, each part without its delimiters (a doubled delimiter inside
// one stands for itself).
std::vector<std::string> split_name(const char* text, char delim);

// The items of a list in order (the list is a ring), without moving its
// current position; the walk stops when f answers true. Answers that item.
template <typename T, typename F>
T* walk(SH_LIST* list, F f) {
  SH_LIST_NODE* n = list ? list->first : nullptr;
  for (DWORD i = 0, count = list ? list->count : 0; i < count; ++i, n = n->next)
    if (f((T*)n->item)) return (T*)n->item;
  return nullptr;
}

// The width and scale a type text gives a column: "(w)" or "(w,s)" after the
// type name, else the default width of the column's type.
void width_from_type(DP_COLUMN* c);

// The pieces of a run that a repair runs the same way: the caller notified
// (kind and sub-code into the status record, then the callback), the
// thread's messages pumped (a quit message clears the running flag), a
// question request's answer, D committed or rolled back with its next
// transaction started (a failing commit ignored), and the transfer state
// of a run with its masks and the destination's answers, freed with the
// destination block's statement texts.
void run_notify(DP_PIPE* pipe, DWORD kind, DWORD sub);
void run_pump(DP_PIPE* pipe);
DWORD run_ask(DBI_TRANSACTION* t, int code);
void run_commit(DBI_TRANSACTION* d);
void run_roll_back(DBI_TRANSACTION* d);
DP_TRANSFER_STATE* run_state(DP_PIPE* pipe, DBI_TRANSACTION* s, DBI_TRANSACTION* d);
void run_state_free(DP_PIPE* pipe, DP_TRANSFER_STATE* st, DBI_TRANSACTION* d);
// The second connections of a run with blobs where the drivers want them
// (S's cursor state kept over the opening), and their end.
void open_blob_connections(DBI_TRANSACTION* s, DBI_TRANSACTION* d);
void close_blob_connections(DBI_TRANSACTION* s, DBI_TRANSACTION* d);

// A source statement prepared on the connection: a stored-procedure call
// ("execute ..." or a leading result-set number of up to five digits, 1 by
// default) through the procedure road, any other text as a select.
bool is_procedure(const char* text);
void prepare_source(DBI_TRANSACTION* t, const char* text);

}  // namespace dp

// Adjusting a definition to its two databases: names split into their
// parts, types matched against a DBMS type list (side 0 the destination,
// with bare type names; side 1 the source, with widths).
KV_BEGIN_C
int KVAPI DP_Parsetname(DP_PIPE* pipe, DP_TABLE* table, DBI_TRANSACTION* t, const char* name, char delimiter);
int KVAPI DP_Parsecname(DP_PIPE* pipe, DP_COLUMN* column, const char* name, char delimiter);
void KVAPI PDP_Adjustnames(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table);
void KVAPI PDP_AdjustBlobnames(DP_PIPE* pipe, DBI_TRANSACTION* t, SH_LIST* blobs, int side);
void KVAPI PDP_Adjusttypes(DP_PIPE* pipe, SH_LIST* types, DP_TABLE* table, int side);
void KVAPI PDP_AdjustBlobtypes(DP_PIPE* pipe, SH_LIST* types, SH_LIST* blobs, int side, int selector);
// The destination table in the database: whether it exists, its key, its
// creation with key and indexes (0 or a result code of the run).
int KVAPI DP_TableStatus(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table);
void KVAPI DP_getKeyDef(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table, const DP_TABLE* other);
// The source's extended attributes copied into the directory blocks of a
// created table (1 when copied, else 0), and the catalogue inserts of the
// formats, rules and edit styles they name that the destination lacks.
int KVAPI DP_MatchAttributes(DP_PIPE* pipe, SH_LIST* blocks, const char* statement, DP_ARGS* args);
void KVAPI DP_CatalogueInserts(DP_PIPE* pipe, DBI_TRANSACTION* dest, DBI_TRANSACTION* source, SH_LIST* blocks);
int32_t KVAPI DP_CreateTable(DP_PIPE* pipe, DBI_TRANSACTION* dest, DBI_TRANSACTION* source, const char* statement,
                             DP_ARGS* args, int16_t option, int controls, int exists);
KV_END_C
#endif
