// The script file functions: numbered files opened in line or stream mode,
// read and written in pieces of at most 32,765 bytes, moved in, closed; and
// the existence, length and deletion of named files. A name over the path
// limit is refused before it reaches the file system.
#include <string.h>

#include <string>

#include "osfile.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfassign.h"
#include "sysfunc/api/sffileline.h"
#include "sffiletable.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

using sf::TextArg;

constexpr int32_t kLineMode = 0, kRead = 0, kWrite = 1, kAppend = 0;
// Counts the ending zero, so the longest usable name has 259 bytes.
constexpr uint32_t kPathBuffer = 260;

HANDLE handle_of(const FN_FILE_ENTRY* e) { return (HANDLE)(uintptr_t)e->handle; }

// The open-file record of a usable name: an empty name or one that does
// not fit the path buffer names no file.
bool usable_name(const char* name) {
  const size_t n = strlen(name);
  return n > 0 && n < kPathBuffer;
}

// Clears the record before anything else. After a false answer the caller may then read nErrCode:
// it is 0 if the name was unusable and the file system was not asked, as the short circuit skips
// the open.
bool exists(const char* name, OS_OFSTRUCT* of) {
  memset(of, 0, sizeof *of);
  of->cBytes = sizeof *of;
  return usable_name(name) && osOpenFile(name, of, OS_OF_EXIST) != INVALID_HANDLE_VALUE;
}

// The file behind an entry as the line reader sees it.
class EntryFile final : public sf::LineFile {
 public:
  explicit EntryFile(HANDLE h) : h_(h) {}
  int32_t read(char* into, uint32_t count) override {
    DWORD got = 0;
    // A return of 0 is the end of the file and -1 a failed read, so the line reader can tell them
    // apart.
    return ReadFile(h_, into, count, &got, nullptr) ? (int32_t)got : -1;
  }
  bool seek(uint32_t position) override {
    return SetFilePointer(h_, (LONG)position, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
  }
  uint32_t position() override { return SetFilePointer(h_, 0, nullptr, FILE_CURRENT); }

 private:
  HANDLE h_;
};

// Writes all the bytes; the count written, -1 on an error.
int32_t write_all(HANDLE h, const void* data, uint32_t n) {
  DWORD wrote = 0;
  return WriteFile(h, data, n, &wrote, nullptr) ? (int32_t)wrote : -1;
}

}  // namespace

SF_HANDLER(fnFileOpen) {
  if (sf::refuse(ctx, "FileOpen")) return 1;
  TextArg name(ctx);
  // Mode, access, lock and write mode, as far as passed and up to the first
  // null one; creator and file type are taken and not used.
  int32_t values[4] = {0, 0, 0, 0};
  bool null = name.null();
  uint32_t taken = 1;
  // Argument 1, after the name, goes to values[0], and so on up to values[3]. Those left out stay
  // 0: line mode, reading, exclusive lock, append. The loop stops at a null, as the call is
  // refused then anyway.
  for (; taken < argc && taken <= 4 && !null; ++taken) {
    int32_t n = 0;
    values[taken - 1] = ot_get_simple_intarg(ctx, &n);
    null = n != 0;
  }
  bool unused_null = false;
  for (; !null && taken < argc && taken < 7; ++taken) {
    TextArg unused(ctx);
    unused_null = unused_null || unused.null();
  }
  const int32_t mode = values[0], access = values[1], lock = values[2], write_mode = values[3];
  // The bounds on lock also protect the lookup in kShare below, which has four entries, 0 to 3.
  if (null || unused_null || mode < 0 || mode > 1 || access < 0 || access > 1 || lock < 0 || lock > 3 ||
      write_mode < 0 || write_mode > 1) {
    sf::return_int(ctx, -1, null || unused_null);
    return 1;
  }
  // The number is reserved before the file is opened. A failed open therefore has to remove the
  // entry again, as is done below, or the number would stay taken.
  FN_FILE_ENTRY* e = FN_FileAddEntry(ctx);
  if (!e) {
    sf::return_int(ctx, -1);
    return 1;
  }
  e->mode = mode;
  e->access = access;
  static const UINT kShare[] = {OS_OF_SHARE_EXCLUSIVE, OS_OF_SHARE_DENY_READ, OS_OF_SHARE_DENY_WRITE,
                                OS_OF_SHARE_DENY_NONE};
  // For writing, replace adds the create flag, which empties an existing file; append leaves it
  // out so that the old contents survive.
  UINT flags = access == kRead ? OS_OF_READ : write_mode == kAppend ? OS_OF_WRITE : OS_OF_WRITE | OS_OF_CREATE;
  flags |= kShare[lock];
  OS_OFSTRUCT of{};
  of.cBytes = sizeof of;
  HANDLE h = INVALID_HANDLE_VALUE;
  // The parse request resolves the name to a full path without opening the file. The path is
  // copied out because the same record is passed to the real open, which fills it anew.
  if (usable_name(name.text()) && osOpenFile(name.text(), &of, OS_OF_PARSE) != INVALID_HANDLE_VALUE) {
    char path[kPathBuffer];
    memcpy(path, of.szPathName, sizeof path);
    path[kPathBuffer - 1] = '\0';
    OS_OFSTRUCT probe;
    // An existing file is opened with the flags as they are. A missing one is created just for
    // writing, with the create flag added, so append can make a new file without emptying an old
    // one. Reading a missing file fails.
    if (exists(path, &probe))
      h = osOpenFile(path, &of, flags);
    else if (access == kWrite)
      h = osOpenFile(path, &of, flags | OS_OF_CREATE);
  }
  if (h == INVALID_HANDLE_VALUE) {
    FN_FileRemoveEntry(ctx, e->number);
    sf::return_int(ctx, -1);
    return 1;
  }
  e->handle = (uint32_t)(uintptr_t)h;
  // The move to the end happens once, here. A FileSeek afterwards changes where the next write
  // lands.
  if (access == kWrite && write_mode == kAppend) SetFilePointer(h, 0, nullptr, FILE_END);
  sf::return_int(ctx, (int16_t)e->number);
  return 1;
}

