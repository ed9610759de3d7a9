// Settings of the platform layer that its own modules read often (internal).
// Settings are environment variables; a snapshot is taken at first use and
// dropped by kvplat_reset_settings.
#pragma once
#include <string>

namespace kvplat {

struct Settings {
  std::string drive_root[26];  // host directory of each drive letter, without a final '/' ("/" stays)
  std::string debug_out;       // KVPLAT_DEBUGOUT, empty when unset
};

// The current snapshot; valid until the process ends (a reset keeps old
// snapshots alive for readers that still hold them).
const Settings& settings();

}  // namespace kvplat
