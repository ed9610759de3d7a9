// A stand-in of the engine library for the tests of the late-binding
// functions, built as "kvrze70j.dll" into a folder of its own that the tests
// put on KVPATH. Its exports record how they were called; rzInvokeMethod is
// missing on purpose. rzSendMessage keeps the last message the window layer
// sent and answers as the others do (a stand-in that sends messages its own
// way defines KV_ENGINE_OWN_MESSAGES).
#include <stdint.h>

#include "kvapi.h"
#include "core/api/obthis.h"

namespace {

typedef int32_t(KVAPI* Native)(obThis* ctx, uint32_t arg_count);

struct Seen {
  int calls;
  uint32_t arg_count;
  uint32_t depth;
  struct OB_GROUP* group;
};

Seen g_seen = {};
int32_t g_answer = 1;
int32_t g_set_error = 0;
Native g_reenter = nullptr;

int32_t record(obThis* ctx, uint32_t arg_count) {
  ++g_seen.calls;
  g_seen.arg_count = arg_count;
  g_seen.depth = ctx->call_depth;
  g_seen.group = ctx->current_group;
  if (g_set_error) ctx->stop = 1;
  return g_answer;
}

}  // namespace

// What the last export call saw, and the number of calls so far.
KVEXPORT int engine_seen(uint32_t* arg_count, uint32_t* depth, struct OB_GROUP** group) {
  *arg_count = g_seen.arg_count;
  *depth = g_seen.depth;
  *group = g_seen.group;
  return g_seen.calls;
}

// The answer of the exports, whether they set the error word, and a bound
// function that rzGetProperty calls once more from inside (null: none).
KVEXPORT void engine_behave(int32_t answer, int32_t set_error, Native reenter) {
  g_answer = answer;
  g_set_error = set_error;
  g_reenter = reenter;
}

KVEXPORT int32_t KVAPI rzSetProperty(obThis* ctx, uint32_t arg_count) { return record(ctx, arg_count); }

KVEXPORT int32_t KVAPI rzGetProperty(obThis* ctx, uint32_t arg_count) {
  if (Native inner = g_reenter) {
    g_reenter = nullptr;
    inner(ctx, arg_count + 1);
    uint32_t inner_depth = g_seen.depth;
    int32_t answer = record(ctx, arg_count);
    g_seen.depth = inner_depth;  // the depth the nested call saw
    return answer;
  }
  return record(ctx, arg_count);
}

KVEXPORT int32_t KVAPI rzSetPropertyItem(obThis* ctx, uint32_t arg_count) { return record(ctx, arg_count); }
KVEXPORT int32_t KVAPI rzGetPropertyItem(obThis* ctx, uint32_t arg_count) { return record(ctx, arg_count); }
KVEXPORT int32_t KVAPI rzDestroyObjectStorage(obThis* ctx, uint32_t arg_count) { return record(ctx, arg_count); }
// Two script methods of the Rowscriber control, reached by the slots bound
// to them.
KVEXPORT int32_t KVAPI RZ_Describe(obThis* ctx, uint32_t arg_count) { return record(ctx, arg_count); }
KVEXPORT int32_t KVAPI RZ_Update(obThis* ctx, uint32_t arg_count) { return record(ctx, arg_count); }
// A method of the graph control, reached by the slots of both its names.
KVEXPORT int32_t KVAPI fngrCategoryCount(obThis* ctx, uint32_t arg_count) { return record(ctx, arg_count); }

#ifndef KV_ENGINE_OWN_MESSAGES
namespace {

// The last message sent: message, word and long parameter, and the count.
struct Sent {
  int count;
  uint32_t message, wparam, lparam;
};
Sent g_sent = {};

}  // namespace

KVEXPORT intptr_t KVAPI rzSendMessage(void*, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  ++g_sent.count;
  g_sent.message = message;
  g_sent.wparam = static_cast<uint32_t>(wparam);
  g_sent.lparam = static_cast<uint32_t>(lparam);
  return g_answer;
}

// The last message sent through rzSendMessage and the number sent so far.
KVEXPORT int engine_sent(uint32_t* message, uint32_t* wparam, uint32_t* lparam) {
  *message = g_sent.message;
  *wparam = g_sent.wparam;
  *lparam = g_sent.lparam;
  return g_sent.count;
}
#endif
