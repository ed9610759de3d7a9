// The texts of the Winsock transport: message n is string resource
// n + 7100 of the runtime library, and so is the name of Windows Sockets
// error n ("WSAECONNREFUSED" for 10061).
#ifndef KV_DOB_TRANSPORTS_WINSOCK_TEXTS_H
#define KV_DOB_TRANSPORTS_WINSOCK_TEXTS_H

#include <stdint.h>

constexpr uint32_t kWinsockTextBase = 7100;

// Copies the text of id into buffer (at most size bytes); 0 when none.
int32_t winsock_text(int32_t id, char* buffer, uint32_t size);
// The name of a Windows Sockets error into buffer (80 bytes are enough); an
// error without a name is told by trace text 9997 with its number.
const char* winsock_error_name(int32_t error, char* buffer, uint32_t size);

#endif
