/* What the system calls of the application server's libraries to stream a
 * result set to the server's client: the result calls of the component
 * dispatch library "libodispatch.dll" and the conversion calls of the
 * client library "libocs.dll", both loaded by name. */
#ifndef KV_KVAPPSERVER_H
#define KV_KVAPPSERVER_H

#include <stdint.h>

#include "kvapi.h"

#define KV_OST_LIBRARY "libodispatch.dll"
#define KV_OCS_LIBRARY "libocs.dll"

/* The answer of every result call that succeeded. */
#define KV_OST_SUCCEED 1000

/* Datatype codes of the client interface. */
#define KV_OST_CHAR 0
#define KV_OST_LONGCHAR 2
#define KV_OST_INT4 8
#define KV_OST_REAL 9
#define KV_OST_FLOAT8 10
#define KV_OST_DATETIME 12
#define KV_OST_DECIMAL 17

/* Bytes of a server decimal as a result column binds it. */
#define KV_OST_DECIMAL_SIZE 35

/* A server datetime: days since 1900-01-01 (negative before) and the time
 * of day in 1/300 seconds. */
typedef struct KV_OST_DATETIME_VALUE {
  int32_t days;
  int32_t ticks;
} KV_OST_DATETIME_VALUE;

/* "OstInOstrel": non-zero inside the application server. */
typedef int(KVAPI* KV_OST_IN_SERVER_FN)(void);
/* "OstBeginResults" (columns). */
typedef int(KVAPI* KV_OST_BEGIN_RESULTS_FN)(int32_t columns);
/* "OstDescribeCol" (column from 1, 0, name, datatype, maximum length,
 * precision, scale, 1). */
typedef int(KVAPI* KV_OST_DESCRIBE_COL_FN)(int32_t column, int32_t zero, const char* name, int32_t datatype,
                                          int32_t max_length, int32_t precision, int32_t scale, int32_t one);
/* "OstBindCol" (column, 0, datatype, buffer, buffer length, address of the
 * value's length, address of the indicator: -1 null, 0 a value). Each
 * "OstSendData" sends the bound buffers as one row. */
typedef int(KVAPI* KV_OST_BIND_COL_FN)(int32_t column, int32_t zero, int32_t datatype, void* buffer,
                                      int32_t buffer_length, int32_t* length, int16_t* indicator);
typedef int(KVAPI* KV_OST_SEND_DATA_FN)(void);
/* "OstEndResults" (rows sent). */
typedef int(KVAPI* KV_OST_END_RESULTS_FN)(int32_t rows);

/* The format of a value the client library converts. */
#define KV_CS_FMT_NULLTERM 1
typedef struct KV_CS_DATAFMT {
  int32_t datatype;
  int32_t format;
  int32_t maxlength;
  int32_t scale;
  int32_t precision;
  int32_t count;
} KV_CS_DATAFMT;

/* The client library's version the system asks for. */
#define KV_CS_VERSION 1100

/* "cs_ctx_global" (version, out context): 1 on success. */
typedef int(KVAPI* KV_CS_CTX_GLOBAL_FN)(int32_t version, void** context);
/* "cs_convert" (context, source format, source, destination format,
 * destination, 0): 1 on success. */
typedef int(KVAPI* KV_CS_CONVERT_FN)(void* context, const KV_CS_DATAFMT* source_format, const void* source,
                                    const KV_CS_DATAFMT* destination_format, void* destination, int32_t* length);

struct obThis;
#ifdef __cplusplus
extern "C" {
#endif
/* Called by the engine library before a Rowscriber sends the result sets
 * a component method returns: from then on the method's reply carries no
 * return value but checks that it is a resultset or resultsets object. 0
 * (also when already switched); 0x80004005 without a current return item,
 * which the engine does not test. */
KVEXPORT int32_t KVAPI obOstResultsetNotify(struct obThis* ctx);
#ifdef __cplusplus
}
#endif

#endif
