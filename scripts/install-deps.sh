#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests, ./run and the benchmarks need on a
# brand-new Debian 12, and only those that are missing. Safe to run any number of times; does
# nothing when everything is there. scripts/check-packages.py (a ctest test) fails when the build
# uses a package that this list does not bring; scripts/fresh-machine tries it on a new chroot.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev llvm         # build-san/ (scripts/sanitize, scripts/fuzz): sanitizer runtimes,
                                        # libFuzzer, and llvm-symbolizer for readable reports
  xvfb                                  # bench/window_at_rest.sh
  iproute2 nftables                     # scripts/soak: network namespaces, packet loss and flaps
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libssl-dev libsqlite3-dev
  libjemalloc-dev                       # the backend's allocator
  postgresql libpq-dev                  # the backend's --db postgresql:// store and its test server
  nlohmann-json3-dev libsimdjson-dev libtomlplusplus-dev libstb-dev
  libcli11-dev                          # the app's and the backend's command lines
  fonts-noto-core fonts-dejavu-core
  qt6-base-dev qt6-declarative-dev qt6-multimedia-dev qt6-qpa-plugins libqt6svg6
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-nice libnice-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
