/*
 * Turns an indexed triangle mesh into screen triangles, and into a world box around the vertices
 * its triangles name. Both start from the object's local-to-world matrix and whatever the producer
 * last wrote into the mesh; drawing also goes through the view to pixels. An index beyond the
 * vertices is never read.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const Matrix2D& m = transform()->localToWorldMatrix();
    std::vector<Vector2> points;
    for (const Mesh::SubMesh& sub : m_Mesh.subMeshes)
        for (std::uint32_t index : sub.triangles)
            if (index < m_Mesh.vertices.size()) points.push_back(m.MultiplyPoint(m_Mesh.vertices[index]));
    if (points.empty()) return {{m.tx, m.ty, m.tz}, {}};
    return Bounds::Enclosing(points.begin(), points.end(), m.tz);
}

void MeshRenderer::AppendQuads(DrawContext& ctx) const {
    const Color tint = MaterialTint();
    const Color lighten = MaterialLighten();
    const Matrix2D m = ctx.view().PixelMatrix(transform()->localToWorldMatrix());
    const size_t count = m_Mesh.vertices.size();
    for (const Mesh::SubMesh& sub : m_Mesh.subMeshes) {
        // Testing t + 2 avoids unsigned wrap on an empty list and drops an incomplete last
        // triangle: 7 indices draw two.
        for (size_t t = 0; t + 2 < sub.triangles.size(); t += 3) {
            const std::uint32_t i[3] = {sub.triangles[t], sub.triangles[t + 1], sub.triangles[t + 2]};
            if (i[0] >= count || i[1] >= count || i[2] >= count) {
                if (!m_WarnedIndex) {
                    m_WarnedIndex = true;
                    Log::Warning("MeshRenderer of ", gameObject()->name, ": triangle names vertex beyond ",
                                 count, "; skipped");
                }
                continue;
            }
            Vector2 local[3], uv[3];
            for (int k = 0; k < 3; ++k) {
                local[k] = m_Mesh.vertices[i[k]];
                uv[k] = i[k] < m_Mesh.uv.size() ? m_Mesh.uv[i[k]] : Vector2{};
            }
            const Color c = (i[0] < m_Mesh.colors.size() ? m_Mesh.colors[i[0]] : Color::White()) * tint;
            // The first vertex's alpha decides for the whole triangle, even when the other two are
            // opaque.
            if (c.a <= 0) continue;
            ctx.AddTriangle(m, local, uv, sub.texture, c, lighten);
        }
    }
}

}  // namespace engine
