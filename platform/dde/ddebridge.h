// The parts of the DDE bridge: its private directory, the connections to
// other processes of the same user, and the bridge thread that owns the
// proxy windows standing for the windows of those processes.
#pragma once

#include <stdint.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ddewire.h"
#include "windef.h"

namespace kvdde {

// The bridge's directory: $XDG_RUNTIME_DIR/kvdde, or /tmp/kvdde-<uid> when
// XDG_RUNTIME_DIR is unset or not absolute. Made 0700 when absent; refused
// (empty result, the cause in *why) when it is no directory, belongs to
// another user or is open to others.
std::string private_dir(std::string* why);

// A connection to one peer, checked to be of the same user.
struct Conn {
  int fd = -1;
  std::mutex write_mu;
  std::atomic<bool> dead{false};  // dropped: no more writes; the reader closes the socket
  Reader reader;
  uint64_t partial_since = 0;  // when the reader's partial frame began (ms)
};

using ConnPtr = std::shared_ptr<Conn>;

// The uid of the process at the socket's other end, or -1.
long peer_uid(int fd);

// Writes the frame, waiting for room at most the DDE time-out; a peer that
// takes no bytes for that long is dropped.
bool send_frame(const ConnPtr& c, const Frame& f);
void drop(const ConnPtr& c);

// The DDE time-out in milliseconds.
uint32_t timeout_ms();
// The name of a global atom, "" for none.
std::string atom_name(UINT_PTR atom);

// The connections: opened by this process (`connect_peer`) or accepted by
// the reader thread; frames read go to the bridge thread (`deliver`).
ConnPtr connect_peer(const std::string& path);
std::vector<ConnPtr> connections();
bool start_io(int listen_fd);
void stop_io();

// The bridge thread: called from the reader with the frames one read
// brought (one wake-up for all of them), and once more when the connection
// is closed (its proxies end).
void deliver(const ConnPtr& c, std::vector<Frame> frames);
void deliver_end(const ConnPtr& c);
bool start_bridge_thread();
void stop_bridge_thread();
bool on_bridge_thread();

// The initiate the calling thread waits on (0: none): its replies pass.
void initiate_done(const ConnPtr& c, uint32_t seq);
bool initiate_waited(uint32_t seq);

// Called by the reader when it has closed a connection: the initiates no
// longer wait for it and the bridge thread is told.
void closed(const ConnPtr& c);

}  // namespace kvdde
