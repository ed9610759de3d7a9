; The demo application: it makes the message and error objects when it is
; created, opens its main window when it opens, and ends with the exit code
; its close event leaves in message.longparm: 7, plus the number of times the
; window's button was clicked.
group "kvdemo.kvl" "kvdemo.apl"
global message message
global error error
global w_demo gw_main
global long gl_clicks

; The window's controls: a button that counts its clicks, and a line of
; text that says so, in a lowered box (border style 5). A colour with bit
; 30 set is the window colour of the system, one with bit 25 the
; window-text colour, as a painted control stores them.
class cb_count : commandbutton
  init text = "&Count"
  init x = 64
  init y = 64
  init width = 480
  init height = 128
  event long clicked()
    push_shared_var_lv gl_clicks
    push_shared_var gl_clicks
    push_const_long 1
    add_long
    assign_long 0
    push_const_long 0
    return 1, 0
  end
endclass

class sle_hint : singlelineedit
  init text = "Clicks add to the exit code."
  init displayonly = true
  init border = true
  init borderstyle = 5
  init textcolor = 0x02000000
  init backcolor = 0x40000000
  init x = 64
  init y = 256
  init width = 1060
  init height = 96
endclass

; The main window: its title and size are initial values of the fields it
; inherits, its controls the button and the text; its events run scripts
; that do nothing.
class w_demo : window
  init title = "Korvanthemis demo"
  init width = 1200
  init height = 800
  control cb_count, sle_hint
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
    push_shared_var gl_clicks
    add_long
    assign_long 2
    push_const_long 0
    return 1, 0
  end
  event long destroy()
    push_const_long 0
    return 1, 0
  end
endclass
