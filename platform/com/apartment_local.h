// What the COM module's files share about apartments: the record of a
// thread that initialised COM, the one road of a call into another
// apartment, and the proxies that take interface pointers across.
#pragma once

#include "objbase.h"

namespace kvcom {

struct Apartment;

// The calling thread's apartment, with a reference; null when the thread
// has not initialised COM.
Apartment* apartment_self();
void apartment_add_ref(Apartment* apartment);
void apartment_release(Apartment* apartment);
// The apartment of COM's first initialisation on the thread and its end at
// the last uninitialisation (or the thread's end): calls waiting for it then
// fail with RPC_E_DISCONNECTED, and so does every later call into it.
void apartment_begin();
void apartment_end();

// Runs work(arg) on the apartment's thread and answers what it answered;
// on the calling thread's own apartment directly. The caller waits in the
// modal loop its message filter governs (see comapartment.h).
HRESULT apartment_call(Apartment* target, HRESULT (*work)(void* arg), void* arg);

// The references proxies hold to the objects of an apartment, kept by it
// so that its end lets them go on its own thread. export_add records one
// (false once the apartment has ended); export_take, on the apartment's
// thread, takes the proxy's back (false when the end already let it go).
bool export_add(Apartment* home, const void* proxy, IUnknown* object);
bool export_take(Apartment* home, const void* proxy);

// An interface pointer of an object living in `home`, made usable in the
// apartment `user`: the pointer itself when the two are one, a proxy's own
// object when it is a proxy of `user`, else a new proxy calling into home.
// Takes over the reference of `object`; E_NOINTERFACE (the reference let
// go) for an interface no proxy serves.
HRESULT proxy_into(Apartment* home, Apartment* user, IUnknown* object, const IID& iid, IUnknown** out);

}  // namespace kvcom
