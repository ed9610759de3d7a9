// Pictures kept as entries of application libraries, and picture files, as
// byte sources and whole blocks.
#ifndef KV_PICTURE_ENTRY_H
#define KV_PICTURE_ENTRY_H

#include "lmi.h"
#include "osfile.h"
#include "picture_dib.h"

// The entry name open for reading in the first library of the list that
// holds it; the source reads the entry's data.
struct KvEntrySource final : KvPicSource {
  LMI_LIBRARY* lib = nullptr;
  uint32_t length = 0;
  // False when no library of the list holds the entry. A session's runtime
  // context finds the libraries through its library cache.
  bool open(KVSTG_POOL* pool, char** library_list, const char* name, struct obThis* runtime);
  uint32_t read(void* to, uint32_t count) override;
  ~KvEntrySource() override;
};

// A file open for buffered reading.
struct KvFileSource final : KvPicSource {
  OS_FILE file{};
  bool is_open = false;
  bool open(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* path);
  uint32_t read(void* to, uint32_t count) override;
  ~KvFileSource() override;
};

// The whole data of a library entry of the list (when there is a list) or
// else of the file, as a pool block the caller frees; null when neither
// gives any byte or the data is larger than any picture may be.
void* kv_read_picture_data(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** library_list, const char* name,
                           struct obThis* runtime, uint32_t* size);
// The same from the entry only, or from the file only.
void* kv_read_entry_data(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** library_list, const char* name,
                         struct obThis* runtime, uint32_t* size);
void* kv_read_file_data(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* path, uint32_t* size);

#endif
