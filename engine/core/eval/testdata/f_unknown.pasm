; A global boolean function whose answer is the word 0xFFFF: neither true
; nor false.
group "functions.kvl" "f_unknown.fun"
class f_unknown : function_object
  function boolean f_unknown()
    push_const_int -1
    return 1, 0
  end
endclass
