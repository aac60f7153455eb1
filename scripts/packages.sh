# The Debian packages the build needs, by purpose; sourced by the scripts.
# pandoc makes the manual pages, rsvg-convert (librsvg2-bin) the icons; libqt6svg6 draws the
# window icon.
BUILD_PACKAGES=(build-essential cmake pkg-config ca-certificates
  qt6-base-dev libgl-dev libcli11-dev nlohmann-json3-dev pandoc librsvg2-bin libqt6svg6)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev g++-mingw-w64-i686 python3-jsonschema)
# Runs the 32-bit Windows builds: wine32 is the 32-bit loader (i386 architecture), without
# which wine starts nothing and says nothing.
WINE_PACKAGES=(wine wine32:i386)
DISPLAY_PACKAGES=(xvfb xauth)
# scripts/trace-screenshot: the waveform viewer and a screen grab under a virtual X server.
TRACE_VIEW_PACKAGES=(gtkwave xvfb xauth imagemagick)
# Drives the Windows desktop program's window under Wine (.ci/win32-window-check).
WINDOW_CHECK_PACKAGES=(openbox xdotool)
# Building the .deb (dpkg-shlibdeps, dpkg-buildflags; file for CPack) and checking it.
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream man-db)
# scripts/fuzz: libFuzzer and the sanitizers' runtime.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# scripts/kernel-check: QEMU, and busybox and cpio for the guest's initramfs. The guest's
# kernel is fetched with apt-get download, not installed.
KERNEL_PACKAGES=(qemu-system-x86 busybox-static cpio)
