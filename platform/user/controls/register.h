// Registration of the system control classes.
#ifndef KV_USER_CONTROLS_REGISTER_H
#define KV_USER_CONTROLS_REGISTER_H

// Registers every system control class once; later calls do nothing.
void ctl_register_system_classes();

#endif
