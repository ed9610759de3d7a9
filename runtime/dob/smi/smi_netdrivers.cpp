// The named-pipe driver's entry points as the manager registers them.
#include "dob/api/smi.h"
#include "dob/api/transports.h"
#include "smi_local.h"

SMI_TRANSPORT* namedpipes_get_connection(SMI_CONNECTION* owner) { return GetConnection_NPdriv(owner); }
SMI_TRANSPORT_LISTENER* namedpipes_get_listener(SMI_LISTENER* owner) { return GetListener_NPdriv(owner); }
