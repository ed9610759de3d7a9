; The demo application: it makes the message and error objects when it is
; created, opens its main window when it opens, and ends with the exit code
; its close event leaves in message.longparm.
group "kvdemo.kvl" "kvdemo.apl"
global message message
global error error
global w_demo gw_main

; The main window: its title and size are initial values of the fields it
; inherits; its events run scripts that do nothing.
class w_demo : window
  init title = "Korvanthemis demo"
  init width = 1200
  init height = 800
  event long create()
    push_const_long 0
    return 1, 0
  end
  event long open()
    push_const_long 0
    return 1, 0
  end
  event long closequery()
    push_const_long 0
    return 1, 0
  end
  event long close()
    push_const_long 0
    return 1, 0
  end
  event long destroy()
    push_const_long 0
    return 1, 0
  end
endclass

class kvdemo : application
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    create_using 0
    assign_obinst 0
    push_shared_var_lv error
    push_const_string "error"
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
  event long open(string commandline)
    push_shared_var_rp gw_main
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
  event long close()
    push_shared_var message
    push_const_ref member message.longparm
    dot_lv 1
    push_const_long 7
    assign_long 2
    push_const_long 0
    return 1, 0
  end
  event long destroy()
    push_const_long 0
    return 1, 0
  end
endclass
