// Library files: made and deleted, their entries listed with times and
// comments, a source entry read back, a Rowscriber's entries deleted.
#include <strings.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "kvstg.h"
#include "lmi.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/text/sfdbcs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdt.h"
#include "shformat.h"

namespace {

using sf::TextArg;

// Script handlers take their arguments off the context in order, answer null when one of them is
// null, run the LMI_ library calls and leave an integer or a string as the result.
// LibraryDirectory fills one FN_LIBRARY_LISTING record and hands it with FN_LibraryEntryList to
// LMI_ListEntriesExtended; the callback appends tab-separated lines to the buffer in that record.
// A length equal to kListingSize marks the listing as full, whatever the buffer holds. Libraries
// are opened through the Library class, so an early return still closes them.
constexpr uint32_t kListingSize = 60000;
constexpr int kModeRead = 1, kModeUpdate = 3;

// The letters of the source entries and the extensions of the compiled
// entries of an executable, by the listing kind 1 to 10 (export kind 0 to 9).
constexpr char kSourceLetters[] = "adfmpjqsuw";
// Runs in step with kSourceLetters, so a new kind goes into both at the same index: index 9 is
// "win" here and 'w' there.
constexpr const char* kCompiledExtensions[] = {"apl", "rzo", "fun", "men", "srp", "srj", "srq", "str", "udo", "win"};

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }

// Only what follows the last dot counts, in any case: "APP.EXE" is an executable, a path without a
// dot is not.
bool is_executable(const char* path) {
  const char* dot = strrchr(path, '.');
  return dot && strcasecmp(dot + 1, "exe") == 0;
}

// An open library, closed with the object.
class Library {
 public:
  // A failed open leaves lib_ null, so callers test get() before use and the destructor skips the
  // close.
  Library(obThis* ctx, const char* path, int mode) : lib_(LMI_OpenLibrary(pool_of(ctx), path, mode, 0)) {}
  ~Library() {
    if (lib_) LMI_CloseLibrary(lib_);
  }
  // A copy would close the same handle a second time.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  LMI_LIBRARY* get() const { return lib_; }

 private:
  LMI_LIBRARY* lib_;
};

// Appends text when length + its length + reserve stays below the
// listing's size; otherwise the listing is full.
void append(FN_LIBRARY_LISTING* listing, const std::string& text, uint32_t reserve) {
  // With length 59,990 and reserve 1, a text of 8 bytes fits (59,999) and one of 9 does not
  // (60,000).
  if (listing->length + text.size() + reserve >= kListingSize) {
    // Moving the length to the limit makes later appends fail too, even short ones, so nothing
    // follows the gap. The buffer keeps its last terminator and still reads as the text that did
    // fit.
    listing->length = kListingSize;
    return;
  }
  memcpy(listing->buffer + listing->length, text.data(), text.size());
  listing->length += (uint32_t)text.size();
  listing->buffer[listing->length] = '\0';
}

}  // namespace

OBEXPORT int OBAPI FN_LibraryEntryList(LMI_ENTRY_INFO_EX* info, void* context) {
  auto* listing = (FN_LIBRARY_LISTING*)context;
  const size_t dot = sf::find_single_byte(info->name, '.');
  // For a kind outside 1 to 10 the pattern lets every entry through, and this test keeps the
  // sources: "d_emp.srd" stays, "d_emp.rzo" is dropped. A compiled listing is already narrowed by
  // its pattern.
  if (!listing->compiled && strncmp(info->name + dot, ".sr", 3) != 0) return 0;
  std::string name(info->name, dot);
  append(listing, name + "\t", 1);
  // The entry's own time made local with the offset in force at that time
  // (summer time included); the zone is read again first, so that a TZ
  // changed since the last listing is followed.
  time_t seconds = (time_t)info->time;
  struct tm local;
  tzset();
  localtime_r(&seconds, &local);
  // The fields keep the counting of struct tm, years from 1900 and months from 0: 15 June 2021
  // goes in as 121, 5, 15.
  SH_TIME when{-1, (int16_t)local.tm_year, (uint8_t)local.tm_mon, (uint8_t)local.tm_mday, (uint8_t)local.tm_hour,
               (uint8_t)local.tm_min, (uint8_t)local.tm_sec, 0};
  char date[64] = "", clock[64] = "";
  shformatDateTime(date, sizeof date, listing->date_format, &when, SHFMT_VALUE);
  shformatDateTime(clock, sizeof clock, listing->time_format, &when, SHFMT_VALUE);
  if (listing->length < kListingSize) append(listing, std::string(date) + " " + clock + "\t", 1);
  if (listing->length < kListingSize) append(listing, std::string(info->comment) + "\t\n", 2);
  return 0;
}

