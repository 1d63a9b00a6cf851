# The web build's view of the JSON library. It is header-only, so the host's Debian copy serves,
# but its include directory cannot be added as is: that is the host's /usr/include, whose C
# headers would shadow the web toolchain's. Only the library's own folder is copied aside.
set(TROVIQUE_HOST_JSON_INCLUDE "/usr/include" CACHE PATH "Folder that holds nlohmann/json.hpp")
if(NOT EXISTS "${TROVIQUE_HOST_JSON_INCLUDE}/nlohmann/json.hpp")
  set(nlohmann_json_FOUND FALSE)
  set(nlohmann_json_NOT_FOUND_MESSAGE
      "nlohmann/json.hpp not found in ${TROVIQUE_HOST_JSON_INCLUDE} (install nlohmann-json3-dev)")
  return()
endif()
set(_trovique_json_dir "${CMAKE_BINARY_DIR}/host-headers")
file(COPY "${TROVIQUE_HOST_JSON_INCLUDE}/nlohmann" DESTINATION "${_trovique_json_dir}")
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_trovique_json_dir}")
endif()
