// The listener object.
#include "dob/api/smi.h"
#include "smi_local.h"

// UNFINISHED: the listener object (accepting links, its connection list,
// the idle monitor) is the next step of the message layer; until it is
// built the manager makes no listeners and CreateLocalListener fails.
SMI_LISTENER* smi_new_listener(SMI_SERVICE_MANAGER*) { return nullptr; }