SF_HANDLER(fnFileRead) {
  if (sf::refuse(ctx, "FileRead")) return 1;
  int32_t null_number = 0;
  const int16_t number = ot_get_intarg(ctx, &null_number);
  OT_REFPAK* ref = sf::next_ref(ctx);
  // For a variable the null mark is taken from the variable itself, otherwise from the reference.
  // No reference at all counts as null.
  const uint16_t flags = !ref ? OT_FLAG_NULL : ref->kind == OT_REFPAK_VARIABLE && ref->item ? ref->item->flags : ref->flags;
  if (null_number || !ref || (flags & OT_FLAG_NULL)) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  FN_FILE_ENTRY* e = FN_FileFind(ctx, number);
  const bool blob = ref->type == OT_BLOB;
  // Lines are text, so a blob variable is refused in line mode before anything is read and the
  // file position doesn't move.
  if (!e || e->access != kRead || (blob && e->mode == kLineMode)) {
    sf::return_int(ctx, -1);
    return 1;
  }
  int32_t result = -1;
  if (e->mode == kLineMode) {
    EntryFile file(handle_of(e));
    std::string line;
    result = sf::read_line(file, &line);
    // The line has been read by now, so when the assignment fails the position has still moved
    // past it.
    if (result >= 0 && !sf::assign_text(ctx, ref, line.data(), line.size())) result = -1;
  } else {
    const DWORD size = GetFileSize(handle_of(e), nullptr);
    const DWORD at = SetFilePointer(handle_of(e), 0, nullptr, FILE_CURRENT);
    // Testing for the end first keeps the unsigned subtraction from wrapping. In a file of 40,000
    // bytes the first read wants 32,765, the second 7,235 and the third 0, which comes out as the
    // end of the file.
    const uint32_t want = at >= size ? 0 : size - at < sf::kFilePiece ? size - at : sf::kFilePiece;
    std::string data(want, '\0');
    DWORD got = 0;
    if (ReadFile(handle_of(e), &data[0], want, &got, nullptr)) {
      result = got == 0 ? sf::kFileAtEnd : (int32_t)got;
      if (got > 0 && !(blob ? sf::assign_blob(ctx, ref, (const uint8_t*)data.data(), got)
                            : sf::assign_text(ctx, ref, data.data(), got)))
        result = -1;
    }
  }
  sf::return_int(ctx, (int16_t)result);
  return 1;
}

