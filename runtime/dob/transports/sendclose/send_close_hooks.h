// The program's send() and close() in front of the C library's: a send on
// the watched descriptor from a held thread waits in the call (the
// descriptor already chosen) until the release, and a close of the watched
// descriptor while a send is inside puts a new socket at the same number at
// once, as the next socket of any thread could get it.
#ifndef KV_DOB_TRANSPORTS_SENDCLOSE_SEND_CLOSE_HOOKS_H
#define KV_DOB_TRANSPORTS_SENDCLOSE_SEND_CLOSE_HOOKS_H

#include <string>

namespace sendclose {

// The descriptor watched (-1: none).
void Watch(int fd);
// The sends of the calling thread on the watched descriptor wait for the
// release.
void HoldThisThread();
// The number of held sends waiting.
int Held();
void Release();
// Closes of the watched descriptor, and whether one came while a send was
// inside.
int Closes();
bool ClosedWhileSending();
// Everything the socket put at the reused number was given; closes it.
std::string TakeReplacementBytes();

}  // namespace sendclose

#endif
