// The external-access server of an executable session.
// UNFINISHED: its three class objects are registered for multiple use with
// the external window access; until then the server is a record that a
// session creates and destroys and that nothing outside can reach.
#include <stdlib.h>

#include "shell/api/fnxcom.h"

// Holds nothing until the class objects are registered.
struct FNX_COMSERVER {};

FNX_COMSERVER* KVAPI FNX_ComServerCreate(void) { return (FNX_COMSERVER*)calloc(1, sizeof(FNX_COMSERVER)); }

void KVAPI FNX_ComServerDestroy(FNX_COMSERVER* server) { free(server); }
