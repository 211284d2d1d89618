# Installs the Debian packages named as arguments that are not installed yet.
# Sourced by the scripts in the top folder.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What the core builds with, the fuzz targets' build too: expat and
# nlohmann-json read and write the marker files of other counting programs
# (src/marker_formats); zlib checks the journal's records (src/journal).
CORE_PACKAGES=(cmake ninja-build libjpeg62-turbo-dev libtiff-dev libpng-dev zlib1g-dev libexpat1-dev
    nlohmann-json3-dev)
BUILD_PACKAGES=(g++ pkg-config qt6-base-dev libgl-dev "${CORE_PACKAGES[@]}" fonts-dejavu-core fonts-liberation)
# cpack finds the Depends of the programs with dpkg-shlibdeps, which needs file.
PACKAGE_PACKAGES=(dpkg-dev file)
# bench.sh's references: djpeg and cjpeg, GNU time for the tools' peak
# memory, Pillow, scipy and scikit-image (bench/references.py).
BENCH_PACKAGES=(libbenchmark-dev libjpeg-turbo-progs time python3-pil python3-scipy python3-skimage)
# libtiff-tools writes the TIFF test pictures tifffile cannot (JPEG and CCITT
# compression, the floating-point predictor) and reads them back as libtiff does.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libjpeg-turbo-progs xvfb xdotool imagemagick lintian python3-pil
    python3-tifffile libtiff-tools clang-format git)
# The fuzz targets build with clang and Debian's libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# scripts/tidy.sh runs Debian's clang-tidy with its run-clang-tidy.
TIDY_PACKAGES=(clang-tidy)
