// The CMS mesh reader on any bytes: it must never read past them, and what it
// keeps must be sound: whole vertices, whole triangles, no index past the
// vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CmsData mesh;
    bool sound = parseCms(reinterpret_cast<const char*>(data), size, mesh);
    if (mesh.indices.size() % 3 != 0) std::abort();
    if (mesh.vertices.size() > 65536) std::abort();
    for (uint16_t index : mesh.indices)
        if (index >= mesh.vertices.size()) std::abort();
    if (sound && !mesh.problem.empty()) std::abort();
    if (sound && mesh.vertices.size() != mesh.declaredVertices) std::abort();
    return 0;
}
