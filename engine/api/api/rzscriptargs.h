// What every script method of the engine shares with the others: the
// argument fetchers that join each argument's NULL flag into the call's,
// the result kinds with their type and flag words, the result setters and
// the refusal in a protected session.
#ifndef KV_ENGINE_RZSCRIPTARGS_H
#define KV_ENGINE_RZSCRIPTARGS_H

#include <stdint.h>

#include "kvscriptargs.h"

// The result kinds of the methods, with their type and flag words.
enum class RzResultKind : uint8_t { Integer, Long, Boolean, String, Border, ItemStatus, GraphObject };

// Sets the call's result of the kind; a string result is a copy of text
// (null: "") in the session's pool. A 16-bit kind keeps the low half.
void rzScriptResult(obThis* ctx, RzResultKind kind, int32_t value, bool null, const char* text = nullptr);

// Sets the call's string result to a text already in the session's pool,
// which the result takes over (null: "").
void rzScriptPoolTextResult(obThis* ctx, char* text);

// The integer result of an engine answer: 1 for success (>= 0), else -1.
inline int32_t rzScriptOk(int32_t answer) { return answer >= 0 ? 1 : -1; }

// When the session is protected against the method (its script name): raises
// error 20569 naming it and answers true; the method then reads no argument,
// sets no result and returns 0. A name outside the protected methods is
// never refused.
bool rzScriptRefuse(obThis* ctx, const char* name);

// The next argument fetched as a long, a 16-bit integer, the raw 16 bits or
// a text; its NULL flag is or-ed into *null.
int32_t rzScriptLongArg(obThis* ctx, bool* null);
int16_t rzScriptIntArg(obThis* ctx, bool* null);
int32_t rzScriptRawArg(obThis* ctx, bool* null);
const char* rzScriptTextArg(obThis* ctx, bool* null);
// The next argument as a by-reference argument: its packet; *null is set
// for a NULL argument or one that carries no packet.
struct OT_REFPAK;
OT_REFPAK* rzScriptRefArg(obThis* ctx, bool* null);

#endif
