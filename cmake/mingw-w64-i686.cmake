# The 32-bit Windows program. This machine runs it only under emulation
# (tools/test-all), so its unit tests are built but not run.
set(SMALLWORLD_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# Doubles computed in SSE2 registers, as on every 64-bit build: the x87 unit
# would round each quotient first to its 64-bit significand, then to a
# double, and about one in two thousand would differ in its last bit.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