SF_HANDLER(fnLibraryCreate) {
  if (sf::refuse(ctx, "LibraryCreate")) return 1;
  TextArg file(ctx);
  std::string comment;
  bool null = file.null();
  // Without a second argument the comment stays empty; a null one makes the answer null and no
  // file is made.
  if (argc >= 2) {
    TextArg c(ctx);
    null = null || c.null();
    comment = c.text();
  }
  if (null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  sf::return_int(ctx, LMI_CreateLibrary(pool_of(ctx), file.text(), comment.c_str()) == 0 ? 1 : -1);
  return 1;
}

SF_HANDLER(fnLibraryDelete) {
  if (sf::refuse(ctx, "LibraryDelete")) return 1;
  TextArg file(ctx);
  if (argc < 3) {
    if (file.null()) {
      sf::return_int(ctx, -1, true);
      return 1;
    }
    sf::return_int(ctx, LMI_DeleteLibrary(pool_of(ctx), file.text()) == 0 ? 1 : -1);
    return 1;
  }
  TextArg entry(ctx);
  int32_t type_null = 0;
  ot_get_simple_intarg(ctx, &type_null);  // one type only: not used
  if (file.null() || entry.null() || type_null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  Library lib(ctx, file.text(), kModeUpdate);
  // The compiled entry goes first and && stops at a failure, so a missing ".rzo" leaves the ".srd"
  // entry in place.
  bool ok = lib.get() && LMI_DeleteEntry(lib.get(), (std::string(entry.text()) + ".rzo").c_str()) == 0 &&
            LMI_DeleteEntry(lib.get(), (std::string(entry.text()) + ".srd").c_str()) == 0;
  sf::return_int(ctx, ok ? 1 : -1);
  return 1;
}

SF_HANDLER(fnLibraryDirectory) {
  if (sf::refuse(ctx, "LibraryDirectory")) return 1;
  TextArg file(ctx);
  int32_t kind_null = 0;
  const int32_t kind = ot_get_simple_intarg(ctx, &kind_null);
  if (file.null() || kind_null) {
    sf::return_string(ctx, "", -1, true);
    return 1;
  }
  Library lib(ctx, file.text(), kModeRead);
  if (!lib.get()) {
    sf::return_string(ctx, "");
    return 1;
  }
  FN_LIBRARY_LISTING listing{};
  std::string pattern = ".*";
  // Other kinds keep compiled at 0 even for an executable, which then lists its source entries.
  // Kind 10 gives ".+\.win$" for app.exe and ".+\.srw$" for src.kvl.
  if (kind >= 1 && kind <= 10) {
    listing.compiled = is_executable(file.text()) ? 1 : 0;
    pattern = listing.compiled ? std::string(".+\\.") + kCompiledExtensions[kind - 1] + "$"
                               : std::string(".+\\.sr") + kSourceLetters[kind - 1] + "$";
  }
  std::vector<char> buffer(kListingSize + 1, '\0');
  // The listing record holds bare pointers to these masks and to the buffer, so all three must
  // outlive the LMI_ListEntriesExtended call.
  std::vector<SH_FORMAT> date(SH_FORMAT_SIZE), clock(SH_FORMAT_SIZE);
  shformatCmplDateTimeMask(date.data(), "[GENERAL]", SH_FORMAT_SIZE);
  shformatCmplDateTimeMask(clock.data(), "hh:mm:ss", SH_FORMAT_SIZE);
  listing.date_format = date.data();
  listing.time_format = clock.data();
  listing.buffer = buffer.data();
  LMI_ListEntriesExtended(lib.get(), pattern.c_str(), FN_LibraryEntryList, &listing);
  sf::return_string(ctx, buffer.data());
  return 1;
}

SF_HANDLER(fnLibraryExport) {
  if (sf::refuse(ctx, "LibraryExport")) return 1;
  TextArg file(ctx), entry(ctx);
  int32_t kind_null = 0;
  const int32_t kind = ot_get_simple_intarg(ctx, &kind_null);
  if (file.null() || entry.null() || kind_null) {
    sf::return_string(ctx, "", -1, true);
    return 1;
  }
  std::string name = std::string(entry.text()) + ".sr";
  // Kinds count from 0 here and from 1 in LibraryDirectory: 9 turns "w_main" into "w_main.srw".
  // Outside 0 to 9 the name ends in ".sr".
  if (kind >= 0 && kind <= 9) name += kSourceLetters[kind];
  Library lib(ctx, file.text(), kModeRead);
  LMI_ENTRY_INFO info{};
  std::string text;
  if (lib.get() && LMI_EntryInformation(lib.get(), name.c_str(), &info) == 0 &&
      LMI_OpenEntry(lib.get(), name.c_str(), kModeRead, nullptr) == 0) {
    // The text is sized by the recorded length, then cut to the bytes really read; a failed read
    // or an empty entry gives "".
    text.resize(info.length);
    const int got = info.length ? LMI_ReadEntry(lib.get(), text.data(), info.length) : 0;
    text.resize(got > 0 ? (size_t)got : 0);
    LMI_CloseEntry(lib.get());
  }
  sf::return_string(ctx, text.c_str());
  return 1;
}
