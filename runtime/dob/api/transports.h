// The transport drivers the service manager registers by their entry
// points: each takes its owner as context and gives a new object holding
// one reference, or null.
#ifndef KV_DOB_TRANSPORTS_H
#define KV_DOB_TRANSPORTS_H

#include "dob/api/smi.h"

// "NamedPipes": pipes of this computer, one server thread per client.
SMI_TRANSPORT* GetConnection_NPdriv(SMI_CONNECTION* context);
SMI_TRANSPORT_LISTENER* GetListener_NPdriv(SMI_LISTENER* context);

#endif
