// The network drivers' entry points as the manager registers them.
#include "dob/api/smi.h"
#include "dob/api/transports.h"
#include "smi_local.h"

// UNFINISHED: the Winsock transport and listener come with the network
// drivers (issue 87); until then their entry points answer null, so a
// connection or listener over them fails with E_FAIL.
SMI_TRANSPORT* winsock_get_connection(SMI_CONNECTION*) { return nullptr; }
SMI_TRANSPORT_LISTENER* winsock_get_listener(SMI_LISTENER*) { return nullptr; }
SMI_TRANSPORT* namedpipes_get_connection(SMI_CONNECTION* owner) { return GetConnection_NPdriv(owner); }
SMI_TRANSPORT_LISTENER* namedpipes_get_listener(SMI_LISTENER* owner) { return GetListener_NPdriv(owner); }
