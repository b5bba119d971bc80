# Writes INPUT's bytes as the array behind kv::ProgramResourceBytes().
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" body "${body}")
file(WRITE ${OUTPUT}
  "#include \"resources/program_resources.h\"\n"
  "namespace {\nconst unsigned char bytes[] = {\n${body}\n};\n}\n"
  "namespace kv {\nstd::span<const unsigned char> ProgramResourceBytes() { return {bytes, ${size}}; }\n}\n")
