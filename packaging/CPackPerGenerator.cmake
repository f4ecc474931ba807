# Read by cpack for each package kind it makes.
if(CPACK_GENERATOR STREQUAL "TGZ")
  # Relocatable: the folder's games/, bin/ and share/ hold everything, at no fixed prefix.
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
  # The service unit names /usr/bin/runner-server, which a tarball unpacked elsewhere lacks.
  string(REPLACE ";ALL;" ";Unspecified;" CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_INSTALL_CMAKE_PROJECTS}")
endif()
