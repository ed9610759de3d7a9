// What the import's files share: a text growing in the import's pool.
#ifndef RZ_ROWS_IMPORT_LOCAL_H
#define RZ_ROWS_IMPORT_LOCAL_H

#include <cstdint>

#include "rows/api/rzimport.h"

// Collects the bytes of an item in the context's pool; take() hands the
// terminated text over (null when no memory was left).
class rzImportText {
 public:
  explicit rzImportText(RZ_IMPORT_CONTEXT* context) : context_(context) {}
  ~rzImportText();
  rzImportText(const rzImportText&) = delete;
  rzImportText& operator=(const rzImportText&) = delete;
  bool add(char c);
  bool add(const char* bytes, uint32_t count);
  char* take();

 private:
  RZ_IMPORT_CONTEXT* context_;
  char* text_ = nullptr;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
};

#endif
