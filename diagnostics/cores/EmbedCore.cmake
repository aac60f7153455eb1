# Turns one core image into a C++ source defining it as a CoreImage.
# cmake -DINPUT=file.bin -DOUTPUT=file.cpp -DNAME=IoTestCore -P EmbedCore.cmake
file(SIZE "${INPUT}" size)
if(NOT size EQUAL 5120)
  message(FATAL_ERROR "${INPUT}: ${size} bytes, a core image has 5120")
endif()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"diagnostics/cores/CoreImages.h\"\n\n"
  "namespace orvex {\n\nconst CoreImage ${NAME} = {\n${bytes}\n};\n\n} // namespace orvex\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
