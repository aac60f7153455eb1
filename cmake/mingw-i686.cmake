# 32-bit Windows with Debian's MinGW-w64 cross compiler (posix threads, for std::thread and
# friends), linked statically so the programs run without the compiler's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The header-only libraries live in the host's /usr/include, which must not be on the
# Windows include path as a whole: expose just their folders, with package configurations
# of our own that point at them (the host's would add all of /usr/include).
set(_orvex_host_headers "${CMAKE_BINARY_DIR}/host-headers")
foreach(_orvex_pkg "CLI11|CLI|CLI11::CLI11" "nlohmann_json|nlohmann|nlohmann_json::nlohmann_json")
  string(REPLACE "|" ";" _orvex_parts "${_orvex_pkg}")
  list(GET _orvex_parts 0 _orvex_name)
  list(GET _orvex_parts 1 _orvex_folder)
  list(GET _orvex_parts 2 _orvex_target)
  if(NOT EXISTS "/usr/include/${_orvex_folder}")
    continue()
  endif()
  if(NOT EXISTS "${_orvex_host_headers}/${_orvex_folder}")
    file(MAKE_DIRECTORY "${_orvex_host_headers}")
    file(CREATE_LINK "/usr/include/${_orvex_folder}" "${_orvex_host_headers}/${_orvex_folder}" SYMBOLIC)
  endif()
  set(_orvex_config "${_orvex_host_headers}/cmake/${_orvex_name}")
  file(WRITE "${_orvex_config}/${_orvex_name}Config.cmake"
"if(NOT TARGET ${_orvex_target})
  add_library(${_orvex_target} INTERFACE IMPORTED)
  set_target_properties(${_orvex_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${_orvex_host_headers}\")
endif()
")
  file(WRITE "${_orvex_config}/${_orvex_name}ConfigVersion.cmake"
       "include(\"/usr/share/cmake/${_orvex_name}/${_orvex_name}ConfigVersion.cmake\")\n")
  set(${_orvex_name}_DIR "${_orvex_config}" CACHE PATH "" FORCE)
endforeach()
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${_orvex_host_headers}")
