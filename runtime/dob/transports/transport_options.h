// The options of the network transports, read by name from the owning
// connection or listener and clamped to their bounds.
#ifndef KV_DOB_TRANSPORTS_TRANSPORT_OPTIONS_H
#define KV_DOB_TRANSPORTS_TRANSPORT_OPTIONS_H

#include <stdint.h>

#include "dob/api/smi.h"

struct TransportOptions {
  int32_t bufSize;              // "BufSize": SO_RCVBUF and SO_SNDBUF
  int32_t reserved2;
  int32_t noDelay;              // "NoDelay": TCP_NODELAY when above 0
  int32_t reserved4;
  int32_t netBufSize;           // "NetBufSize": kept
  int32_t maxRetry;             // "MaxRetry": connect attempts
  int32_t maxListeningThreads;  // "MaxListeningThreads": accept threads
  int32_t timeOut;              // "TimeOut": seconds a begun frame may take
  int32_t packetSize;           // "PacketSize": kept
  int32_t threadPooling;        // "ThreadPooling": 1 = watchers and a pool
  int32_t maxMessageSize;       // "MaxMessageSize": the longest body taken
};

// A connection reads the first nine (pooling stays 0) and the size cap; a
// listener reads all, with MaxRetry defaulting to 10.
void transport_read_options(SMI_OBJECT* owner, bool listener, TransportOptions* out);
// One of the bounded options by name ("MaxMessageSize", "TimeOut" ...) as
// a connection reads it; 0 for a name the table lacks.
int32_t transport_read_option(SMI_OBJECT* owner, const char* name);

#endif
