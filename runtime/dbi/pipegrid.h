// What the pipeline's error grid shares with the transfer and the repair:
// the texts the grid is made and configured with, the formatting of values
// for it, and the check of a corrected value before it goes back into a
// statement.
#ifndef KV_DBI_PIPEGRID_H
#define KV_DBI_PIPEGRID_H

#include <string>
#include <vector>

#include "kvdbipipe.h"
#include "shformat.h"

namespace dp {

// The grid's column description: the message column, then one per
// destination column (64 x count + 134 bytes, zero-filled, from the pool).
// heading is the message column's heading.
BYTE* grid_columns(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const DP_TABLE* db, const char* heading);
// The style text the grid's definition is generated with.
std::string grid_style();
// The modify commands applied to a new grid of n destination columns, in
// order.
std::vector<std::string> grid_modify_commands(int n);

// A message with its tabs, carriage returns and line feeds made blanks.
void flatten_message(char* text);
// The value of a bind slot as the grid shows it (empty for null or a bind
// type the grid does not show), with the state's masks.
std::string grid_value(DP_TRANSFER_STATE* state, int32_t bindtype, const void* value);

// Whether a corrected text for a column of this type code may enter a
// statement: any text for a column that does not take a number; else
// blanks, a sign, digits with one decimal separator (the configured one or
// a full stop) and an exponent, at least one digit, nothing else.
bool is_numeric_type(int32_t type);
bool repair_text_fits(int32_t type, const char* text, BYTE decimal);

// The engine's entry of that name, binding the engine library first; null
// when the library is not there.
void* engine_entry(void* context, int32_t index, const char* name);

}  // namespace dp

#define DP_RZ(context, name) ((FN_RZT_##name)dp::engine_entry((context), FN_RZ_##name, #name))

// The grid's operations of a transfer and a repair.
KV_BEGIN_C
// Makes the grid from the state and the destination table: 1, or 0 when the
// engine gave no definition or no window (the state then has no grid).
int KVAPI DP_CreateErrorGrid(DP_TRANSFER_STATE* state, DP_TABLE* db);
// Appends the failed row of the source block (its slots, by row from 0)
// with D's message; the destination columns beyond the source's show their
// default values.
void KVAPI DP_AddErrorRow(DP_TABLE* sb, DP_TABLE* db, DBI_TRANSACTION* d, DP_TRANSFER_STATE* state, KVSTG_POOL* pool,
                          KVSTG_SUBPOOL* sub, int32_t row);
void KVAPI DP_FlattenMessage(char* text);
// The one-row block a repair writes from: the destination's columns, bound
// as text but for dates and times.
DP_TABLE* KVAPI DP_BuildErrorRowBlock(DP_PIPE* pipe, const DP_TABLE* db);
// The next corrected row of the grid W into the error block, taken out of
// the grid: its row number, or 0 when no corrected row is left. A row whose
// text for a numeric column is no number stays in the grid, not modified,
// with the message saying so.
int32_t KVAPI DP_LoadNextErrorRow(DBI_TRANSACTION* d, DP_TABLE* eb, HWND window, DP_TRANSFER_STATE* state,
                                  KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
KV_END_C

#endif
