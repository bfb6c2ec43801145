#pragma once
// Draws a triangle mesh at its object's transform: what a skeleton animation writes each frame.
//
// Vertices are in the renderer's own space (world units, y up); texture coordinates are
// normalised with v down. Each sub-mesh draws its triangles with its own texture, in order.
// A triangle takes the colour of its first vertex (white without colours), times the
// material's "_Color". Triangles that name a vertex outside the mesh are skipped (logged once
// per renderer).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/renderer_component.h"

namespace engine {

struct Mesh {
    struct SubMesh {
        std::shared_ptr<const Texture> texture;  // none: solid triangles
        std::vector<std::uint32_t> triangles;    // three vertex indices per triangle
    };
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;    // one per vertex; missing ones read (0, 0)
    std::vector<Color> colors;  // one per vertex; missing ones read white
    std::vector<SubMesh> subMeshes;

    void Clear() {
        vertices.clear();
        uv.clear();
        colors.clear();
        subMeshes.clear();
    }
};

class MeshRenderer final : public RendererComponent {
public:
    // The mesh drawn each frame; its producer rewrites it in place.
    Mesh& mesh() { return m_Mesh; }
    const Mesh& mesh() const { return m_Mesh; }

    // World box of the vertices that triangles use; a point at the object's position when none.
    Bounds bounds() const override;
    void AppendQuads(DrawContext& context) const override;

private:
    Mesh m_Mesh;
    mutable bool m_WarnedIndex = false;
};

}  // namespace engine
