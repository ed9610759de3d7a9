/* Whether the library's start-up started Windows Sockets. */
#ifndef KV_WINSOCKDRIVER_H
#define KV_WINSOCKDRIVER_H

int winsock_driver_started(void);

#endif
