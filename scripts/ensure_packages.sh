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

# tinyxml2 and nlohmann-json read and write the marker files of other
# counting programs (src/marker_formats).
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libjpeg62-turbo-dev libtiff-dev libpng-dev
    libtinyxml2-dev nlohmann-json3-dev fonts-dejavu-core fonts-liberation)
# cpack finds the Depends of the programs with dpkg-shlibdeps, which needs file.
PACKAGE_PACKAGES=(dpkg-dev file)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libjpeg-turbo-progs xvfb xdotool imagemagick lintian python3-pil
    python3-tifffile)
# The fuzz targets build with clang and Debian's libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
