// Message 1362: a test tool drives the control from outside. It writes its
// request into the profile "qmqarzi.ini", sends the request number, and
// reads the answer from the file the profile names. The hook reads and
// writes files a profile names, so it is off unless the environment asks
// for it (KVRZ_TESTHOOK=1), and a protected session never reaches it.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzdescribe.h"
#include "core/api/rztext.h"
#include "kvobinst.h"
#include "kvrzentries.h"
#include "present/api/rznotify.h"
#include "rows/api/rzsaveas.h"

namespace {

constexpr const char* kProfile = "qmqarzi.ini";
constexpr const char* kSwitch = "KVRZ_TESTHOOK";
// The longest texts the profile gives, and the item text's room.
constexpr DWORD kTextRoom = 512;
constexpr int16_t kItemRoom = 512;
constexpr int32_t kMissing = -5, kFailed = -1;

bool hook_on(const RZ_INSTANCE* in) {
  char value[8] = {};
  const DWORD n = GetEnvironmentVariableA(kSwitch, value, sizeof value);
  if (n != 1 || value[0] != '1') return false;
  return !(in->runtime_context && ob_get_protection(in->runtime_context) != 0);
}

// A key's text, empty when missing.
void read_text(const char* section, const char* key, char (&out)[kTextRoom]) {
  GetPrivateProfileStringA(section, key, "", out, kTextRoom, kProfile);
}

int32_t read_int(const char* section, const char* key) {
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, 0, kProfile));
}

// The answer text into the output file: 0, or -1 without a file name or
// when it could not be written whole.
int32_t write_answer(RZ_INSTANCE* in, const char* text) {
  char output[kTextRoom];
  read_text("Output", "Filename", output);
  if (!output[0]) return kFailed;
  return rzWriteWholeFile(in->pool, in->sub, output, text, static_cast<uint32_t>(strlen(text))) ? 0 : kFailed;
}

}  // namespace

extern "C" int32_t rzTestRequest(RZ_INSTANCE* in, int32_t request) {
  if (!in || !hook_on(in)) return kFailed;
  // What the profile cache holds is dropped: the file's contents are read.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, kProfile);
  switch (request) {
    case 1: {
      char command[kTextRoom];
      read_text("Describe", "Command", command);
      if (!command[0]) return kMissing;
      char* answer = rzDescribeRun(in, command);
      const int32_t result = write_answer(in, answer ? answer : "");
      kvstg_fee(in->pool, answer);
      return result;
    }
    case 2: {
      const int32_t row = read_int("Item", "Row"), column = read_int("Item", "Column");
      if (row == 0 || column == 0) return kMissing;
      char text[kItemRoom] = {};
      const int16_t got = static_cast<int16_t>(
          rzGetItemString(in->window, row, static_cast<int16_t>(column), text, kItemRoom, 0, 0));
      if (got < 0) return got;
      return write_answer(in, text);
    }
    case 3: {
      char file[kTextRoom];
      read_text("Save", "Filename", file);
      if (!file[0]) return kFailed;
      int32_t format = read_int("Save", "Type") + 1;
      if (read_int("Save", "Headings")) format = -format;
      const int32_t saved = rzSaveAs(in, file, format);
      if (saved < 0) return saved;
      return write_answer(in, "");
    }
    default: return write_answer(in, "");
  }
}
