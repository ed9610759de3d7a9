// Shared pieces of the settings operations: the host program, the init path,
// the kept initialization-file name.
#ifndef KV_PROFILE_SETTINGS_H
#define KV_PROFILE_SETTINGS_H

#include "windef.h"

namespace kvprof {

// The program of the product family that hosts the runtime.
struct Host {
  char prefix[16];         // "kv", "lq" or "rz"
  char word[64];           // product word of the prefix, empty when none
  char program_dir[MAX_PATH]; // without a trailing backslash
};
void host_program(Host* host);
// HKEY_CURRENT_USER's key of the product's settings.
void registry_key(const Host& host, char* key, int size);

// The init path (ending with a backslash when not empty) into a MAX_PATH
// buffer; answers its length.
int read_init_path(const Host& host, char* path);

// Copies text into buffer, cut to whole characters within size - 1 bytes;
// answers the bytes copied (0 and nothing stored for size 0).
int copy_text(char* buffer, int size, const char* text);
// 1 when the file exists.
bool file_exists(const char* path);

// The initialization file into a MAX_PATH buffer, as UtilIniFile for a
// buffer of limit bytes.
int ini_file(char* path, int limit, bool creating);
// Forgets the kept initialization-file name.
void forget_ini_name();

}  // namespace kvprof

#endif
