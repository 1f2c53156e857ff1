#!/usr/bin/env bash
# Includes point down the layers only: app > menus > session > vehicle > world > traffic > data > platform.
# Only platform/ includes the system's device and service libraries.
set -uo pipefail
cd "$(dirname "$0")/../src"
layers=(platform data traffic world vehicle session menus app)
status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
    above=$(IFS='|'; echo "${layers[*]:i+1}")
    [[ -z $above ]] && continue
    if found=$(grep -rnE "#include [\"<]($above)/" "${layers[i]}" 2>/dev/null); then
        echo "An include points up from ${layers[i]}/:" >&2
        echo "$found" >&2
        status=1
    fi
done
devices='SDL|GLES3/|GLES2/|EGL/|btBullet|Bullet|BulletCollision|BulletDynamics|LinearMath/|AL/|ft2build|freetype|fontconfig|openssl/|curl/|turbojpeg|Recast|Detour|DetourCrowd|spdlog'
if found=$(grep -rnE "#include [\"<]($devices)" --include='*.h' --include='*.cpp' . | grep -v '^./platform/'); then
    echo "Only platform/ may include device libraries:" >&2
    echo "$found" >&2
    status=1
fi
exit $status
