# Every dependency is a Debian package installed by scripts/setup. A missing one stops the
# configure step with the package to install, instead of a wall of compiler errors later.
if(EMSCRIPTEN)
  include(VorlintzWebDependencies)
  return()
endif()

include(FindPkgConfig)

macro(vorlintz_require found package)
  if(NOT ${found})
    message(FATAL_ERROR "Missing dependency: install the Debian package '${package}' "
                        "(or run scripts/setup).")
  endif()
endmacro()

find_package(PkgConfig)
vorlintz_require(PKG_CONFIG_FOUND pkg-config)

pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
vorlintz_require(SDL2_FOUND libsdl2-dev)
pkg_check_modules(SDL2_MIXER IMPORTED_TARGET SDL2_mixer)
vorlintz_require(SDL2_MIXER_FOUND libsdl2-mixer-dev)
pkg_check_modules(GLESV2 IMPORTED_TARGET glesv2)
vorlintz_require(GLESV2_FOUND libgles-dev)
pkg_check_modules(EGL IMPORTED_TARGET egl)
vorlintz_require(EGL_FOUND libegl-dev)
pkg_check_modules(BULLET IMPORTED_TARGET bullet)
vorlintz_require(BULLET_FOUND libbullet-dev)
pkg_check_modules(SQLITE3 IMPORTED_TARGET sqlite3)
vorlintz_require(SQLITE3_FOUND libsqlite3-dev)
if(NOT CMAKE_CROSSCOMPILING)
  # The sound generator (a build-machine tool) encodes the music as Ogg Vorbis; the tests
  # decode it back to check it.
  pkg_check_modules(VORBISENC IMPORTED_TARGET vorbisenc vorbis ogg)
  vorlintz_require(VORBISENC_FOUND libvorbis-dev)
  pkg_check_modules(VORBISFILE IMPORTED_TARGET vorbisfile)
  vorlintz_require(VORBISFILE_FOUND libvorbis-dev)
endif()

find_package(glm CONFIG QUIET)
vorlintz_require(glm_FOUND libglm-dev)
find_package(nlohmann_json CONFIG QUIET)
vorlintz_require(nlohmann_json_FOUND nlohmann-json3-dev)
find_package(fmt CONFIG QUIET)
vorlintz_require(fmt_FOUND libfmt-dev)
find_package(CLI11 CONFIG QUIET)
vorlintz_require(CLI11_FOUND libcli11-dev)

find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb)
vorlintz_require(STB_INCLUDE_DIR libstb-dev)
# Debian's archive is built position-independent, so it links into the executable: one
# shared library fewer for the loader to map and relocate at every start (about a
# millisecond) for some 170 KB of binary.
find_library(STB_LIBRARY NAMES libstb.a stb)
vorlintz_require(STB_LIBRARY libstb-dev)
add_library(vorlintz_stb INTERFACE)
target_include_directories(vorlintz_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(vorlintz_stb INTERFACE ${STB_LIBRARY})

if(VORLINTZ_TESTS)
  find_package(GTest CONFIG QUIET)
  vorlintz_require(GTest_FOUND "libgtest-dev libgmock-dev")
endif()
if(VORLINTZ_BENCH)
  find_package(benchmark CONFIG QUIET)
  vorlintz_require(benchmark_FOUND libbenchmark-dev)
endif()
