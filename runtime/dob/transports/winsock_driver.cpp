// The entry points of the "Winsock" driver.
#include <stdio.h>

#include <new>

#include "dob/api/smi.h"
#include "winsock_connection.h"
#include "winsock_listener.h"

namespace {
constexpr unsigned kNullContextSite = 0x2001;
}

// Without a context there is no owner to report to, hence stderr. The result carries one reference
// for the caller.
SMI_TRANSPORT* winsock_get_connection(SMI_CONNECTION* context) {
  if (!context) {
    fprintf(stderr, "NULL Context passed to GetConecction_Winsock, %X\n", kNullContextSite);
    return nullptr;
  }
  // With nothrow, running out of memory gives the caller null instead of an exception.
  auto* c = new (std::nothrow) DKV_WINSOCK_CONNECTION(context);
  if (c) c->AddRef();
  return c;
}

SMI_TRANSPORT_LISTENER* winsock_get_listener(SMI_LISTENER* context) {
  auto* l = new (std::nothrow) DKV_WINSOCK_LISTENER(context);
  if (l) l->AddRef();
  return l;
}
