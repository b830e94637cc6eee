# Every outside library comes from Debian's packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(Boost 1.81 REQUIRED COMPONENTS json)
find_package(fmt REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SDL2 REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(date CONFIG QUIET)
find_package(glm CONFIG QUIET)

# Header-only libraries without their own CMake package.
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
endif()
if(NOT TARGET date::date)
  add_library(date::date INTERFACE IMPORTED)
endif()
add_library(dv_stb INTERFACE)
target_include_directories(dv_stb SYSTEM INTERFACE /usr/include/stb)
add_library(dv_httplib INTERFACE)
target_compile_definitions(dv_httplib INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT)
target_link_libraries(dv_httplib INTERFACE OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

# Dear ImGui (libimgui-dev) with its SDL2 and OpenGL 3 back ends, whose sources the package ships
# beside its examples; the OpenGL 3 back end brings its own small GL loader.
set(DV_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
add_library(dv_imgui STATIC ${DV_IMGUI_BACKENDS}/imgui_impl_sdl.cpp ${DV_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp)
target_include_directories(dv_imgui SYSTEM PUBLIC /usr/include/imgui /usr/include/imgui/backends)
# The package's imgui is built against the system stb library.
target_link_libraries(dv_imgui PUBLIC imgui stb SDL2::SDL2 ${CMAKE_DL_LIBS})
