// The trace object: option texts parsed into bits, lines from the runtime's
// string resources to the console and the log file, byte dumps.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dob/api/smi.h"
#include "foundation/api/rtentry.h"
#include "kvobinst.h"
#include "rtthread.h"
#include "shdbg.h"
#include "shtoken.h"
#include "smi_local.h"

namespace {

// The kind decides which value SetOptions reads after the equals sign: an integer for Flag, a
// string with a file name for the other two.
enum class OptionKind { Flag, Log, ActivityLog };

// bits is a mask that may cover several options: Level is 0x1001E, the sum of Console,
// ObjectCalls, ObjectLife, Connection and Memory, while All leaves out 0x70000 and so does not
// turn on Console. Only rows of kind Flag have their mask added to the trace's bits.
struct OptionRow {
  const char* name;
  uint32_t bits;
  OptionKind kind;
};

// Searched in this order.
constexpr OptionRow kOptions[] = {
    {"All", 0xFFF8FFFFu, OptionKind::Flag},
    {"Connection", 0x4u, OptionKind::Flag},
    {"ObjectLife", 0x8u, OptionKind::Flag},
    {"ObjectCalls", 0x10u, OptionKind::Flag},
    {"RefCount", 0x20u, OptionKind::Flag},
    {"DumpArgs", 0x100u, OptionKind::Flag},
    {"WebKv", 0x80000u, OptionKind::Flag},
    {"Memory", 0x2u, OptionKind::Flag},
    {"SmiCalls", 0x40u, OptionKind::Flag},
    {"SmiProperties", 0x80u, OptionKind::Flag},
    {"DriverErrors", 0x4000u, OptionKind::Flag},
    {"ExtendedErrors", 0x8000u, OptionKind::Flag},
    {"SendCount", 0x400u, OptionKind::Flag},
    {"RecvCount", 0x800u, OptionKind::Flag},
    {"SendData", 0x1000u, OptionKind::Flag},
    {"RecvData", 0x2000u, OptionKind::Flag},
    {"Log", 0x20000u, OptionKind::Log},
    {"ActivityLog", 0x40000u, OptionKind::ActivityLog},
    {"Console", 0x10000u, OptionKind::Flag},
    {"Level", 0x1001Eu, OptionKind::Flag},
};

const OptionRow* find_option(const char* name) {
  for (const OptionRow& row : kOptions)
    if (smi_names_equal(row.name, name)) return &row;
  return nullptr;
}

// Log files are made for this user alone, truncated, and never opened
// through a symbolic link (a link planted at the name is refused).
int create_log(const char* name) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  // The mode given to open counts only for a file it creates; one that was already there keeps its
  // old mode until this call sets it.
  if (fd >= 0) fchmod(fd, 0600);
  return fd;
}

// A session that is protected reaches no files.
bool session_protected() {
  obThis* ctx = rt_get_current_this();
  return ctx && ob_get_protection(ctx) != 0;
}

void release_token(KVSTG_POOL* pool, SH_TOKEN_VALUE* v) {
  if (v && --v->refs == 0) kvstg_fee(pool, v);
}

}  // namespace

SMI_TRACE* smi_new_trace() {
  auto* t = new SMI_TRACE;
  InitializeCriticalSection(&t->lock);
  t->references = 1;
  return t;
}

int32_t SMI_TRACE::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return static_cast<int32_t>(E_NOINTERFACE);
}

uint32_t SMI_TRACE::AddRef() {
  const long n = InterlockedIncrement(&references);
  Trace(SMI_TRACE_REFCOUNT, 26300, "SMI_TRACE", this, n);
  return static_cast<uint32_t>(n);
}

uint32_t SMI_TRACE::Release() {
  // Traced while the reference is still held: once it is given back another
  // thread's release may free the object.
  Trace(SMI_TRACE_REFCOUNT, 26301, "SMI_TRACE", this, references - 1);
  if (InterlockedDecrement(&references) == 0) DeletingDestructor(1);
  return 0;
}

void SMI_TRACE::CloseFiles() {
  if (logFile >= 0) close(logFile);
  if (activityLogFile >= 0) close(activityLogFile);
  // With both at -1 a second call closes nothing and Write skips the file.
  logFile = activityLogFile = -1;
}

// Bit 0 of flags also frees the object itself; without it only what the object holds is given up.
void SMI_TRACE::DeletingDestructor(uint32_t flags) {
  CloseFiles();
  free(optionText);
  free(logName);
  free(activityLogName);
  DeleteCriticalSection(&lock);
  if (flags & 1) delete this;
}

int32_t SMI_TRACE::IsEnabled(uint32_t mask) { return (bits & mask) != 0 ? 1 : 0; }

void SMI_TRACE::Write(const char* text) {
  if (bits & SMI_TRACE_CONSOLE) os_console_write(text);
  if (logFile >= 0) {
    // HexDump comes here with the lock already held, which works because a critical section lets
    // its owner enter again.
    EnterCriticalSection(&lock);
    const ssize_t n = write(logFile, text, strlen(text));
    (void)n;
    LeaveCriticalSection(&lock);
  }
}

void SMI_TRACE::WriteIndent() {
  for (int32_t i = 0; i < indent; ++i) Write("  ");
}

void SMI_TRACE::Printf(uint32_t mask, const char* format, ...) {
  if (!IsEnabled(mask)) return;
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  WriteIndent();
  Write(line);
}

