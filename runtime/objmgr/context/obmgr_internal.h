// Pieces of the session context shared by the files of this folder.
#pragma once

#include "kvstg.h"
#include "obthis.h"

// The lvalue sub-pool, made and freed through the traced path.
KVSTG_SUBPOOL* ob_new_lvalue_subpool(obThis* ctx);
void ob_free_lvalue_subpool(obThis* ctx);
// Frees the saved items and the current-group stack itself.
void ob_free_group_stack(obThis* ctx);
// The context's blocks of every registered kind: made zeroed and set up in
// order of registration, released and freed in the reverse order.
void ob_ext_create_blocks(obThis* ctx);
void ob_ext_release_blocks(obThis* ctx);
