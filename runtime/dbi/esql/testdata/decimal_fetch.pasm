; A decimal{2} local of the open event fetched from an SQLite table holding
; 98765.43: the exit code is its hundredths above 98765 (43 when it holds
; the value whole), or the FETCH's sqlcode when that fails.
group "kvoc.kvl" "kvoc.apl"
global message message
global transaction gt_tr
global long gl_code
class kvoc : application
  function long of_decls()
    sql c_amounts "select amount from amounts" name "c_amounts" columns 1
    sql s_fetch "" columns 1
    push_const_long 0
    return 1, 0
  end
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
  event long open(string commandline)
    local decimal{2} ld_amount
    cursor c_amounts c_amounts
    push_shared_var_lv gt_tr
    push_const_string "transaction"
    create_using 0
    assign_obinst 0
    push_shared_var gt_tr
    push_const_ref member transaction.dbms
    dot_lv 1
    push_const_string "SQLite"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_tr
    push_const_ref member transaction.database
    dot_lv 1
    push_const_string "esql.db"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_tr
    dbstart
    push_local_var c_amounts
    push_shared_var gt_tr
    dbopen 0
    push_local_var_lv ld_amount
    push_local_var c_amounts
    push_shared_var gt_tr
    dbfetch s_fetch, 1
    push_shared_var_lv gl_code
    push_shared_var gt_tr
    push_const_ref member transaction.sqlcode
    dot 0
    assign_long 0
    push_shared_var gl_code
    push_const_long 0
    ne_long
    jumptrue done
    push_shared_var_lv gl_code
    push_local_var_dec ld_amount
    push_const_dec 100
    mult_dec
    push_const_dec 9876500
    sub_dec
    cnv_dec_to_long 1
    assign_long 0
  done:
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
