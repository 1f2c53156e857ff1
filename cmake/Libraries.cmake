# The system's libraries. scripts/packages.txt names the packages that hold them.
find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
find_package(meshoptimizer REQUIRED)
find_package(Threads REQUIRED)

# What any layer may include.
add_library(bly_common INTERFACE)
target_include_directories(bly_common INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(bly_common INTERFACE glm::glm fmt::fmt nlohmann_json::nlohmann_json Threads::Threads)
target_compile_definitions(bly_common INTERFACE GLM_FORCE_LEFT_HANDED GLM_FORCE_CTOR_INIT)

# What only platform/ may include.
pkg_check_modules(Devices REQUIRED IMPORTED_TARGET
    sdl2 glesv2 bullet openal freetype2 fontconfig libcrypto libcurl libturbojpeg stb tinygltf spdlog)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(bly_devices INTERFACE)
target_include_directories(bly_devices SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(bly_devices INTERFACE PkgConfig::Devices ${RECAST_LIBRARY} ${DETOUR_LIBRARY} ${DETOUR_CROWD_LIBRARY})

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/Precompiled.cpp CONTENT "")
add_library(bly_precompiled OBJECT ${CMAKE_BINARY_DIR}/Precompiled.cpp)
target_link_libraries(bly_precompiled PRIVATE bly_common)
set(BLY_PRECOMPILED_HEADERS
    <algorithm> <array> <chrono> <cmath> <coroutine> <filesystem> <functional> <map> <memory> <optional> <set> <span>
    <sstream> <string> <unordered_map> <unordered_set> <variant> <vector>
    <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json_fwd.hpp>)
target_precompile_headers(bly_precompiled PRIVATE ${BLY_PRECOMPILED_HEADERS})
