# Run as a script (cmake -P): writes the C++ source that holds the RIFF/WAVE
# images of the clips as byte arrays, so that the program carries its clips
# in its read-only data and the same source builds for every target.
#   -DCLIP_DIR=<folder of the .wav files>
#   -DCLIP_NAMES=<names without .wav, separated by commas>
#   -DOUTPUT=<the .cpp to write>
# Each clip "five-second-tone" becomes the span embedded_clips::five_second_tone
# declared in audio/EmbeddedClips.h.

string(REPLACE "," ";" names "${CLIP_NAMES}")
# CMake's regular expressions have no {n}: sixteen bytes to a line, spelt out.
string(REPEAT "0x..," 16 line_pattern)
set(source "// Written by cmake/EmbedClip.cmake from the clips in assets/clips.\n")
string(APPEND source "#include \"audio/EmbeddedClips.h\"\n\nnamespace kestrava::embedded_clips {\n\nnamespace {\n")
set(spans "")
foreach(name IN LISTS names)
  string(MAKE_C_IDENTIFIER "${name}" identifier)
  file(READ "${CLIP_DIR}/${name}.wav" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${line_pattern})" "\\1\n" bytes "${bytes}")
  string(APPEND source "\nconst unsigned char ${identifier}_bytes[] = {\n${bytes}\n};\n")
  string(APPEND spans "const std::span<const unsigned char> ${identifier}{${identifier}_bytes};\n")
endforeach()
string(APPEND source "\n} // namespace\n\n${spans}\n} // namespace kestrava::embedded_clips\n")

# Written only when it changes, so that a re-run does not rebuild the library.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
