; A global boolean function of a boolean: its argument as it came.
group "functions.kvl" "f_same_flag.fun"
class f_same_flag : function_object
  function boolean f_same_flag(boolean ab_x)
    push_local_var ab_x
    return 1, 0
  end
endclass
