// The text a definition just read is written as once its names and types
// are adjusted to a connection as a run adjusts them: for the syntax tests
// and the syntax's fuzz target.
#ifndef KV_DBI_PIPE_WRITTEN_TESTING_H
#define KV_DBI_PIPE_WRITTEN_TESTING_H

#include <string>

#include "pipeint.h"

// Frees the tables and blobs of the definition read before.
inline void drop_definition(DP_PIPE* pipe) {
  DP_DestroyDPtable(pipe, pipe->sourcetable);
  DP_DestroyDPtable(pipe, pipe->desttable);
  DP_DestroyDPBlobList(pipe, pipe->blobs);
  pipe->sourcetable = pipe->desttable = nullptr;
  pipe->blobs = nullptr;
}

// Empty when the writer fails.
inline std::string written_definition(DP_PIPE* pipe, DBI_TRANSACTION* t, SH_LIST* types) {
  PDP_Adjustnames(pipe, t, pipe->sourcetable);
  PDP_Adjustnames(pipe, t, pipe->desttable);
  PDP_Adjusttypes(pipe, types, pipe->desttable, 0);
  PDP_AdjustBlobnames(pipe, t, pipe->blobs, 1);
  PDP_AdjustBlobnames(pipe, t, pipe->blobs, 0);
  PDP_AdjustBlobtypes(pipe, types, pipe->blobs, 0, 0);
  char* text = DP_BlocksToText(pipe);
  std::string out = text ? text : "";
  if (text) kvstg_fee(pipe->pool, text);
  return out;
}

#endif
