// The frame every graph script function runs in: the object the method
// runs on, the graph of the call (the control's own, or the graph object
// named by the first argument on a Rowscriber control or data store), the
// NULL state of the fetched arguments, the result and the repaint.
#ifndef KV_GRAPH_SCRIPT_FNGR_LOCAL_H
#define KV_GRAPH_SCRIPT_FNGR_LOCAL_H

#include <stdint.h>

#include "api/api/rzscriptargs.h"
#include "graph/api/bgrscript.h"
#include "kvobinst.h"

struct BgrGraph;
struct OT_REFPAK;

// Type words of the enumeration values the functions read and write.
constexpr uint16_t kFngrFillPattern = 0x4015, kFngrColourType = 0x401B, kFngrSymbolType = 0x4025,
                   kFngrLineStyle = 0x4030;

struct FngrCall {
  obThis* ctx = nullptr;
  OB_OBJECT* object = nullptr;
  // The arguments after the graph name (the count a function compares).
  uint32_t argc = 0;
  // Set by a NULL argument (or graph name): the function then calls nothing.
  bool null = false;
  BgrGraph* graph = nullptr;

  // Whether the call may go on to the graph: a graph and no NULL argument.
  bool work() const { return graph && !null; }

  int16_t integer() { return rzScriptIntArg(ctx, &null); }
  int32_t whole() { return rzScriptLongArg(ctx, &null); }
  int32_t raw() { return rzScriptRawArg(ctx, &null); }
  const char* text() { return rzScriptTextArg(ctx, &null); }
  // The next argument's value item, as it is (its own type code kept);
  // its NULL flag joins the call's.
  OT_DATA_NODE value();
  // The next by-reference argument's packet; null when it carries none or
  // arrives NULL (which does not set the call's NULL state).
  OT_REFPAK* reference(bool* flagged_null = nullptr);

  // Sets the result of the kind: the value, with the call's NULL state.
  void result(RzResultKind kind, int32_t value) const { rzScriptResult(ctx, kind, value, null); }
  // Repaints the control: its whole client area, without erasing, at once.
  void repaint() const;
  // The integer result of a change: 1, the control repainted, when it was
  // done; else -1. Answers the function's 1.
  int32_t status(bool done) const {
    result(RzResultKind::Integer, done ? 1 : -1);
    if (done) repaint();
    return 1;
  }
};

// A function that uses the control's own graph (the functions that change
// data): the object, no argument consumed; the graph is taken once the
// arguments are fetched (fngrOwnGraph).
FngrCall fngrBegin(obThis* ctx, uint32_t argc);
void fngrOwnGraph(FngrCall& call);
// A function that reads or styles: on a Rowscriber control or data store
// the first argument names the graph object, whose graph most recently
// built is the call's; otherwise the control's own graph.
FngrCall fngrFindGraph(obThis* ctx, uint32_t argc);

// The series of a name argument: its number, or 0 when the call cannot go
// on or the graph has no such series.
int32_t fngrSeriesByName(FngrCall& call, const char* name);

#endif
