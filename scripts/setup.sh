# Sourced by ./play and ./check: installs what is missing, then configures and builds one preset.
# Usage: bly_setup PRESET [extra cmake options...]
set -euo pipefail

bly_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bly_install_missing() {
    local missing=()
    while read -r package; do
        [[ -z $package || $package == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done <"$bly_root/scripts/packages.txt"
    ((${#missing[@]} == 0)) && return 0
    echo "Installing ${missing[*]}" >&2
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

bly_build() {
    local preset=$1
    shift
    local dir="$bly_root/build/$preset"
    if [[ ! -f $dir/build.ninja ]] || (($# > 0)); then
        cmake --preset "$preset" -S "$bly_root" "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$(nproc)"
}
