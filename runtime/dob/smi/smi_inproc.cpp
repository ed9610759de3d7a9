// The "Inproc" and "Loopback" drivers.
#include "dob/api/smi.h"
#include "smi_local.h"

// UNFINISHED: the in-process transports (a pair with a receiving thread
// each) wait on the listener object; until then both entry points answer
// null and a connection over them fails with E_FAIL.
SMI_TRANSPORT* smi_inproc_get_connection(SMI_CONNECTION*) { return nullptr; }
SMI_TRANSPORT_LISTENER* smi_inproc_get_listener(SMI_LISTENER*) { return nullptr; }