// The format is a string resource looked up by the low 16 bits of the id, so the arguments must
// match its conversions in number and type. A line longer than 511 characters is cut.
void SMI_TRACE::TraceV(uint32_t mask, uint32_t messageId, va_list args) {
  if (!IsEnabled(mask)) return;
  char format[160];
  char line[512];
  if (LoadStringA(rt_lib_instance(), messageId & 0xFFFFu, format, sizeof format) > 0)
    vsnprintf(line, sizeof line, format, args);
  else
    snprintf(line, sizeof line, "************* Could not find trace message (%d) *****************\n",
             static_cast<int>(messageId));
  WriteIndent();
  Write(line);
}

void SMI_TRACE::Trace(uint32_t mask, uint32_t messageId, ...) {
  va_list args;
  va_start(args, messageId);
  TraceV(mask, messageId, args);
  va_end(args);
}

void SMI_TRACE::HexDump(uint32_t mask, const void* address, uint32_t length) {
  if (!IsEnabled(mask)) return;
  // Read once, so that enter and leave stay paired even if the bits change during the dump.
  const bool console = (bits & SMI_TRACE_CONSOLE) != 0;
  // Held over the whole dump, so that no other thread's log output lands between its rows.
  EnterCriticalSection(&lock);
  if (console) os_console_enter();
  char line[160];
  WriteIndent();
  snprintf(line, sizeof line, "\r\nHexdump 0x%lx for %u bytes\r\n", reinterpret_cast<unsigned long>(address), length);
  Write(line);
  const auto* bytes = static_cast<const uint8_t*>(address);
  for (uint32_t at = 0; at < length; at += 16) {
    const uint32_t n = length - at < 16 ? length - at : 16;
    char text[17];
    for (uint32_t i = 0; i < 16; ++i) {
      // Columns past the last byte are filled without reading there, which keeps the text column
      // 16 wide.
      const uint8_t c = i < n ? bytes[at + i] : ' ';
      const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      text[i] = i >= n ? ' ' : plain ? static_cast<char>(c) : '.';
    }
    text[16] = 0;
    WriteIndent();
    Write(text);
    for (uint32_t i = 0; i < n; ++i) {
      snprintf(line, sizeof line, " %02x", bytes[at + i]);
      Write(line);
    }
    Write("\r\n");
  }
  if (console) os_console_leave();
  LeaveCriticalSection(&lock);
}

// Unindent needs the same mask, with the bits unchanged in between, or the depth does not return
// to where it was.
void SMI_TRACE::Indent(uint32_t mask) {
  if (IsEnabled(mask)) ++indent;
}

void SMI_TRACE::Unindent(uint32_t mask) {
  if (IsEnabled(mask)) --indent;
}

// Earlier options are dropped before parsing starts. The text is a list of name=value pairs with
// commas between them; a parse error ends the loop with E_FAIL, but the bits and names taken so
// far still apply: "Memory=1;Connection=1" fails and leaves bits at 0x2.
int32_t SMI_TRACE::SetOptions(const char* options) {
  CloseFiles();
  free(optionText);
  free(logName);
  free(activityLogName);
  optionText = logName = activityLogName = nullptr;
  bits = 0;
  // options must not point at the former optionText, which has just been freed.
  if (options) optionText = strdup(options);

  int32_t result = 0;
  const bool protectedSession = session_protected();
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_TOKEN_STATE* tokens = pool ? shtokenInit(pool, nullptr, optionText ? optionText : "") : nullptr;
  while (tokens) {
    if (shtokenCheck(tokens, SH_TOKEN_END)) break;
    SH_TOKEN_VALUE* name = shtoken(tokens, SH_TOKEN_NAME);
    if (!name) {
      result = static_cast<int32_t>(E_FAIL);
      break;
    }
    const OptionRow* row = find_option(name->text);
    release_token(pool, name);
    SH_TOKEN_VALUE* eq = shtoken(tokens, SH_TOKEN_OTHER);
    const bool isEq = eq && strcmp(eq->text, "=") == 0;
    release_token(pool, eq);
    if (!isEq) {
      result = static_cast<int32_t>(E_FAIL);
      break;
    }
    // An unknown name is no error; its integer is read and dropped so that parsing can go on
    // behind it.
    if (!row || row->kind == OptionKind::Flag) {
      if (SH_TOKEN_VALUE* v = shtoken(tokens, SH_TOKEN_INTEGER)) {
        // 65536 is 0x10000, whose low 16 bits are 0, so it counts as off.
        if (row && (strtoul(v->text, nullptr, 10) & 0xFFFFu) != 0) bits |= row->bits;
        release_token(pool, v);
      }
    } else if (SH_TOKEN_VALUE* v = shtoken(tokens, SH_TOKEN_STRING)) {
      // A protected session names no log files: the option is taken and
      // dropped.
      if (!protectedSession) {
        char*& slot = row->kind == OptionKind::Log ? logName : activityLogName;
        free(slot);
        slot = strdup(v->text);
      }
      release_token(pool, v);
    }
    if (SH_TOKEN_VALUE* sep = shtoken(tokens, SH_TOKEN_OTHER)) {
      const bool comma = strcmp(sep->text, ",") == 0;
      release_token(pool, sep);
      if (!comma) {
        result = static_cast<int32_t>(E_FAIL);
        break;
      }
    }
  }
  if (tokens) shtokenEnd(tokens);
  if (pool) kvstg_end(pool);

  if (bits & SMI_TRACE_CONSOLE) os_console_lock_init();
  // Files are opened after the loop, once for the final names. A log that cannot be opened leaves
  // -1 in its field and does not change the result.
  if (logName) logFile = create_log(logName);
  if (activityLogName) activityLogFile = create_log(activityLogName);
  return result;
}
