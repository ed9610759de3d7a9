// The retrieval-argument dialog's parts: the typed values made from the
// texts typed for each argument.
#ifndef KV_DBI_PIPEARGS_H
#define KV_DBI_PIPEARGS_H

#include <functional>
#include <vector>

#include "kvdbipipe.h"

namespace dp {

// The items of a list text, cut in place: blanks and commas separate
// items; an item that starts with a single quote runs to the next one,
// without the quotes.
std::vector<char*> list_items(char* text);

// The text typed for argument i (the values may cut it), or null when it
// cannot be read.
using ArgText = std::function<char*(int i)>;
// The values of the arguments from their texts, in the pool; an empty text
// is a null value. Null when a text cannot be read (nothing is left).
DP_ARGVALUES* arg_values(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const DP_ARGS* args, const ArgText& text_of);

}  // namespace dp

// The dialog: the values typed for the arguments, null when the user
// cancelled; its dialog procedure.
KV_BEGIN_C
DP_ARGVALUES* KVAPI DP_AskArguments(HWND parent, DP_ARGS* args, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
INT_PTR CALLBACK DP_ArgdProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KV_END_C

#endif
