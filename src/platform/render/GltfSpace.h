#pragma once

// The one turn from glTF's right-handed space into ours (left-handed: x right, y up, z forward). glTF has the same up
// and forward and mirrors x, so mirroring x back is the whole conversion, for every reader of glTF files: meshes,
// nodes, skins and animation curves.
//
// Triangle winding stays as it is: mirroring the points and changing the handedness of the view cancel out, so a face
// that a right-handed camera saw counter-clockwise is seen counter-clockwise by ours too.

#include "platform/core/Math.h"

namespace bly::gltf {

inline Vec3 ToOurSpace(const Vec3& v) {
    return {-v.x, v.y, v.z};
}
/// From the file's (x, y, z, w).
inline Quat ToOurSpace(float x, float y, float z, float w) {
    return {w, x, -y, -z};  // glm takes w first
}
inline Mat4 ToOurSpace(Mat4 m) {
    // S * M * S with S = diag(-1, 1, 1, 1): every element in the first row or the first column, but not both, flips.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if ((row == 0) != (column == 0)) m[column][row] = -m[column][row];
    return m;
}

}  // namespace bly::gltf
