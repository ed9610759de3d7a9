/* Helpers shared by the builders of the compile list and the hierarchy
 * list. */
#ifndef KV_COMPLIST_LOCAL_H
#define KV_COMPLIST_LOCAL_H

#include <string>
#include <vector>

#include "core/api/obglbsym.h"
#include "core/api/obthis.h"

namespace complist {

/* "library entry": the key of an entry in the node and hierarchy tables. */
inline std::string entry_key(const char* library, const char* entry) {
  return std::string(library) + " " + entry;
}

/* The names of the library's entries matching the pattern, in the library
 * manager's order. */
std::vector<std::string> list_entries(obThis* ctx, const char* library, const char* pattern);

/* A copy of the text in the value sub-pool, or null. */
char* copy_text(obThis* ctx, const std::string& text);

/* Switches the session to the compile-list run mode for its lifetime. */
class CompileListMode {
 public:
  explicit CompileListMode(obThis* ctx);
  ~CompileListMode();
  CompileListMode(const CompileListMode&) = delete;
  CompileListMode& operator=(const CompileListMode&) = delete;

 private:
  obThis* ctx_;
  int saved_;
};

}  // namespace complist

#endif
