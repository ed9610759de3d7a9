/* The object request broker client of the application server (libocc.dll):
 * object references from their texts, request streams with typed
 * operations over IIOP (GIOP 1.2, CDR in either byte order), the library's
 * memory and its log. Every call takes a status record first; its first
 * word is the ORB error number: 0 success, 2 to 30 the system exceptions
 * of ostsysexc.def. A call succeeds only when that word is 0 and a handle
 * it answers is not null. No C++ exception leaves the library. */
#ifndef OSTOCC_H
#define OSTOCC_H

#include <stdint.h>

#if defined(__GNUC__)
#define OSTEXPORT __attribute__((visibility("default")))
#else
#define OSTEXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The status record of a call: the ORB error number, the exception's minor
 * code and completion status (0 yes, 1 no, 2 maybe). */
typedef struct OstStatus {
  int32_t error;
  uint32_t minor;
  uint32_t completed;
} OstStatus;

/* Status numbers beside the system exceptions. */
#define OST_STATUS_OK 0
#define OST_STATUS_USER_EXCEPTION 1

typedef struct OstORB OstORB;
typedef struct OstObjectRef OstObjectRef;
typedef struct OstStream OstStream;

/* The typed operations of a stream. A request stream is written (its
 * arguments), then invoked; after a reply without exception its body is
 * read. Reads and writes answer the stream's status word afterwards (0 all
 * is well); a read that fails sets it (18, the marshalling failure). Texts
 * and octet sequences a read hands out belong to the library: free them
 * with OstMemory__free(block, 1). The string operations take a pointer to
 * the text and one to its length in bytes without the terminating zero; a
 * null length pointer on a write lets the stream measure the text. */
typedef struct OstStreamOps {
  int32_t (*end_request)(OstStream* s);
  int32_t (*read_objref)(OstStream* s, OstObjectRef** ref);
  int32_t (*write_objref)(OstStream* s, OstObjectRef* const* ref);
  int32_t (*read_short)(OstStream* s, int16_t* v);
  int32_t (*write_short)(OstStream* s, const int16_t* v);
  int32_t (*read_ushort)(OstStream* s, uint16_t* v);
  int32_t (*write_ushort)(OstStream* s, const uint16_t* v);
  int32_t (*read_long)(OstStream* s, int32_t* v);
  int32_t (*write_long)(OstStream* s, const int32_t* v);
  int32_t (*read_ulong)(OstStream* s, uint32_t* v);
  int32_t (*write_ulong)(OstStream* s, const uint32_t* v);
  int32_t (*read_float)(OstStream* s, float* v);
  int32_t (*write_float)(OstStream* s, const float* v);
  int32_t (*read_double)(OstStream* s, double* v);
  int32_t (*write_double)(OstStream* s, const double* v);
  int32_t (*read_boolean)(OstStream* s, uint8_t* v);
  int32_t (*write_boolean)(OstStream* s, const uint8_t* v);
  int32_t (*read_octets)(OstStream* s, uint8_t** data, uint32_t* length);
  int32_t (*write_octets)(OstStream* s, const uint8_t* const* data, const uint32_t* length);
  int32_t (*read_char)(OstStream* s, char* v);
  int32_t (*write_char)(OstStream* s, const char* v);
  int32_t (*read_string)(OstStream* s, char** text, uint32_t* length);
  int32_t (*write_string)(OstStream* s, const char* const* text, const uint32_t* length);
  /* Server side: what follows on the reply is a user exception (its
   * repository identifier as a string, then its members). */
  int32_t (*begin_user_exception)(OstStream* s);
  /* Client side: sends the request and, unless one-way, waits for the
   * reply. Afterwards status is 0 with reply_status 0 for a plain reply
   * whose body can be read at once, 1 for a user exception (the body is
   * at its repository identifier), or a system exception's number. */
  int32_t (*invoke)(OstStream* s);
  /* Frees the stream and what it holds. */
  void (*release)(OstStream* s);
} OstStreamOps;

struct OstStream {
  const OstStreamOps* ops;
  int32_t status;       /* 0 none, 1 user exception, 2 to 30 system exceptions */
  int32_t reply_status; /* 0: a plain reply; else the reply's status on the wire */
  /* The ORB the stream's request goes through: set on a request stream,
   * null on a server's stream and on a memory stream, which no ORB of
   * this library sends. */
  OstORB* orb;
};

/* The ORB of the process made from "-ORB" option pairs (argc and argv may
 * be null; options taken are removed from argv): -ORBInitRef Name=text,
 * -ORBgiopMaxMsgSize bytes (default 16 MiB), -ORBclientCallTimeOutPeriod
 * milliseconds (default 20,000), -ORBCodeSet name. The first ORB made
 * becomes the default one; once there is one, a call without an argument
 * count answers it (as ORB_init does for the same ORB), while a call with
 * one, even 0, makes an ORB of its own. */
