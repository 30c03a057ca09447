# cmake -DOUTPUT=FILE -DINPUTS=A,B,... -P JoinFiles.cmake: writes the inputs, one after the other,
# to FILE.
string(REPLACE "," ";" inputs "${INPUTS}")
set(joined "")
foreach(input IN LISTS inputs)
  file(READ "${input}" text)
  string(APPEND joined "${text}")
endforeach()
file(WRITE "${OUTPUT}" "${joined}")
