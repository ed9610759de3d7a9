; The Rowscriber bindings benchmark: a window whose control holds 1,000 rows
; in memory (its source from the benchmark's library). Once the window is
; open, the application's open event has it run the script's loop of
; 100,000 getitemnumber and setitem calls three times, each timed and
; handed to the library, then has the library run the same loop its other
; ways over the same control, and closes the window. The exit code, which
; the application's close event leaves in message.longparm, is 0 when every
; run read the items it should have.
group "rowscriber_bindings.kvl" "a_bindings.apl"
global message message
global error error
global long gl_code

class dw_1 : rowscriber
  init x = 0
  init y = 0
  init width = 400
  init height = 300
endclass

class w_bench : window
  init title = "Rowscriber bindings"
  init width = 500
  init height = 400
  control dw_1
  external function string lf_syntax(long al_rows) library "kv_rowscriber_bindings.dll" alias "kv_rb_syntax"
  external function long lf_micros() library "kv_rowscriber_bindings.dll" alias "kv_rb_micros"
  external function long lf_pcode(long al_micros, double adb_sum, long al_n) library "kv_rowscriber_bindings.dll" alias "kv_rb_pcode"
  external function long lf_peers(long al_window, long al_n) library "kv_rowscriber_bindings.dll" alias "kv_rb_peers"
  ; For i = 0 to n - 1: row i mod 1000 + 1, its item of column 1 read and
  ; set to itself plus 1; the sum of the items read.
  function double of_loop(long al_n)
    local long ll_i, ll_row
    local double ld_v, ld_sum
    push_local_var_lv ld_sum
    push_const_double 0.0
    assign_double 0
    push_local_var_lv ll_i
    push_const_long 0
    assign_long 0
  top:
    push_local_var ll_i
    push_local_var al_n
    lt_long
    jumpfalse done
    push_local_var_lv ll_row
    push_local_var ll_i
    push_const_long 1000
    mod_long
    push_const_long 1
    add_long
    assign_long 0
    push_local_var_lv ld_v
    push_this
    push_const_ref member w_bench.dw_1
    dot 0
    push_local_var ll_row
    push_const_int 1
    dotfunccall dw_1.getitemnumber@266, 2, 0
    pop
    pop
    pop
    push_result
    assign_double 0
    push_this
    push_const_ref member w_bench.dw_1
    dot 0
    push_local_var ll_row
    push_const_int 1
    push_local_var_double ld_v
    cnv_double_to_long 1
    push_const_long 1
    add_long
    dotfunccall dw_1.setitem@334, 3, 0
    pop
    pop
    pop
    pop
    push_local_var_lv ld_sum
    push_local_var_double ld_sum
    push_local_var_double ld_v
    add_double
    assign_double 0
    push_local_var_lv ll_i
    incr_long 0, 0
    jump top
  done:
    push_local_var_double ld_sum
    return 1, 0
  end
  ; One timed run of the loop, handed to the library; a run that read
  ; other items than it should have sets the exit code.
  function long of_run(long al_n)
    local long ll_start
    local double ld_sum
    push_local_var_lv ll_start
    eventcall w_bench.lf_micros, 0, 0, 0
    push_result
    assign_long 0
    push_local_var_lv ld_sum
    push_local_var al_n
    eventcall w_bench.of_loop, 1, 0, 0
    pop
    push_result
    assign_double 0
    eventcall w_bench.lf_micros, 0, 0, 0
    push_result
    push_local_var ll_start
    sub_long
    push_local_var_double ld_sum
    push_local_var al_n
    eventcall w_bench.lf_pcode, 3, 0, 0
    pop
    pop
    pop
    push_shared_var_lv gl_code
    push_shared_var gl_code
    push_result
    add_long
    assign_long 0
    push_const_long 0
    return 1, 0
  end
  function long of_bench()
    push_this
    push_const_ref member w_bench.dw_1
    dot 0
    push_const_long 1000
    eventcall w_bench.lf_syntax, 1, 0, 0
    pop
    push_result
    dotfunccall dw_1.create@359, 1, 0
    pop
    pop
    push_const_long 100000
    eventcall w_bench.of_run, 1, 0, 0
    pop
    push_const_long 100000
    eventcall w_bench.of_run, 1, 0, 0
    pop
    push_const_long 100000
    eventcall w_bench.of_run, 1, 0, 0
    pop
    push_this
    push_const_ref member w_bench.dw_1
    dot 0
    push_func_class systemfunctions
    class_call 81, 1, 0
    pop
    push_result
    push_const_long 100000
    eventcall w_bench.lf_peers, 2, 0, 0
    pop
    pop
    push_shared_var_lv gl_code
    push_shared_var gl_code
    push_result
    add_long
    assign_long 0
    push_const_long 0
    return 1, 0
  end
endclass

class a_bindings : application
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
    local w_bench lw_bench
    push_local_var_rp lw_bench
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_local_var lw_bench
    dotfunccall w_bench.of_bench, 0, 0
    pop
    push_local_var lw_bench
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