OSTEXPORT OstORB* new_OstORB(OstStatus* st, int* argc, char** argv);
OSTEXPORT OstORB* default_OstORB(OstStatus* st);
/* An object reference from "IOR:" text, "corbaloc:iiop:[1.x@]host:port/key",
 * "iiop://host:port[/key]" (key "SessionManager" when none), a name given
 * by -ORBInitRef, or "SSLServiceProvider" (a local object). */
OSTEXPORT OstObjectRef* OstORB_string_to_object(OstStatus* st, OstORB* orb, const char* text);
/* Makes the name an initial reference of the ORB (a copy of the
 * reference), replacing one of that name: string_to_object answers it. */
OSTEXPORT int32_t OstORB_register_initial_reference(OstStatus* st, OstORB* orb, const char* name, OstObjectRef* ref);
/* The "IOR:" text of a reference, in library memory (OstMemory__free). */
OSTEXPORT char* OstORB_object_to_string(OstStatus* st, OstORB* orb, OstObjectRef* ref);
/* One line of the library's log (stderr, or the file OstORB_initLogFile named). */
OSTEXPORT void OstORB_log(const char* format, ...);
OSTEXPORT int32_t OstORB_initLogFile(OstStatus* st, const char* path);

OSTEXPORT OstObjectRef* OstObjectRef_dup(OstStatus* st, OstObjectRef* ref);
OSTEXPORT void delete_OstObjectRef(OstStatus* st, OstObjectRef* ref);
/* Non-zero when the object has the interface: asked of the object itself
 * (its "_is_a") unless the reference's own type is that interface. */
OSTEXPORT int32_t OstObjectRef_isa(OstStatus* st, OstObjectRef* ref, const char* repository_id);
/* A new reference of the interface when the object has it, else null. */
OSTEXPORT OstObjectRef* OstObjectRef_narrow(OstStatus* st, OstObjectRef* ref, const char* repository_id);
/* The reference's repository identifier (the library's text: do not free). */
OSTEXPORT const char* OstObjectRef_str(OstStatus* st, OstObjectRef* ref);

/* A request stream of the operation on the object; one-way 1 when no
 * reply is expected. */
OSTEXPORT OstStream* new_OstStream(OstStatus* st, OstObjectRef* ref, int32_t oneway, const char* operation);

/* A stream over bytes in memory, as a server's stream: values are written
 * into a body; rewinding makes the body written since the last rewind the
 * one read, from the start (with nothing written, the same body again),
 * and what is written after it the next body. Its invoke fails
 * (BAD_INV_ORDER); begin_user_exception sets the reply status to 1.
 * Release frees it. */
OSTEXPORT OstStream* new_OstMemoryStream(OstStatus* st);
/* 0, or BAD_INV_ORDER (3) for a stream that is no memory stream. */
OSTEXPORT int32_t OstMemoryStream_rewind(OstStream* s);
/* The bytes of the body being written, or of the one read when nothing
 * has been written since the rewind. */
OSTEXPORT uint32_t OstMemoryStream_size(OstStream* s);

/* The server side, for an application server of our own: objects served
 * on a listening address, each request handed to its servant with a
 * stream that reads the request's arguments and writes the reply (a user
 * exception after begin_user_exception; a system exception when the
 * servant leaves a number from 2 to 30 in the stream's status word).
 * "_is_a" and "_non_existent" are answered from the activation; a key no
 * object has answers OBJECT_NOT_EXIST. */
typedef struct OstServer OstServer;
typedef void (*OstServant)(void* data, const char* operation, OstStream* request);
/* Listens on the address (host null: 127.0.0.1; port 0: any free one). */
OSTEXPORT OstServer* new_OstServer(OstStatus* st, OstORB* orb, const char* host, uint16_t port);
OSTEXPORT uint16_t OstServer_port(OstServer* server);
/* The object under the key, of the interface; its reference for clients. */
OSTEXPORT OstObjectRef* OstServer_activate(OstStatus* st, OstServer* server, const char* key,
                                           const char* repository_id, OstServant servant, void* data);
/* Serves requests until OstServer_stop (from a servant or another thread,
 * also one that ran before the serve began)
 * or, with a time-out, until that long has passed without a request. */
OSTEXPORT int32_t OstServer_serve(OstStatus* st, OstServer* server, int32_t timeout_ms);
OSTEXPORT void OstServer_stop(OstServer* server);
OSTEXPORT void delete_OstServer(OstServer* server);

/* The library's memory: blocks that know their size. The type record is a
 * caller's tag and is not read; flags 0. Free with flags 1. */
OSTEXPORT void* OstMemory__alloc(const void* type, uint32_t size, int32_t flags);
OSTEXPORT void OstMemory__free(void* block, int32_t flags);
OSTEXPORT uint32_t OstMemory_size(const void* block);
/* A copy of the text (or of its first length bytes) in library memory. */
OSTEXPORT char* OstString_alloc(uint32_t length);
OSTEXPORT char* OstString_dup(const char* text);

#ifdef __cplusplus
}
#endif

#endif
