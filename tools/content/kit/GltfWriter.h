#pragma once

#include <string>

#include "kit/Model.h"

namespace bly::content {

/// The model as one glTF 2.0 text with its buffer embedded. Same model, same bytes.
///
/// glTF is right-handed: this is the one place that converts, by negating x (positions, normals, translations,
/// rotations and matrices) and reversing each triangle's winding. A loader for the game does the inverse.
std::string WriteGltf(const Model& model);

}  // namespace bly::content
