# Compiler settings and helpers that every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_DEBUG -g1)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Statuses name their source file, which should not depend on where the tree was built.
add_compile_options(-Wall -Wextra -Werror -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(WIN32)
    set(QB_SYSTEM windows)
    set(CMAKE_SHARED_LIBRARY_PREFIX "")
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
    add_compile_options(-Wa,-mbig-obj)
    # A DLL exports what is marked for export and nothing else, even when nothing is marked.
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:--exclude-all-symbols>)
else()
    set(QB_SYSTEM posix)
    if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
        # A single "unique" symbol would keep a module loaded for good.
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
        add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:--no-undefined>)
    endif()
endif()

if(QB_SANITIZERS)
    add_compile_options(-fsanitize=${QB_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${QB_SANITIZERS})
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
if(QB_FUZZ)
    add_compile_options(-O1)
endif()

# Collects the .cpp files below the given folders, leaving out those of the other operating system.
function(qb_find_sources result)
    list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${patterns})
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "(^|/)posix/")
    else()
        list(FILTER sources EXCLUDE REGEX "(^|/)windows/")
    endif()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Marks a target as (part of) the named binary: its export macro exports, and its statuses bear that name.
function(qb_set_component target component)
    string(TOUPPER ${component} macro)
    target_compile_definitions(${target} PRIVATE ${macro}_BUILD QB_COMPONENT="${component}")
endfunction()
