// The network drivers' entry points as the manager registers them.
#include "dob/api/smi.h"
#include "smi_local.h"

// UNFINISHED: the named-pipe transport and listener come with the network
// drivers (issue 87); until then their entry points answer null, so a
// connection or listener over them fails with E_FAIL.
SMI_TRANSPORT* namedpipes_get_connection(SMI_CONNECTION*) { return nullptr; }
SMI_TRANSPORT_LISTENER* namedpipes_get_listener(SMI_LISTENER*) { return nullptr; }
