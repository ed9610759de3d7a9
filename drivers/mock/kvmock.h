/* The test side of the mock DBMS driver kvmoc70j.dll ("Mock"): a test hands
 * the driver a state record of its own with the control request
 * MOCK_REQ_INSTALL (the record at argument A); from then on the driver
 * records every request it receives in the record and answers each one from
 * the first answer row of its code that has uses left. */
#ifndef KV_KVMOCK_H
#define KV_KVMOCK_H

#include "kvdbi.h"

/* A request code the system never sends. */
#define MOCK_REQ_INSTALL 0
#define MOCK_MAX_CALLS 256
#define MOCK_MAX_ANSWERS 32

/* One request received: the block, its code and argument words as they
 * were, and for the requests whose argument A is a text (by the request
 * table) a copy of that text, cut to the room. */
typedef struct MOCK_CALL {
  DBI_TRANSACTION* block;
  int32_t code;
  DWORD arga, argb, argc, argf, stmtarg;
  char text[160];
} MOCK_CALL;

/* How the driver answers a request code: uses -1 means always. A zero
 * handle leaves the block's connection handle as it is. */
typedef struct MOCK_ANSWER {
  int32_t code;
  int32_t uses;
  int32_t error;
  int32_t dbcode;
  DWORD result;
  const char* message;
  DWORD dbhandle;
} MOCK_ANSWER;

/* A remote procedure's parameter record as the driver received it, with
 * the first bytes of its value buffer and of its indicator and length
 * arrays (a null array: no bytes). */
#define MOCK_MAX_PARAMS 8
#define MOCK_PARAM_BYTES 64
typedef struct MOCK_PARAM {
  DBI_RPC_PARAM record;
  BYTE value[MOCK_PARAM_BYTES];
  BYTE indicators[MOCK_PARAM_BYTES];
  BYTE lengths[MOCK_PARAM_BYTES];
} MOCK_PARAM;

typedef struct MOCK_STATE {
  MOCK_CALL calls[MOCK_MAX_CALLS];
  int32_t ncalls;
  MOCK_ANSWER answers[MOCK_MAX_ANSWERS];
  int32_t nanswers;
  /* Copied into the record of a remote-procedure capability request. */
  DBI_RPC_CAPS caps;
  /* Non-zero: the driver copies the parameter records of each remote
   * procedure call (the list at argument C) into params. */
  int32_t keepparams;
  MOCK_PARAM params[MOCK_MAX_PARAMS];
  int32_t nparams;
  /* Written over the first bytes of the first parameter's value buffer and
   * indicator array at a remote procedure call, as its output. */
  BYTE output[MOCK_PARAM_BYTES];
  DWORD outputsize;
  BYTE outputindicators[MOCK_PARAM_BYTES];
  DWORD outputindicatorsize;
} MOCK_STATE;

#endif
