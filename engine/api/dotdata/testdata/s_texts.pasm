; A structure of a row of the subscripted tests' table: a text, a number,
; a long and a text.
group "dotdata.kvl" "s_texts.str"
class s_texts : structure
  field string is_a
  field double idb_n
  field long il_l
  field string is_b
endclass
