; The dotted data benchmark's script form: a window whose control imports
; 100,000 rows of four columns (source and rows from the benchmark's
; library). Once the window is open, the application's open event has it
; read dw_1.object.data.primary into a variable three times, and three
; times assign that variable back, each read and each assignment
; timed and handed to the library, which then checks the rows and runs the
; item functions over the same control; then it closes the window. The exit
; code, which the application's close event leaves in message.longparm, is
; 0 when the rows came through.
group "engine_dotted_script.kvl" "a_dotted.apl"
global message message
global error error
global long gl_code

class dw_1 : rowscriber
  init x = 0
  init y = 0
  init width = 400
  init height = 300
endclass

class w_dotted : window
  init title = "Dotted data"
  init width = 500
  init height = 400
  control dw_1
  external function string lf_syntax() library "kv_engine_dotted_script.dll" alias "kv_dd_syntax"
  external function string lf_rows(long al_rows) library "kv_engine_dotted_script.dll" alias "kv_dd_rows"
  external function long lf_micros() library "kv_engine_dotted_script.dll" alias "kv_dd_micros"
  external function long lf_script(long al_kind, long al_micros) library "kv_engine_dotted_script.dll" alias "kv_dd_script"
  external function long lf_items(long al_window, long al_rows) library "kv_engine_dotted_script.dll" alias "kv_dd_items"
  ; The library's answer added to the exit code.
  function long of_add(long al_answer)
    push_shared_var_lv gl_code
    push_shared_var gl_code
    push_local_var al_answer
    add_long
    assign_long 0
    push_const_long 0
    return 1, 0
  end
  ; The time since al_start handed to the library as a run of kind al_kind.
  function long of_timed(long al_kind, long al_start)
    push_local_var al_kind
    eventcall w_dotted.lf_micros, 0, 0, 0
    push_result
    push_local_var al_start
    sub_long
    eventcall w_dotted.lf_script, 2, 0, 0
    pop
    pop
    push_result
    eventcall w_dotted.of_add, 1, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
  ; dw_1.object.data.primary: an array of row arrays holding copies of the
  ; control's values.
  function any of_primary()
    push_this
    push_const_ref member w_dotted.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_bool false
    dotfunccall __get_attribute@22, 2, 0
    pop_n_times 3
    push_const_string "primary"
    copy_const_string 1
    push_const_bool true
    dotfunccall_any __get_attribute@22, 2, 0
    pop_n_times 3
    return 1, 0
  end
  function long of_bench()
    local any la_rows
    local long ll_run, ll_start
    push_this
    push_const_ref member w_dotted.dw_1
    dot 0
    eventcall w_dotted.lf_syntax, 0, 0, 0
    push_result
    dotfunccall dw_1.create@359, 1, 0
    pop
    pop
    push_this
    push_const_ref member w_dotted.dw_1
    dot 0
    push_const_long 100000
    eventcall w_dotted.lf_rows, 1, 0, 0
    pop
    push_result
    dotfunccall dw_1.importstring@295, 1, 0
    pop
    pop
    ; la_rows = dw_1.object.data.primary, three times
    push_local_var_lv ll_run
    push_const_long 0
    assign_long 0
  read:
    push_local_var ll_run
    push_const_long 3
    lt_long
    jumpfalse reads_done
    push_local_var_lv ll_start
    eventcall w_dotted.lf_micros, 0, 0, 0
    push_result
    assign_long 0
    push_local_var_lv la_rows
    eventcall w_dotted.of_primary, 0, 0, 0
    push_result
    assign_any 0, 8
    push_const_long 0
    push_local_var ll_start
    eventcall w_dotted.of_timed, 2, 0, 0
    pop
    pop
    push_local_var_lv ll_run
    incr_long 0, 0
    jump read
  reads_done:
    ; dw_1.object.data.primary = la_rows, three times: the variable's
    ; values are its own
    push_local_var_lv ll_run
    push_const_long 0
    assign_long 0
  write:
    push_local_var ll_run
    push_const_long 3
    lt_long
    jumpfalse writes_done
    push_local_var_lv ll_start
    eventcall w_dotted.lf_micros, 0, 0, 0
    push_result
    assign_long 0
    push_this
    push_const_ref member w_dotted.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_bool false
    dotfunccall __get_attribute@22, 2, 0
    pop_n_times 3
    push_const_string "primary"
    copy_const_string 1
    push_local_var_any la_rows
    dotfunccall __set_attribute@21, 2, 0
    pop_n_times 3
    pop
    push_const_long 1
    push_local_var ll_start
    eventcall w_dotted.of_timed, 2, 0, 0
    pop
    pop
    push_local_var_lv ll_run
    incr_long 0, 0
    jump write
  writes_done:
    push_this
    push_const_ref member w_dotted.dw_1
    dot 0
    push_func_class systemfunctions
    class_call 81, 1, 0
    pop
    push_result
    push_this
    push_const_ref member w_dotted.dw_1
    dot 0
    dotfunccall dw_1.rowcount@308, 0, 0
    pop
    push_result
    eventcall w_dotted.lf_items, 2, 0, 0
    pop
    pop
    push_result
    eventcall w_dotted.of_add, 1, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass

class a_dotted : application
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
  event long open(string commandline)
    local w_dotted lw_dotted
    push_local_var_rp lw_dotted
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_local_var lw_dotted
    dotfunccall w_dotted.of_bench, 0, 0
    pop
    push_local_var lw_dotted
    push_func_class systemfunctions
    class_call 12, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
  event long close()
    push_shared_var message
    push_const_ref member message.longparm
    dot_lv 1
    push_shared_var gl_code
    assign_long 2
    push_const_long 0
    return 1, 0
  end
endclass
