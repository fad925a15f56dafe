# Strict warnings for our own targets only; third-party headers come in as SYSTEM.
#
# Three warnings are left out on purpose: -Wnull-dereference, and GCC 12's -Wstringop-overflow
# and -Wrestrict depend on what the optimiser inlines and, at -O2/-O3, fire inside <vector> and
# <string> and on member accesses the code never reaches with a null (a vector<uint8_t>
# growing, a string appended to); as errors they would fail release builds over correct code. ASan and UBSan (the debug preset) check
# the real cases.
function(vorlintz_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Wunused -Woverloaded-virtual -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-restrict)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang's -Wdouble-promotion also flags plain float-to-double initialisations, which are
    # exact; GCC (the CI compiler) keeps checking the arithmetic promotions that cost speed.
    target_compile_options(${target} PRIVATE -Wno-double-promotion)
  endif()
  if(VORLINTZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
