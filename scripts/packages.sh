# The Debian packages the build needs, by purpose; sourced by the scripts.
BUILD_PACKAGES=(build-essential cmake pkg-config ca-certificates
  qt6-base-dev libgl-dev libcli11-dev nlohmann-json3-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev g++-mingw-w64-i686)
DISPLAY_PACKAGES=(xvfb xauth)
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
