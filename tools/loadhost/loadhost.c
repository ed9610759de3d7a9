/* A host that links nothing of the system, as a program of another maker
 * would be: it loads one delivered library with dlopen, calls its exports on
 * the loading thread and on a thread started after the load (whose thread
 * storage the library makes only then), closes the library and checks that
 * the library and the platform layer under it are gone again. It prints
 * each step and exits with 0 when all held, 1 at the first fault.
 *
 *   loadhost <library file> [<runtime library file>]
 *
 * The file's name says which exports it calls: libkvplat.so the code page
 * conversion, the last error and the thread id; kvvm70j.dll the library
 * manager (a library made, an entry written and read back); a database
 * driver (kv<name>70j.dll) a capability request and, for the SQLite
 * driver, a connection to a new file that makes a table; the engine
 * (kvrze70j.dll) the exports that are safe without a control: the free of
 * no instance and the window exports given a handle that is no window,
 * after its start registered its control class. A driver and the engine
 * call back into the runtime library, which the host loads first when
 * named (as a host loads a library: local to itself) and unloads last. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winnls.h"
#include "winuser.h"
#include "dbi_request_codes.h"
#include "kvdbi.h"
#include "lmi.h"

enum { kThreads = 2 };

static void* g_lib;
static char g_dir[256];  /* the scratch directory of the files the calls make */
static DWORD g_thread_ids[kThreads];

