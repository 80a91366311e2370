# Authenticode signing of the files people download: kestrava.exe, the
# uninstaller inside kestrava-setup.exe, kestrava-setup.exe itself and the
# MSIs, with osslsigncode, when a certificate is given:
#   KESTRAVA_SIGN_PKCS12         the certificate and its key, a PKCS#12 file
#   KESTRAVA_SIGN_PASSWORD_FILE  a file holding the PKCS#12 password (optional)
#   KESTRAVA_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping service (optional),
#                                so that a signature outlives its certificate
# (`make windows SIGN_PKCS12=… SIGN_PASSWORD_FILE=… SIGN_TIMESTAMP_URL=…`).
# Without one nothing is signed. KESTRAVA_SIGN_FILE is then empty; with one it
# is the command that signs the file given after it, and
# KESTRAVA_SIGN_DEPENDS the files whose change must sign again.
set(KESTRAVA_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file to sign the Windows files with")
set(KESTRAVA_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File holding the PKCS#12 file's password")
set(KESTRAVA_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamping address for the signatures")

set(KESTRAVA_SIGN_FILE)
# Written in every build, so that signing switched on, off or to another
# certificate links and packs again.
set(KESTRAVA_SIGN_DEPENDS ${CMAKE_BINARY_DIR}/signing.txt)
set(kestrava_signing_note "unsigned")
if(KESTRAVA_SIGN_PKCS12)
  get_filename_component(KESTRAVA_SIGN_PKCS12 ${KESTRAVA_SIGN_PKCS12} ABSOLUTE BASE_DIR ${CMAKE_BINARY_DIR})
  if(NOT EXISTS ${KESTRAVA_SIGN_PKCS12})
    message(FATAL_ERROR "KESTRAVA_SIGN_PKCS12: no file ${KESTRAVA_SIGN_PKCS12}")
  endif()
  if(KESTRAVA_SIGN_PASSWORD_FILE)
    get_filename_component(KESTRAVA_SIGN_PASSWORD_FILE ${KESTRAVA_SIGN_PASSWORD_FILE} ABSOLUTE
      BASE_DIR ${CMAKE_BINARY_DIR})
  endif()
  find_program(KESTRAVA_OSSLSIGNCODE osslsigncode REQUIRED)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/sign-file.sh.in ${CMAKE_BINARY_DIR}/sign-file.sh @ONLY)
  set(KESTRAVA_SIGN_FILE sh ${CMAKE_BINARY_DIR}/sign-file.sh)
  list(APPEND KESTRAVA_SIGN_DEPENDS ${KESTRAVA_SIGN_PKCS12})
  set(kestrava_signing_note
    "${KESTRAVA_SIGN_PKCS12}\n${KESTRAVA_SIGN_PASSWORD_FILE}\n${KESTRAVA_SIGN_TIMESTAMP_URL}")
  message(STATUS "Signing the Windows files with ${KESTRAVA_SIGN_PKCS12}")
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/signing.txt CONTENT "${kestrava_signing_note}\n")
