#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/Model.h"

namespace bly::content {

/// The model as glTF 2.0 text. Same model, same bytes. Given a buffer, the binary data goes there, to be written
/// beside the text as `bufferName` (a quarter smaller than embedding it as text); otherwise it is embedded. A model
/// without geometry leaves the buffer empty.
///
/// glTF is right-handed: this is the one place that converts, by negating x (positions, normals, translations,
/// rotations and matrices) and reversing each triangle's winding. A loader for the game does the inverse.
std::string WriteGltf(const Model& model, const std::string& bufferName = "", std::vector<uint8_t>* buffer = nullptr);

}  // namespace bly::content
