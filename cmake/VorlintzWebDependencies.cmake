# The browser build's dependencies: static libraries and headers that scripts/web built from
# Debian's source packages into one prefix (VORLINTZ_WEB_PREFIX). The targets carry the same
# names as the desktop's pkg-config and CMake package targets, so the rest of the build does
# not know which one it got.
set(VORLINTZ_WEB_PREFIX "" CACHE PATH "Prefix with the emscripten builds of the dependencies (scripts/web)")
if(NOT VORLINTZ_WEB_PREFIX OR NOT EXISTS "${VORLINTZ_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VORLINTZ_WEB_PREFIX ('${VORLINTZ_WEB_PREFIX}') holds no web dependencies: "
                      "build the web target with scripts/web, which makes the prefix first.")
endif()
set(web_include "${VORLINTZ_WEB_PREFIX}/include")
set(web_lib "${VORLINTZ_WEB_PREFIX}/lib")

function(vorlintz_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  # emcc puts its own SDL 1.3 headers on the include path of every compile; ours must win, so
  # a target that forgets SDL2 fails to build instead of quietly getting the old headers.
  target_include_directories(${name} SYSTEM BEFORE INTERFACE ${arg_INCLUDES})
  set(libs)
  foreach(lib ${arg_LIBS})
    list(APPEND libs "${web_lib}/lib${lib}.a")
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs} ${arg_OPTIONS})
endfunction()

vorlintz_web_target(PkgConfig::SDL2 INCLUDES "${web_include}/SDL2" LIBS SDL2)
vorlintz_web_target(PkgConfig::SDL2_MIXER INCLUDES "${web_include}/SDL2" LIBS SDL2_mixer)
vorlintz_web_target(PkgConfig::BULLET INCLUDES "${web_include}/bullet"
                    LIBS BulletDynamics BulletCollision LinearMath)
vorlintz_web_target(PkgConfig::SQLITE3 INCLUDES "${web_include}" LIBS sqlite3)
vorlintz_web_target(fmt::fmt INCLUDES "${web_include}" LIBS fmt)
vorlintz_web_target(vorlintz_stb INCLUDES "${web_include}/stb" LIBS stb)
vorlintz_web_target(glm::glm INCLUDES "${web_include}")
vorlintz_web_target(nlohmann_json::nlohmann_json INCLUDES "${web_include}")
vorlintz_web_target(CLI11::CLI11 INCLUDES "${web_include}")
# GLES 3 is WebGL 2, from emscripten's own GL library; EGL comes with it.
vorlintz_web_target(PkgConfig::GLESV2 OPTIONS "-sMAX_WEBGL_VERSION=2" "-sMIN_WEBGL_VERSION=2")
vorlintz_web_target(PkgConfig::EGL)
