# Every third-party dependency comes from a Debian package.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(SDL2 CONFIG REQUIRED)
find_package(Bullet REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
find_package(SQLite3 REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
if(BUILD_TESTING AND NOT OFFROAD_FUZZ)
  find_package(GTest REQUIRED)
endif()
if(OFFROAD_BENCH AND NOT OFFROAD_FUZZ)
  find_package(benchmark REQUIRED)
endif()
find_package(Threads REQUIRED)
find_package(TinyGLTF CONFIG REQUIRED)  # TinyGLTF::TinyGLTF: the glTF reader, built as a shared library

# Bullet's package ships no usable imported target: wrap the module-mode variables.
add_library(bullet_deps INTERFACE)
target_include_directories(bullet_deps SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_deps INTERFACE ${BULLET_LIBRARIES})

add_library(imgui_deps INTERFACE)
target_link_libraries(imgui_deps INTERFACE PkgConfig::IMGUI ${CMAKE_DL_LIBS})

# stb is header-only; its package says where the headers are.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(stb_deps INTERFACE)
target_link_libraries(stb_deps INTERFACE PkgConfig::STB)
