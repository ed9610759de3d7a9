// PROFILESTRING and PROFILEINT: a key's value in a section of a profile
// file found through the system's file search (never along PATH). A
// protected session reads no profile file: the default comes back.
#include <math.h>
#include <string.h>

#include "eval_local.h"
#include "kvobinst.h"
#include "osfile.h"
#include "winprofile.h"

namespace {

constexpr int kValueRoom = 256;

// The four operand texts, all evaluated; released by release().
struct ProfileAsk {
  RZ_COUNTED_TEXT* file;
  RZ_COUNTED_TEXT* section;
  RZ_COUNTED_TEXT* key;
};

ProfileAsk evaluate(const void* node, const RZ_EVAL_CONTEXT* context) {
  return ProfileAsk{rzEvalString(rzOperand(node, 0), context), rzEvalString(rzOperand(node, 1), context),
                    rzEvalString(rzOperand(node, 2), context)};
}

void release(const RZ_EVAL_CONTEXT* context, const ProfileAsk& ask) {
  rzCountedTextRelease(context->instance, ask.file);
  rzCountedTextRelease(context->instance, ask.section);
  rzCountedTextRelease(context->instance, ask.key);
}

bool protected_session(const RZ_EVAL_CONTEXT* context) {
  obThis* session = context->instance->runtime_context;
  return session && ob_get_protection(session) != 0;
}

// The path of the existing file; empty when the search finds none.
void resolve(const char* name, char* path) {
  OS_OFSTRUCT of;
  memset(&of, 0, sizeof of);
  path[0] = 0;
  if (osOpenFile(name, &of, OS_OF_EXIST) != INVALID_HANDLE_VALUE) {
    memcpy(path, of.szPathName, MAX_PATH);
    path[MAX_PATH - 1] = 0;
  }
}

// The default as an integer, limited to the 32-bit range.
INT as_int(double value) {
  const double t = trunc(value);
  return t > 2147483647.0 ? 2147483647 : t < -2147483648.0 ? INT(-2147483647 - 1) : static_cast<INT>(t);
}

}  // namespace

RZ_COUNTED_TEXT* rzEvalProfileString(const void* node, const RZ_EVAL_CONTEXT* context) {
  const ProfileAsk ask = evaluate(node, context);
  RZ_COUNTED_TEXT* fallback = rzEvalString(rzOperand(node, 3), context);
  RZ_COUNTED_TEXT* out = nullptr;
  if (protected_session(context)) {
    out = rzCountedTextRetain(fallback);
  } else if (ask.file && ask.section && ask.key && fallback) {
    char path[MAX_PATH];
    resolve(ask.file->text, path);
    char value[kValueRoom] = {};
    GetPrivateProfileStringA(ask.section->text, ask.key->text, fallback->text, value, sizeof value, path);
    out = rzCountedTextNew(context->instance, value, static_cast<uint32_t>(strlen(value)));
  }
  release(context, ask);
  rzCountedTextRelease(context->instance, fallback);
  return out;
}

double rzEvalProfileInt(const void* node, const RZ_EVAL_CONTEXT* context) {
  const ProfileAsk ask = evaluate(node, context);
  const double fallback = rzEvalNumber(rzOperand(node, 3), context);
  double out = RZ_NULL_NUMBER;
  if (protected_session(context)) {
    out = fallback == RZ_NULL_NUMBER ? fallback : trunc(fallback);
  } else if (ask.file && ask.section && ask.key && fallback != RZ_NULL_NUMBER) {
    char path[MAX_PATH];
    resolve(ask.file->text, path);
    out = static_cast<int32_t>(
        GetPrivateProfileIntA(ask.section->text, ask.key->text, as_int(fallback), path));
  }
  release(context, ask);
  return out;
}
