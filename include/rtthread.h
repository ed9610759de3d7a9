/* Thread context slots: the session bound to the calling thread and four
 * words of task information. The one way in which any subsystem or host binds
 * a session to a thread or finds the session of the current thread. */
#ifndef KV_RTTHREAD_H
#define KV_RTTHREAD_H

#include "kvapi.h"

struct obThis;

KVEXPORT struct obThis* KVAPI rt_get_current_this(void);
KVEXPORT int KVAPI rt_is_running_exe(void);
KVEXPORT void* KVAPI rt_get_current_task_info(int index);
KVEXPORT int KVAPI rt_set_current_task_info(int index, void* value);
KVEXPORT int KVAPI rt_add_task(struct obThis* context);
KVEXPORT int KVAPI rt_move_thread(struct obThis* context);
KVEXPORT int KVAPI rt_clear_thread(void);
KVEXPORT int KVAPI rt_free_task(void);
KVEXPORT int KVAPI rt_get_free_task_slot(void);
KVEXPORT void KVAPI WEP(int word);

#endif
