/* Checking the arguments of a retrieval against the table's declared
 * arguments, and freeing an argument array. */
#ifndef RZ_ROWS_API_RZRETRIEVEARGS_H
#define RZ_ROWS_API_RZRETRIEVEARGS_H

#include "rows/api/rzresults.h"
#include "rows/api/rzrowsapi.h"

struct RZ_INSTANCE;

/* 1 when the arguments fit the declared ones (or nothing is given or
 * declared): surplus arguments are cut off (the array's count lowered) and
 * a copy (single values copied by type, list arguments without a value)
 * replaces the store's current arguments. 0 when fewer are given than
 * declared (message 85) or an argument's kind, or its being a list, does
 * not fit (message 86); the message is shown in a box unless the control
 * shows no user interface, and the current arguments stay. */
RZROWS int rzRetrieveArgsCheck(struct RZ_INSTANCE* instance, RZ_RETRIEVE_ARGS* args);

/* Frees an argument array and each entry's value (a list's element array,
 * not its elements); null is ignored. */
RZROWS void rzRetrieveArgsFree(struct RZ_INSTANCE* instance, RZ_RETRIEVE_ARGS* args);

#endif
