# libpng for the target, compiled from Debian's libpng1.6 source package
# (mingw-w64 has no libpng package) against libz-mingw-w64-dev's zlib. The
# source is unpacked once into the build tree; the library is the target
# PNG::PNG, as find_package(PNG) names it on Linux.
# The static zlib: its import library would make kestrava.exe need zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

set(KESTRAVA_LIBPNG_DIR ${CMAKE_BINARY_DIR}/libpng-src)
if(NOT EXISTS ${KESTRAVA_LIBPNG_DIR}/png.h)
  message(STATUS "Fetching Debian's libpng1.6 source package")
  execute_process(
    COMMAND sh ${KESTRAVA_SOURCE_DIR}/tools/fetch-libpng-source.sh ${CMAKE_BINARY_DIR}
    RESULT_VARIABLE kestrava_fetch_result)
  if(NOT kestrava_fetch_result EQUAL 0)
    message(FATAL_ERROR "Debian's libpng1.6 source package could not be fetched")
  endif()
endif()

# The configuration libpng ships for builds without its own configure step.
configure_file(${KESTRAVA_LIBPNG_DIR}/scripts/pnglibconf.h.prebuilt
  ${CMAKE_BINARY_DIR}/libpng-config/pnglibconf.h COPYONLY)

add_library(kestrava_libpng STATIC)
target_sources(kestrava_libpng PRIVATE
  ${KESTRAVA_LIBPNG_DIR}/png.c
  ${KESTRAVA_LIBPNG_DIR}/pngerror.c
  ${KESTRAVA_LIBPNG_DIR}/pngget.c
  ${KESTRAVA_LIBPNG_DIR}/pngmem.c
  ${KESTRAVA_LIBPNG_DIR}/pngpread.c
  ${KESTRAVA_LIBPNG_DIR}/pngread.c
  ${KESTRAVA_LIBPNG_DIR}/pngrio.c
  ${KESTRAVA_LIBPNG_DIR}/pngrtran.c
  ${KESTRAVA_LIBPNG_DIR}/pngrutil.c
  ${KESTRAVA_LIBPNG_DIR}/pngset.c
  ${KESTRAVA_LIBPNG_DIR}/pngtrans.c
  ${KESTRAVA_LIBPNG_DIR}/pngwio.c
  ${KESTRAVA_LIBPNG_DIR}/pngwrite.c
  ${KESTRAVA_LIBPNG_DIR}/pngwtran.c
  ${KESTRAVA_LIBPNG_DIR}/pngwutil.c)
# Included as system headers: their warnings are libpng's, not ours.
target_include_directories(kestrava_libpng SYSTEM PUBLIC
  ${KESTRAVA_LIBPNG_DIR} ${CMAKE_BINARY_DIR}/libpng-config)
target_link_libraries(kestrava_libpng PUBLIC ZLIB::ZLIB)
add_library(PNG::PNG ALIAS kestrava_libpng)
