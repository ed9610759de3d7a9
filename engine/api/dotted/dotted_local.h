// What the property methods of the rzobject class share inside the module:
// taking the node a method runs on, making the node of the next step, and
// the rule for names and the data range of a node.
#ifndef KV_ENGINE_DOTTED_LOCAL_H
#define KV_ENGINE_DOTTED_LOCAL_H

#include "api/api/rzdotted.h"
#include "core/api/rzinstance.h"
#include "kvobinst.h"

// The node a method runs on, taken as the first step of every method: the
// record is a copy of the node's (with its own copy of the path) made in
// the session's pool, so that the consumed node may go at once; the
// instance the path works on. The copy is the caller's (rzObjectStorageFree
// or rzDotReturnNode).
struct RzDotStep {
  obThis* C = nullptr;
  RzObjectStorage* record = nullptr;
  RZ_INSTANCE* in = nullptr;
  const char* name = nullptr;  // the method's first argument, or null
};

// Takes the current object and copies its record, reads the name argument
// and releases the consumed object: RZ_DOT_FAILED when there is no object
// or it holds no record, when no copy can be made, or when there is no
// instance; RZ_DOT_BAD_NAME for a name that is no name token; else 0.
int32_t rzDotTake(obThis* C, RzDotStep* step);

// The engine instance a record works on: its own, else the one of its
// control window.
RZ_INSTANCE* rzDotInstance(const RzObjectStorage* record);

// The record's path replaced by a pool copy of the text (null: none); 1,
// or 0 without memory (the record keeps no path then).
int rzDotSetPath(obThis* C, RzObjectStorage* record, const char* text);

// Makes the record the node of a new rzobject and that object the
// method's result: 0, or RZ_DOT_FAILED when no object can be made (the
// record is freed in every case the object does not take it).
int32_t rzDotReturnNode(obThis* C, RzObjectStorage* record);

// True for a name a path step may have: one name token (letters, digits,
// "_", "#", "$" and double-byte characters), nothing that would make a
// further path step, command or expression of the text.
bool rzDotNameToken(const char* name);

// The live control of an OLE node's object, or null.
void* rzDotOleControl(const RzObjectStorage* record);

// The whole of a data node's primary buffer as its range: rows 0 to the
// row count - 1, and for a column node its own column, else the columns
// 1 to the last.
void rzDotWholeRange(RZ_INSTANCE* in, RzObjectStorage* record);

#endif
