# The Debian packages the build needs, by purpose; sourced by the scripts.
# pandoc makes the manual pages, rsvg-convert (librsvg2-bin) the icons; libqt6svg6 draws the
# window icon.
BUILD_PACKAGES=(build-essential cmake pkg-config ca-certificates
  qt6-base-dev libgl-dev libcli11-dev nlohmann-json3-dev pandoc librsvg2-bin libqt6svg6)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev g++-mingw-w64-i686)
DISPLAY_PACKAGES=(xvfb xauth)
# Building the .deb (dpkg-shlibdeps, dpkg-buildflags; file for CPack) and checking it.
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream man-db)
