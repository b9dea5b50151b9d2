# What `cmake --install` lays out: the five binaries, the headers a caller includes (the public ones and the platform
# and simulator headers that they include in turn), and a package for find_package(qbskw2u).

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QB_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qbskw2u)
# The libraries find each other, and the kernel-side service, in their own folder.
set_target_properties(qbplatform qbskw2k qbzunaapi qbskw2u qbsimulator PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS qbplatform qbskw2k qbzunaapi qbskw2u qbsimulator EXPORT qbskw2uTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
    install(FILES ${QB_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The headers that the given ones include, found from the quoted includes, each as a path below its root folder.
function(qb_included_headers result)
    set(pending ${ARGN})
    set(found)
    while(pending)
        list(POP_FRONT pending header)
        if(header IN_LIST found)
            continue()
        endif()
        list(APPEND found ${header})
        file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^#include \"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
            if(EXISTS ${PROJECT_SOURCE_DIR}/include/${included})
                list(APPEND pending include/${included})
            elseif(EXISTS ${PROJECT_SOURCE_DIR}/${included})
                list(APPEND pending ${included})
            else()
                message(FATAL_ERROR "${header} includes ${included}, which is not in the tree")
            endif()
        endforeach()
    endwhile()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

file(GLOB public CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include/qbskw/*.h)
qb_included_headers(headers ${public} simulator/machine/sampleMachine.h)
foreach(header IN LISTS headers)
    string(REGEX REPLACE "^include/" "" installed ${header})
    get_filename_component(folder ${installed} DIRECTORY)
    install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()

install(EXPORT qbskw2uTargets NAMESPACE qbskw2u:: DESTINATION ${QB_PACKAGE_DIR})
configure_package_config_file(cmake/qbskw2uConfig.cmake.in ${PROJECT_BINARY_DIR}/qbskw2uConfig.cmake
    INSTALL_DESTINATION ${QB_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qbskw2uConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qbskw2uConfig.cmake ${PROJECT_BINARY_DIR}/qbskw2uConfigVersion.cmake
    DESTINATION ${QB_PACKAGE_DIR})
