# The release package of the Windows programs, built by
#   cmake --build build/windows --target package
# as r318-<version>-win64.zip: both programs, the Japanese guide as a text
# file for Notepad with its pictures, the licence, the change log and the
# sample selection, in one folder of the package's name. Only the cross
# build of the Windows programs includes this file; its install rules all
# belong to the windows_package component, the only one the package takes.
set(R318_PACKAGE_COMPONENT windows_package)
set(R318_GUIDE_TEXT ${CMAKE_CURRENT_BINARY_DIR}/package/README-ja.txt)

add_custom_command(
  OUTPUT ${R318_GUIDE_TEXT}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/docs/ja/README.md -DOUT=${R318_GUIDE_TEXT}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/GuideText.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/ja/README.md ${CMAKE_CURRENT_SOURCE_DIR}/cmake/GuideText.cmake
  COMMENT "Writing the guide as text for Notepad")
add_custom_target(r318_guide_text ALL DEPENDS ${R318_GUIDE_TEXT})

install(TARGETS r318 r318-batch RUNTIME DESTINATION . COMPONENT ${R318_PACKAGE_COMPONENT})
install(FILES ${R318_GUIDE_TEXT} CHANGELOG.md DESTINATION . COMPONENT ${R318_PACKAGE_COMPONENT})
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT ${R318_PACKAGE_COMPONENT})
install(DIRECTORY docs/images/ DESTINATION images COMPONENT ${R318_PACKAGE_COMPONENT}
        FILES_MATCHING PATTERN "*.png")
install(FILES examples/JWC_TEMP.TXT DESTINATION sample COMPONENT ${R318_PACKAGE_COMPONENT})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME r318)
set(CPACK_PACKAGE_VENDOR "The r318 authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME r318-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# One archive of this component alone: a package of one piece installs every
# component unless told which (the library's install rules are another one).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${R318_PACKAGE_COMPONENT};/")
include(CPack)

# Builds the package and checks what it holds and that its programs run.
if(R318_TESTS AND TARGET r318_version_check)
  add_test(NAME release_package
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/check_package.sh ${CMAKE_COMMAND}
                   ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_VERSION} $<TARGET_FILE:r318_version_check>
                   ${CMAKE_CURRENT_SOURCE_DIR}/docs/images)
  set_tests_properties(release_package PROPERTIES TIMEOUT 600 ENVIRONMENT "R318_LANG=en")
endif()
