# How every target is compiled and linked.
option(BLY_WERROR "Treat warnings as errors" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(BLY_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)

set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZE
    "-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS")

# g++ 12 raises the last three inside the standard library, on correct code.
add_compile_options(-Wall -Wextra -Wshadow=local -Wno-missing-field-initializers
                    -Wno-restrict -Wno-array-bounds -Wno-maybe-uninitialized)
if(BLY_WERROR)
    add_compile_options(-Werror)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# bly_target(<target> <folder>... [OWN_HEADER]): compiles the folders' sources into the target, with the shared
# precompiled header, or with a copy of its own where the target's definitions differ.
function(bly_target target)
    cmake_parse_arguments(ARG "OWN_HEADER" "" "" ${ARGN})
    foreach(folder ${ARG_UNPARSED_ARGUMENTS})
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
        target_sources(${target} PRIVATE ${sources})
    endforeach()
    target_link_libraries(${target} PRIVATE bly_common)
    if(ARG_OWN_HEADER)
        target_precompile_headers(${target} PRIVATE ${BLY_PRECOMPILED_HEADERS})
    else()
        target_precompile_headers(${target} REUSE_FROM bly_precompiled)
    endif()
endfunction()
