# The toolkit-free core that both programs build from the same sources: the
# program's life (kestrava_program: start-up, the loop and shut-down over the
# face each program defines (app/ProgramFace.h), the shut-down list, the
# event gate and the fatal path; kestrava_allocation: the allocation
# functions that report a failed request's size),
# the exam logic (kestrava_exam), the windows, the menu and the usage
# message as the program shows them (kestrava_ui) and the clip catalogue
# with its embedded clips and the WAVE reading (kestrava_clips). Plain
# C++20, nothing from Qt or Win32. Included by the Linux CMakeLists.txt and
# by windows/CMakeLists.txt, so every path is taken from this file's own
# place.
get_filename_component(KESTRAVA_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

add_library(kestrava_program STATIC
  ${KESTRAVA_ROOT}/app/AllocationFailureMessage.cpp
  ${KESTRAVA_ROOT}/app/EndWithoutBox.cpp
  ${KESTRAVA_ROOT}/app/EventGate.cpp
  ${KESTRAVA_ROOT}/app/FailureMessage.cpp
  ${KESTRAVA_ROOT}/app/FatalErrorText.cpp
  ${KESTRAVA_ROOT}/app/FatalReport.cpp
  ${KESTRAVA_ROOT}/app/ProgramLife.cpp
  ${KESTRAVA_ROOT}/app/ShutdownList.cpp
)
target_include_directories(kestrava_program PUBLIC ${KESTRAVA_ROOT})
target_compile_features(kestrava_program PUBLIC cxx_std_20)

# The replaced allocation functions must be in every program that links
# them, not only when some archive member happens to pull them in: their
# object file goes on each consumer's link line directly. Each program also
# says which requests to refuse (app/AllocationRefusal.h);
# kestrava_refusing_nothing is the answer of the programs themselves.
add_library(kestrava_allocation_objects OBJECT ${KESTRAVA_ROOT}/app/AllocationFailure.cpp)
target_include_directories(kestrava_allocation_objects PRIVATE ${KESTRAVA_ROOT})
target_compile_features(kestrava_allocation_objects PRIVATE cxx_std_20)
add_library(kestrava_allocation INTERFACE)
target_link_libraries(kestrava_allocation INTERFACE
  kestrava_allocation_objects $<TARGET_OBJECTS:kestrava_allocation_objects>)
# runProgram and the rest of Program.h, over the face each program defines
# (programFace): its object file goes on each consumer's link line directly,
# ahead of the front end's library that defines the face.
add_library(kestrava_life_objects OBJECT ${KESTRAVA_ROOT}/app/Program.cpp)
target_link_libraries(kestrava_life_objects PUBLIC kestrava_program)
add_library(kestrava_life INTERFACE)
target_link_libraries(kestrava_life INTERFACE
  kestrava_life_objects $<TARGET_OBJECTS:kestrava_life_objects>)
add_library(kestrava_refusing_nothing STATIC ${KESTRAVA_ROOT}/app/RefusingNothing.cpp)
target_include_directories(kestrava_refusing_nothing PUBLIC ${KESTRAVA_ROOT})

add_library(kestrava_exam STATIC
  ${KESTRAVA_ROOT}/exam/Announcer.cpp
  ${KESTRAVA_ROOT}/exam/CountdownTick.cpp
  ${KESTRAVA_ROOT}/exam/ExamPlan.cpp
  ${KESTRAVA_ROOT}/exam/ExamStart.cpp
  ${KESTRAVA_ROOT}/exam/ExamState.cpp
  ${KESTRAVA_ROOT}/exam/NumberConversions.cpp
  ${KESTRAVA_ROOT}/exam/PromptSchedule.cpp
  ${KESTRAVA_ROOT}/exam/TabCycle.cpp
)
target_include_directories(kestrava_exam PUBLIC ${KESTRAVA_ROOT})
target_compile_features(kestrava_exam PUBLIC cxx_std_20)
# The program's state is released by the shut-down list.
target_link_libraries(kestrava_exam PUBLIC kestrava_program)

# What both programs' windows are: every control's kind, names, text, place,
# font and colours, the Tab cycles and first states, the menu, the usage
# message and which audition button plays which clip. Each program builds
# its windows by walking it.
add_library(kestrava_ui STATIC
  ${KESTRAVA_ROOT}/ui/AuditionRow.cpp
  ${KESTRAVA_ROOT}/ui/AuditionWindowDescription.cpp
  ${KESTRAVA_ROOT}/ui/MainWindowDescription.cpp
  ${KESTRAVA_ROOT}/ui/ProgramMenu.cpp
  ${KESTRAVA_ROOT}/ui/WindowDescription.cpp
)
target_include_directories(kestrava_ui PUBLIC ${KESTRAVA_ROOT})
target_compile_features(kestrava_ui PUBLIC cxx_std_20)

# The nine clips, each embedded under its file name (audio/EmbeddedClips.h).
set(KESTRAVA_CLIP_NAMES
  female-selected male-selected start-female start-male end-female end-male
  move-female move-male five-second-tone)
set(KESTRAVA_CLIP_FILES "")
foreach(name IN LISTS KESTRAVA_CLIP_NAMES)
  list(APPEND KESTRAVA_CLIP_FILES ${KESTRAVA_ROOT}/assets/clips/${name}.wav)
endforeach()
string(REPLACE ";" "," clip_name_argument "${KESTRAVA_CLIP_NAMES}")
set(KESTRAVA_EMBEDDED_CLIPS ${CMAKE_CURRENT_BINARY_DIR}/generated/EmbeddedClips.cpp)
add_custom_command(
  OUTPUT ${KESTRAVA_EMBEDDED_CLIPS}
  COMMAND ${CMAKE_COMMAND}
    -DCLIP_DIR=${KESTRAVA_ROOT}/assets/clips
    -DCLIP_NAMES=${clip_name_argument}
    -DOUTPUT=${KESTRAVA_EMBEDDED_CLIPS}
    -P ${KESTRAVA_ROOT}/cmake/EmbedClip.cmake
  DEPENDS ${KESTRAVA_CLIP_FILES} ${KESTRAVA_ROOT}/cmake/EmbedClip.cmake
  COMMENT "Embedding the clips"
  VERBATIM)

add_library(kestrava_clips STATIC
  ${KESTRAVA_ROOT}/audio/ClipCatalogue.cpp
  ${KESTRAVA_ROOT}/audio/WaveImage.cpp
  ${KESTRAVA_EMBEDDED_CLIPS}
)
target_include_directories(kestrava_clips PUBLIC ${KESTRAVA_ROOT})
target_compile_features(kestrava_clips PUBLIC cxx_std_20)

# The clip player up to its thread: each program adds the thread that sounds
# the clips (makeClipPlayerThread of audio/ClipPlayerThread.h).
add_library(kestrava_playback STATIC
  ${KESTRAVA_ROOT}/audio/ClipHandOver.cpp
  ${KESTRAVA_ROOT}/audio/ClipPlayer.cpp
  ${KESTRAVA_ROOT}/audio/PlayerFailureHandOff.cpp
  ${KESTRAVA_ROOT}/audio/StaleClip.cpp
  ${KESTRAVA_ROOT}/audio/StartDeadline.cpp
)
# The root as include path and C++20 come with the catalogue.
target_link_libraries(kestrava_playback PUBLIC kestrava_clips)

# The life carries the player thread's failure over (PlayerFailureHandOff).
target_link_libraries(kestrava_program PUBLIC kestrava_playback)
