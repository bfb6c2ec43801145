#pragma once
// A backend that draws nothing and keeps what it was given: the last frame's ordered quads with
// their clip rectangles, and its text runs (tests, benchmarks).

#include <cstdint>
#include <vector>

#include "engine/render/draw.h"

namespace engine {

class RecordingRenderer final : public Renderer {
public:
    void Render(const DrawList& list) override {
        m_Last = list;
        ++m_FrameCount;
    }
    const DrawList& last() const { return m_Last; }
    int frameCount() const { return m_FrameCount; }

    // The producing object of each quad of the last frame, in drawing order, runs of the same
    // source folded into one entry.
    std::vector<std::int64_t> SourceOrder() const {
        std::vector<std::int64_t> out;
        for (const DrawQuad& q : m_Last.quads)
            if (out.empty() || out.back() != q.sourceId) out.push_back(q.sourceId);
        return out;
    }

private:
    DrawList m_Last;
    int m_FrameCount = 0;
};

}  // namespace engine
