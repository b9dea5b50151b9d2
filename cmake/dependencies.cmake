# Third-party code, all of it from the distribution. `./run` installs the packages.

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

# Boost and nlohmann/json are used as headers only.
add_library(qb_third_party_headers INTERFACE)

if(NOT CMAKE_CROSSCOMPILING)
    find_library(B64_LIBRARY b64 REQUIRED)
    add_library(b64 INTERFACE)
    target_link_libraries(b64 INTERFACE ${B64_LIBRARY})
    if(QB_TESTS)
        find_package(GTest REQUIRED)
    endif()
    return()
endif()

# The cross compiler must never see the host's C headers, so it gets links to just the portable folders.
set(links ${PROJECT_BINARY_DIR}/third-party/include)
file(MAKE_DIRECTORY ${links})
foreach(folder boost nlohmann)
    file(CREATE_LINK /usr/include/${folder} ${links}/${folder} SYMBOLIC)
endforeach()
target_include_directories(qb_third_party_headers SYSTEM INTERFACE ${links})
# Boost.Asio 1.74 uses std::exchange without including <utility>, which on Windows nothing else has included yet.
target_compile_options(qb_third_party_headers INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include utility>")
target_link_libraries(qb_third_party_headers INTERFACE ws2_32 mswsock)

# libb64 has no Windows package, so it is built from the distribution's source package, patched as the Linux one is.
set(b64 ${PROJECT_BINARY_DIR}/third-party/libb64)
if(NOT EXISTS ${b64}/debian-patches)
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/fetch-source-package libb64 ${b64} COMMAND_ERROR_IS_FATAL ANY)
endif()
add_library(b64 STATIC ${b64}/src/cencode.c ${b64}/src/cdecode.c)
target_include_directories(b64 SYSTEM PUBLIC ${b64}/include)
target_compile_options(b64 PRIVATE -w)

if(QB_TESTS)
    set(INSTALL_GTEST OFF)
    add_subdirectory(/usr/src/googletest third-party/googletest EXCLUDE_FROM_ALL SYSTEM)
    target_compile_options(gtest PRIVATE -w -O0)
    target_compile_options(gmock PRIVATE -w -O0)
endif()

# The runtime DLLs go beside ours, where Windows looks first.
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND QB_RUNTIME_DLLS ${dll})
endforeach()
file(COPY ${QB_RUNTIME_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
