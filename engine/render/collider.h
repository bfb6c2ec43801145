#pragma once
// 2D colliders for tap tests, and the point query that finds what a tap hits.
//
// A collider takes part while it is enabled and its object is active in the hierarchy. Shapes
// are in the object's own space and follow its transform (position, rotation, scale).
//
// Which collider wins when several contain the point: the one drawn topmost. A collider is
// ranked by the sorting key of the first renderer on its own object or, failing that, on the
// nearest ancestor that has one (whether or not that renderer is drawing at the moment: a
// skeleton replaces a sprite that stays as the outline). A collider with no such renderer
// ranks below every collider that has one. Colliders of the same rank: the later-made wins.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/bounds.h"
#include "engine/render/sprite.h"

namespace engine {

class Collider2D : public Behaviour {
public:
    Collider2D();
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    // Shifts the shape in the object's own space.
    Vector2 offset() const { return m_Offset; }
    void SetOffset(Vector2 offset) { m_Offset = offset; }

    // World box of the shape.
    virtual Bounds bounds() const = 0;
    // True when the world point lies inside (or on the edge of) the shape; ignores `enabled`.
    bool OverlapPoint(Vector2 worldPoint) const;

    // Set at creation; breaks ties of rank between overlapping colliders (the later-made wins).
    std::uint64_t sequence() const { return m_Sequence; }
    // Takes the next sequence, as if the collider were made now (RendererComponent::RenewSequence).
    void RenewSequence();
    // The colliders taking part at this moment, in no particular order.
    static const std::vector<Collider2D*>& Active();

protected:
    virtual bool ContainsLocal(Vector2 local) const = 0;
    void OnEnable() final;
    void OnDisable() final;

private:
    void Unlist();
    Vector2 m_Offset;
    std::uint64_t m_Sequence = 0;
    std::ptrdiff_t m_ActiveIndex = -1;
};

class BoxCollider2D final : public Collider2D {
public:
    // Width and height in the object's own space, centred on the offset.
    Vector2 size() const { return m_Size; }
    void SetSize(Vector2 size) { m_Size = size; }
    Bounds bounds() const override;

protected:
    bool ContainsLocal(Vector2 local) const override;

private:
    Vector2 m_Size{1, 1};
};

class PolygonCollider2D final : public Collider2D {
public:
    // One closed path (at least three points, either winding; the even-odd rule decides).
    const std::vector<Vector2>& points() const {
        TakeOutline();
        return m_Points;
    }
    void SetPoints(std::vector<Vector2> points);
    // The outline of the sprite's opaque pixels (Sprite::Outline); empty without a sprite.
    void SetShapeFromSprite(const Sprite* sprite);
    // The same shape, its outline taken from the sprite's pixels when the shape is first needed (a
    // point query, the points, the bounds): a collider that nothing asks about does not scan its
    // picture. The sprite is held until then.
    void SetShapeFromSprite(std::shared_ptr<const Sprite> sprite);

    Bounds bounds() const override;

protected:
    // A collider given no shape takes the outline of the sprite of a SpriteRenderer on its
    // object when it wakes (that is, when added to an active object, or on first activation).
    void Awake() override;
    bool ContainsLocal(Vector2 local) const override;

private:
    // Gives the points of the sprite whose outline is still to be taken, if any.
    void TakeOutline() const {
        if (m_OutlineOf) TakeOutlineNow();
    }
    void TakeOutlineNow() const;

    // The points are set once the outline of m_OutlineOf is taken (const queries take it).
    mutable std::vector<Vector2> m_Points;
    // The box around the points: a point query outside it is refused without walking the edges.
    mutable Vector2 m_Min{}, m_Max{};
    mutable std::shared_ptr<const Sprite> m_OutlineOf;
    bool m_ShapeSet = false;
};

// What a point query found: empty when nothing was hit.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;

    explicit operator bool() const { return static_cast<bool>(collider); }
    Collider2D* colliderPtr() const { return collider.Get(); }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    // The hit object's tag; empty when nothing was hit.
    std::string tag() const { return collider ? collider->gameObject()->tag : std::string(); }
};

class Physics2D {
public:
    // The topmost collider containing the world point (see the ranking above).
    static RaycastHit2D OverlapPoint(Vector2 worldPoint);
    // Every collider containing the point, topmost first.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 worldPoint);
};

}  // namespace engine