static int fault(const char* what, const char* detail) {
  fprintf(stderr, "loadhost: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
  return 1;
}

/* The export, or null with the fault told. */
static void* need(const char* name) {
  void* f = dlsym(g_lib, name);
  if (!f) fault("no export", name);
  return f;
}

static int platform_calls(int who) {
  __typeof__(MultiByteToWideChar)* to_wide = need("MultiByteToWideChar");
  __typeof__(SetLastError)* set_error = need("SetLastError");
  __typeof__(GetLastError)* get_error = need("GetLastError");
  __typeof__(GetCurrentThreadId)* thread_id = need("GetCurrentThreadId");
  if (!to_wide || !set_error || !get_error || !thread_id) return 1;
  /* Hiragana a and katakana a in code page 932. */
  WCHAR wide[4] = {0};
  if (to_wide(932, 0, "\x82\xa0\x83\x41", 4, wide, 4) != 2 || wide[0] != 0x3042 || wide[1] != 0x30A2)
    return fault("MultiByteToWideChar did not convert code page 932", NULL);
  set_error(1000 + who);
  if (get_error() != (DWORD)(1000 + who)) return fault("GetLastError lost the thread's last error", NULL);
  g_thread_ids[who] = thread_id();
  if (!g_thread_ids[who] || thread_id() != g_thread_ids[who]) return fault("GetCurrentThreadId changed", NULL);
  return 0;
}

static int runtime_calls(int who) {
  __typeof__(kvstg_begin)* begin = need("kvstg_begin");
  __typeof__(kvstg_end)* end = need("kvstg_end");
  __typeof__(LMI_CreateLibrary)* create = need("LMI_CreateLibrary");
  __typeof__(LMI_OpenLibrary)* open_library = need("LMI_OpenLibrary");
  __typeof__(LMI_CloseLibrary)* close_library = need("LMI_CloseLibrary");
  __typeof__(LMI_OpenEntry)* open_entry = need("LMI_OpenEntry");
  __typeof__(LMI_WriteEntry)* write_entry = need("LMI_WriteEntry");
  __typeof__(LMI_ReadEntry)* read_entry = need("LMI_ReadEntry");
  __typeof__(LMI_CloseEntry)* close_entry = need("LMI_CloseEntry");
  if (!begin || !end || !create || !open_library || !close_library || !open_entry || !write_entry || !read_entry ||
      !close_entry)
    return 1;
  char path[320];
  snprintf(path, sizeof path, "%s/host%d.kvl", g_dir, who);
  static const char kData[] = "written by a host that loaded the library";
  char back[sizeof kData] = "";
  KVSTG_POOL* pool = begin(0);
  if (!pool) return fault("kvstg_begin made no pool", NULL);
  int failed = create(pool, path, "host") != 0;
  LMI_LIBRARY* lib = failed ? NULL : open_library(pool, path, LM_MODE_UPDATE, 0);
  failed = !lib || open_entry(lib, "host.txt", LM_ENTRY_WRITE, NULL) != 0 ||
           write_entry(lib, kData, sizeof kData) < 0 || close_entry(lib) != 0 ||
           open_entry(lib, "host.txt", LM_ENTRY_READ, NULL) != 0 ||
           read_entry(lib, back, sizeof back) != (int)sizeof kData || close_entry(lib) != 0 ||
           memcmp(back, kData, sizeof kData) != 0;
  if (lib && close_library(lib) != 0) failed = 1;
  end(pool);
  unlink(path);
  return failed ? fault("the library manager did not write and read an entry back", path) : 0;
}

/* The driver's answer to the request; 0 when it failed. */
static int driver_request(DBI_ENTRY entry, DBI_TRANSACTION* t, int request) {
  t->request = request;
  t->error = 0;
  entry(t);
  if (t->error == 0 || t->error == 1) return 1;
  fprintf(stderr, "loadhost: request %d answered error %d: %.255s\n", request, (int)t->error, t->message);
  return 0;
}

static int driver_calls(int who, const char* name) {
  DBI_ENTRY entry = (DBI_ENTRY)need("KV_DB_Rout");
  if (!entry) return 1;
  DBI_TRANSACTION t;
  memset(&t, 0, sizeof t);
  if (!driver_request(entry, &t, DBI_REQ_TEXT_BUFFER_LENGTH) || !t.result)
    return fault("the driver answered no text buffer length", NULL);
  int failed = 0;
  if (!strcmp(name, "kvsql70j.dll")) {
    char database[320];
    snprintf(database, sizeof database, "%s/host%d.db", g_dir, who);
    t.database = database;
    t.arga = (DWORD)(uintptr_t) "CREATE TABLE made_by_host (n INTEGER)";
    failed = !driver_request(entry, &t, DBI_REQ_CONNECT) || !driver_request(entry, &t, DBI_REQ_EXECUTE_DIRECT);
    t.arga = 0;
    if (!driver_request(entry, &t, DBI_REQ_DISCONNECT)) failed = 1;
    /* The file SQLite wrote: its header names the format. */
    char head[16] = "";
    FILE* f = fopen(database, "rb");
    if (!f || fread(head, 1, sizeof head, f) != sizeof head || memcmp(head, "SQLite format 3", 16) != 0) failed = 1;
    if (f) fclose(f);
    unlink(database);
  }
  if (!driver_request(entry, &t, DBI_REQ_TERMINATE)) failed = 1;
  return failed ? fault("the driver did not make its table", NULL) : 0;
}

static int engine_calls(void) {
  int32_t(KVAPI * free_instance)(void*) = need("rzFree");
  uint32_t*(KVAPI * notify_args)(HWND) = need("rzGetNotifyArgs");
  int16_t(KVAPI * drag_destroy)(HWND, void*) = need("rzDragObjectDestroy");
  int16_t(KVAPI * storage_dump)(HWND, const char*) = need("rzStorageDump");
  __typeof__(GetClassInfoA)* class_info = need("GetClassInfoA");
  if (!free_instance || !notify_args || !drag_destroy || !storage_dump || !class_info) return 1;
  WNDCLASSA wc;
  if (!class_info(NULL, "kvrz70", &wc)) return fault("the library start registered no control class", NULL);
  HWND no_window = (HWND)(uintptr_t)0x7654321;
  if (free_instance(NULL) != 0) return fault("rzFree of no instance did not answer 0", NULL);
  if (notify_args(no_window) != NULL) return fault("rzGetNotifyArgs answered arguments for no window", NULL);
  if (drag_destroy(no_window, NULL) != -5 || storage_dump(no_window, NULL) != -5)
    return fault("a window export did not answer -5 for no window", NULL);
  return 0;
}

static const char* g_name;

static int calls(int who) {
  if (!strcmp(g_name, "libkvplat.so")) return platform_calls(who);
  if (!strcmp(g_name, "kvvm70j.dll")) return runtime_calls(who);
  if (!strcmp(g_name, "kvrze70j.dll")) return engine_calls();
  return driver_calls(who, g_name);
}

static void* thread_calls(void* arg) {
  (void)arg;
  return (void*)(intptr_t)calls(1);
}

/* Whether a library of the name or path is loaded. */
static int loaded(const char* name) {
  void* h = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != NULL;
}

/* The calls on this thread and on a thread started after the load. */
static int calls_on_two_threads(void) {
  if (calls(0)) return 1;
  pthread_t thread;
  void* result = (void*)1;
  if (pthread_create(&thread, NULL, thread_calls, NULL) != 0 || pthread_join(thread, &result) != 0)
    return fault("cannot run a second thread", NULL);
  if (result) return 1;
  if (g_thread_ids[1] && g_thread_ids[0] == g_thread_ids[1]) return fault("two threads had one thread id", NULL);
  printf("called its exports on two threads\n");
  return 0;
}

/* Loads the library (after the runtime library when one is named), makes
 * the calls and unloads them again. */
static int load_call_unload(const char* path, const char* runtime_path) {
  void* runtime = NULL;
  if (runtime_path && !(runtime = dlopen(runtime_path, RTLD_NOW | RTLD_LOCAL)))
    return fault("dlopen of the runtime library failed", dlerror());
  g_lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!g_lib) {
    fault("dlopen failed", dlerror());
    if (runtime) dlclose(runtime);
    return 1;
  }
  printf("loaded %s\n", g_name);
  int failed = calls_on_two_threads();
#ifdef __SANITIZE_ADDRESS__
  /* The leak check runs here, while the libraries' own records are still
   * reachable through their globals: what they keep for the process's life
   * (tables made on first use, records that outlive every destructor) goes
   * with their mappings at the unload, which is no leak of the calls. */
  __lsan_do_leak_check();
#endif
  if (dlclose(g_lib) != 0) return fault("dlclose failed", dlerror());
  if (runtime && dlclose(runtime) != 0) return fault("dlclose of the runtime library failed", dlerror());
  if (loaded(path)) return fault("the library stayed loaded after dlclose", path);
  if (runtime && loaded(runtime_path)) return fault("the runtime library stayed loaded after dlclose", runtime_path);
  if (loaded("libkvplat.so")) return fault("the platform layer stayed loaded after dlclose", NULL);
  printf("unloaded\n");
  return failed;
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: loadhost <library file> [<runtime library file>]\n");
    return 2;
  }
  g_name = strrchr(argv[1], '/') ? strrchr(argv[1], '/') + 1 : argv[1];
  if (loaded("libkvplat.so")) return fault("the host itself holds the platform layer", NULL);
  const char* tmp = getenv("TMPDIR");
  snprintf(g_dir, sizeof g_dir, "%s/kvloadhost.%d", tmp && *tmp ? tmp : "/tmp", (int)getpid());
  if (mkdir(g_dir, 0700) != 0) return fault("cannot make the scratch directory", g_dir);
  int failed = load_call_unload(argv[1], argc == 3 ? argv[2] : NULL);
  rmdir(g_dir);
  return failed;
}
