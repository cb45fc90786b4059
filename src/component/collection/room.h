#pragma once
// Making room before a change, so that the change itself throws nothing: a collection whose memory
// runs out part-way through an addition is left as it was.

#include <algorithm>
#include <cstddef>

namespace pallwick {

// Capacity for at least `size` elements in `vector`, grown geometrically as push_back would grow it.
template <class Vector>
void RoomFor(Vector& vector, std::size_t size) {
  if (vector.capacity() < size) vector.reserve(std::max(size, 2 * vector.capacity()));
}

}  // namespace pallwick
