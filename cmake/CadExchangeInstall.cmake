# Installs the exchange library and the tool frame for tools outside the
# project:
#
#   <prefix>/lib/libCadExchange.a, libCadTool.a
#   <prefix>/include/cadexchange/*.h           what tools include
#   <prefix>/include/cadexchange/detail/...    what those need inside, not for tools
#   <prefix>/lib/cmake/CadExchange/            the package: find_package(CadExchange 1.0)
#
# A tool links CadExchange::CadExchange, or CadExchange::CadTool for the
# frame of command-line tools (which brings the library along). The public
# headers of one folder include each other by file name, so they find each
# other in cadexchange/ as in the source tree. Everything goes to the install
# component "library", so that a package of the Windows program can leave it
# out (it installs its own component only, cmake/Package.cmake).
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(CADEXCHANGE_COMPONENT library)
set(CADEXCHANGE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/CadExchange)
set(CADEXCHANGE_DETAIL_DIR ${CMAKE_INSTALL_INCLUDEDIR}/cadexchange/detail)

install(TARGETS CadExchange CadTool EXPORT CadExchangeTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${CADEXCHANGE_COMPONENT}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The headers a tool includes: <cadexchange/CadExchange.h> and so on.
install(FILES
          ${PROJECT_SOURCE_DIR}/exchange/CadExchange.h
          ${PROJECT_SOURCE_DIR}/exchange/CodeTables.h
          ${PROJECT_SOURCE_DIR}/exchange/CadWalk.h
          ${PROJECT_SOURCE_DIR}/exchange/CadEntities.h
          ${PROJECT_SOURCE_DIR}/exchange/CadKinds.h
          ${PROJECT_SOURCE_DIR}/exchange/CadNames.h
          ${PROJECT_SOURCE_DIR}/exchange/CadOutputCount.h
          ${PROJECT_SOURCE_DIR}/exchange/CadGeometry.h
          ${PROJECT_SOURCE_DIR}/exchange/CadTransform.h
          ${PROJECT_SOURCE_DIR}/tool/ToolSupport.h
          ${PROJECT_SOURCE_DIR}/tool/ToolOptions.h
          ${PROJECT_SOURCE_DIR}/common/MyFunc.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cadexchange COMPONENT ${CADEXCHANGE_COMPONENT})
# The store's lists and output buffer are members of TCadData, so their
# headers come along; they keep their in-tree paths under detail/, which the
# package puts on the include path for CadExchange.h alone to find.
install(FILES ${PROJECT_SOURCE_DIR}/exchange/CadList.h ${PROJECT_SOURCE_DIR}/exchange/OutBuf.h
        DESTINATION ${CADEXCHANGE_DETAIL_DIR}/exchange COMPONENT ${CADEXCHANGE_COMPONENT})
install(FILES ${PROJECT_SOURCE_DIR}/platform/BlockMemory.h ${PROJECT_SOURCE_DIR}/platform/Language.h
              ${PROJECT_SOURCE_DIR}/platform/FileIdentity.h
        DESTINATION ${CADEXCHANGE_DETAIL_DIR}/platform COMPONENT ${CADEXCHANGE_COMPONENT})

install(EXPORT CadExchangeTargets NAMESPACE CadExchange:: FILE CadExchangeTargets.cmake
        DESTINATION ${CADEXCHANGE_CMAKE_DIR} COMPONENT ${CADEXCHANGE_COMPONENT})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/CadExchangeConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/CadExchangeConfig.cmake
                              INSTALL_DESTINATION ${CADEXCHANGE_CMAKE_DIR})
# 1.x releases keep the interface; a tool asking for 1.0 takes any 1.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/CadExchangeConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/CadExchangeConfig.cmake
              ${PROJECT_BINARY_DIR}/CadExchangeConfigVersion.cmake
        DESTINATION ${CADEXCHANGE_CMAKE_DIR} COMPONENT ${CADEXCHANGE_COMPONENT})