SF_HANDLER(fnFileWrite) {
  if (sf::refuse(ctx, "FileWrite")) return 1;
  int32_t null_number = 0;
  const int16_t number = ot_get_intarg(ctx, &null_number);
  OT_DATA_NODE* data = ot_get_next_evaled_arg(ctx);
  if (null_number || sf::is_null_item(data)) {
    // The value is released on this path as well as after the write, because the bytes written are
    // read straight from it.
    if (data) ot_free_val_ptr(ctx, data);
    sf::return_int(ctx, -1, true);
    return 1;
  }
  // A string is written as its text and a blob as its bytes; a value of
  // any other type is no data to write.
  const char* bytes = nullptr;
  uint32_t n = 0;
  if (data->type == OT_STRING && data->value) {
    bytes = (const char*)(uintptr_t)data->value;
    n = (uint32_t)strlen(bytes);
  } else if (data->type == OT_BLOB && data->value) {
    // A blob starts with its length in four bytes and its data follows. The length is what makes
    // zero bytes inside it count, whereas a string ends at its first zero.
    memcpy(&n, (const void*)(uintptr_t)data->value, sizeof n);
    bytes = (const char*)(uintptr_t)data->value + sizeof n;
  }
  FN_FILE_ENTRY* e = FN_FileFind(ctx, number);
  int32_t result = -1;
  if (bytes && e && e->access == kWrite) {
    // Longer data is cut, and the count returned tells the script how much went out. The line end
    // is written on top and not counted: "a" in line mode answers 1 and adds three bytes. If the
    // line end fails the answer is -1 although the text is already in the file.
    result = write_all(handle_of(e), bytes, n < sf::kFilePiece ? n : sf::kFilePiece);
    if (result >= 0 && e->mode == kLineMode && write_all(handle_of(e), "\r\n", 2) != 2) result = -1;
  }
  ot_free_val_ptr(ctx, data);
  sf::return_int(ctx, (int16_t)result);
  return 1;
}

SF_HANDLER(fnFileSeek) {
  if (sf::refuse(ctx, "FileSeek")) return 1;
  int32_t null_number = 0, null_origin = 0;
  const int16_t number = ot_get_intarg(ctx, &null_number);
  sf::LongArg position(ctx);
  const int32_t origin = argc >= 3 ? ot_get_simple_intarg(ctx, &null_origin) : 0;
  if (null_number || position.null || null_origin) {
    sf::return_long(ctx, -1, true);
    return 1;
  }
  FN_FILE_ENTRY* e = FN_FileFind(ctx, number);
  // The origin goes to the platform as it is: 0 is the start, 1 the current position and 2 the
  // end. The answer is the new position counted from the start.
  const DWORD at = e ? SetFilePointer(handle_of(e), position.value, nullptr, (DWORD)origin) : INVALID_SET_FILE_POINTER;
  sf::return_long(ctx, at == INVALID_SET_FILE_POINTER ? -1 : (int32_t)at);
  return 1;
}

SF_HANDLER(fnFileClose) {
  if (sf::refuse(ctx, "FileClose")) return 1;
  int32_t null = 0;
  const int16_t number = ot_get_intarg(ctx, &null);
  if (null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  FN_FILE_ENTRY* e = FN_FileFind(ctx, number);
  bool closed = false;
  if (e) {
    closed = CloseHandle(handle_of(e)) != 0;
    // The entry goes even if the handle could not be closed, so the number is free again after any
    // close that found it.
    FN_FileRemoveEntry(ctx, number);
  }
  sf::return_int(ctx, closed ? 1 : -1);
  return 1;
}

SF_HANDLER(fnFileDelete) {
  if (sf::refuse(ctx, "FileDelete")) return 1;
  TextArg name(ctx);
  OS_OFSTRUCT of{};
  of.cBytes = sizeof of;
  // The null test stands first, so a null name doesn't reach the file system. The result is then
  // both false and null.
  sf::return_bool(ctx,
                  !name.null() && usable_name(name.text()) &&
                      osOpenFile(name.text(), &of, OS_OF_DELETE) != INVALID_HANDLE_VALUE,
                  name.null());
  return 1;
}

SF_HANDLER(fnFileExists) {
  if (sf::refuse(ctx, "FileExists")) return 1;
  TextArg name(ctx);
  OS_OFSTRUCT of;
  // A file in use or held open exclusively exists too.
  const bool found = !name.null() && (exists(name.text(), &of) || of.nErrCode == 32 || of.nErrCode == 80);
  sf::return_bool(ctx, found, name.null());
  return 1;
}

SF_HANDLER(fnFileLength) {
  if (sf::refuse(ctx, "FileLength")) return 1;
  TextArg name(ctx);
  if (name.null()) {
    sf::return_long(ctx, -1, true);
    return 1;
  }
  OS_OFSTRUCT of;
  int32_t length = -1;
  if (exists(name.text(), &of)) {
    HANDLE h = osOpenFile(name.text(), &of, OS_OF_READ);
    if (h != INVALID_HANDLE_VALUE) {
      // Moving to the end gives the length as the new position. A file that exists but can't be
      // opened for reading keeps the -1.
      length = (int32_t)SetFilePointer(h, 0, nullptr, FILE_END);
      CloseHandle(h);
    }
  }
  sf::return_long(ctx, length);
  return 1;
}
