; A global text function: "hello " before its argument.
group "functions.kvl" "f_greet.fun"
class f_greet : function_object
  function string f_greet(string as_name)
    push_const_string "hello "
    push_local_var as_name
    cat_string
    pop_pop
    return 1, 0
  end
endclass
