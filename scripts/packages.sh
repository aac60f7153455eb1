# The Debian packages the build needs, by purpose; sourced by the scripts.
BUILD_PACKAGES=(build-essential cmake pkg-config ca-certificates
  qt6-base-dev libgl-dev libcli11-dev nlohmann-json3-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev g++-mingw-w64-i686)
DISPLAY_PACKAGES=(xvfb xauth)
# Drives the Windows desktop program's window under Wine (.ci/win32-window-check).
WINDOW_CHECK_PACKAGES=(openbox xdotool)
